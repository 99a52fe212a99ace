/*
 * Makes ready-to-use particle systems from a file, a dictionary or a particle count; each factory
 * hands the creation helper a lambda that runs one inherited initializer and passes back its
 * result, so loading failures surface through that bool.
 */
#include "engine/nodes/ParticleSystemQuad.h"

#include "engine/nodes/Creation.h"

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad* s) { return s->initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad* s) { return s->initWithDictionary(dictionary, std::string()); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad* s) { return s->initWithTotalParticles(count); });
}

}  // namespace engine
