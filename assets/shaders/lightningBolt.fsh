// The glow texture, faded by the branch level and by the bolt's opacity; blended additively.
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float u_opacity;

void main() {
    vec4 glow = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(glow.rgb * v_fragmentColor.rgb, glow.a * v_fragmentColor.a * u_opacity);
}
