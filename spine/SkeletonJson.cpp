/*
 * Turns a JSON skeleton into shared skeleton data. The text is parsed into a document, and one
 * reader then walks it in a fixed order, bones, slots, skins, events and animations, since later
 * parts look up earlier ones. Missing or mistyped single values mostly take defaults, while broken
 * structure, such as an unknown parent or slot, stops the read with the first reason found.
 * Lengths and positions are multiplied by the load scale as they are read. On failure the caller
 * gets null, and the reason is stored and logged.
 */
#include "spine/SkeletonJson.h"

#include <cstdlib>
#include <optional>

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"

namespace spine {

namespace {

using JsonValue = rapidjson::Value;

// Triangle corners are stored as unsigned short. With at most 65535 vertices the highest index is
// 65534, which fits.
constexpr int kMaxVertices = 65535;

// ---- typed members with defaults; a member of the wrong type reads as absent

const JsonValue* member(const JsonValue& object, const char* name) {
    // RapidJSON allows FindMember on objects only, so this check lets callers pass a value of any
    // type. A JSON null is found like any other value, and the typed readers below then turn it
    // down for its type.
    if (!object.IsObject()) return nullptr;
    auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

float floatOf(const JsonValue& object, const char* name, float fallback) {
    // Whole numbers pass as well as fractions, so 2 and 2.0 read alike.
    const JsonValue* value = member(object, name);
    return value && value->IsNumber() ? value->GetFloat() : fallback;
}

int intOf(const JsonValue& object, const char* name, int fallback) {
    // Stricter than floatOf: 3 reads as 3, but 3.0 is a double to RapidJSON and gives the
    // fallback.
    const JsonValue* value = member(object, name);
    return value && value->IsInt() ? value->GetInt() : fallback;
}

std::string stringOf(const JsonValue& object, const char* name, const std::string& fallback = std::string()) {
    // The text is copied out with its stored length, so the result outlives the document and keeps
    // an embedded zero character.
    const JsonValue* value = member(object, name);
    return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : fallback;
}

std::string baseName(const std::string& path) {
    // The folders are cut off first, so a dot in a folder name does no harm. Only the last
    // extension goes: "a.b/hero.skel.json" gives "hero.skel".
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int hexDigit(char c) {
    // The result is 0 to 15 for either letter case; -1 marks another character and makes colorOf
    // give up the whole colour.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBBAA" or "RRGGBB"; anything else is white.
engine::Color4F colorOf(const JsonValue& object, const char* name) {
    const std::string text = stringOf(object, name);
    if (text.size() != 8 && text.size() != 6) return engine::Color4F::WHITE;
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Each pair of digits is one channel: "80" is 8 * 16 + 0 = 128, or about 0.502. With six
    // digits the loop runs three times and alpha keeps its 1. One bad digit gives white rather
    // than a partly read colour.
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const int high = hexDigit(text[2 * i]), low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return engine::Color4F::WHITE;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

Curve curveOf(const JsonValue& key) {
    const JsonValue* curve = member(key, "curve");
    if (!curve) return Curve::linear();
    if (curve->IsString()) {
        return std::string(curve->GetString()) == "stepped" ? Curve::stepped() : Curve::linear();
    }
    // The list form needs four leading numbers. Further entries are ignored, and a shorter or
    // mixed list falls through to linear.
    if (curve->IsArray() && curve->Size() >= 4 && (*curve)[0].IsNumber() && (*curve)[1].IsNumber() &&
        (*curve)[2].IsNumber() && (*curve)[3].IsNumber()) {
        return Curve::bezier((*curve)[0].GetFloat(), (*curve)[1].GetFloat(), (*curve)[2].GetFloat(),
                             (*curve)[3].GetFloat());
    }
    // The flat form puts the first control value in "curve" and the others beside it. A key with
    // "curve": 0.25 and nothing more gives bezier(0.25, 0, 1, 1).
    if (curve->IsNumber()) {
        return Curve::bezier(curve->GetFloat(), floatOf(key, "c2", 0.0f), floatOf(key, "c3", 1.0f),
                             floatOf(key, "c4", 1.0f));
    }
    return Curve::linear();
}

// The match is exact, including case. A text that is not listed counts as Normal and does not fail
// the read; blendModeOf follows the same rule.
TransformMode transformModeOf(const std::string& text) {
    if (text == "onlyTranslation") return TransformMode::OnlyTranslation;
    if (text == "noRotationOrReflection") return TransformMode::NoRotationOrReflection;
    if (text == "noScale") return TransformMode::NoScale;
    if (text == "noScaleOrReflection") return TransformMode::NoScaleOrReflection;
    return TransformMode::Normal;
}

BlendMode blendModeOf(const std::string& text) {
    if (text == "additive") return BlendMode::Additive;
    if (text == "multiply") return BlendMode::Multiply;
    if (text == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

// One read: the document's pieces go into `data`; the first problem ends it.
class Reader {
public:
    // The reader keeps the loader pointer and a reference to the data without owning them, so both
    // must outlive it. The loader may be null, which resolveImage allows for.
    Reader(const AtlasAttachmentLoader* loader, float scale, SkeletonData& data)
        : _loader(loader), _scale(scale), _data(data) {}

    bool read(const JsonValue& root) {
        if (!root.IsObject()) return fail("the file is not a JSON object");
        // This block is optional. Without it the version stays empty and the size 0.
        if (const JsonValue* skeleton = member(root, "skeleton")) {
            _data.version = stringOf(*skeleton, "spine");
            _data.width = floatOf(*skeleton, "width", 0.0f) * _scale;
            _data.height = floatOf(*skeleton, "height", 0.0f) * _scale;
        }
        // The chain stops at the first failure and fixes the order. Slots look up bones, skins
        // look up slots and check weights against the bones read, and animations look up bones,
        // slots and events. Moving a part ahead of what it needs would make good files fail with
        // unknown names.
        return readBones(root) && readSlots(root) && readSkins(root) && readEvents(root) &&
               readAnimations(root);
    }

    const std::string& error() const { return _error; }

private:
    // Keeps the first reason and returns false, so a caller can fail and return in one statement.
    // The reason must not be empty, because readSkeletonData takes an empty error as success.
    bool fail(const std::string& reason) {
        if (_error.empty()) _error = reason;
        return false;
    }

    // An optional member that must be an array when present.
    bool arrayMember(const JsonValue& object, const char* name, const JsonValue*& out) {
        // An absent member returns true with `out` null, so callers test `out` before they use it.
        // A JSON null counts as present and fails.
        out = member(object, name);
        if (out && !out->IsArray()) return fail(std::string("\"") + name + "\" is not a list");
        return true;
    }
    bool objectMember(const JsonValue& object, const char* name, const JsonValue*& out) {
        out = member(object, name);
        if (out && !out->IsObject()) return fail(std::string("\"") + name + "\" is not an object");
        return true;
    }

    bool readBones(const JsonValue& root) {
        const JsonValue* bones = nullptr;
        if (!arrayMember(root, "bones", bones)) return false;
        if (!bones) return true;
        for (const JsonValue& item : bones->GetArray()) {
            if (!item.IsObject()) return fail("a bone is not an object");
            BoneData bone;
            // Taken before the push, so it equals the bone's place in the list. Slots, timelines
            // and weights refer to bones by this number.
            bone.index = static_cast<int>(_data.bones.size());
            bone.name = stringOf(item, "name");
            if (bone.name.empty()) return fail("a bone has no name");
            const std::string parent = stringOf(item, "parent");
            // A bone without a parent keeps parentIndex -1, which the skeleton reads as having
            // none.
            if (!parent.empty()) {
                // Parents come first, which is also what lets the skeleton pose bones in order.
                bone.parentIndex = _data.findBoneIndex(parent);
                // Only bones already read can be found, so a parent listed later fails here and no
                // cycle can form.
                if (bone.parentIndex < 0)
                    return fail("bone " + bone.name + " has an unknown parent " + parent);
            }
            // Lengths and positions take the load scale: at 0.5, an x of 40 is stored as 20.
            // Angles, scale factors and shears do not depend on the unit and stay as they are.
            bone.length = floatOf(item, "length", 0.0f) * _scale;
            bone.x = floatOf(item, "x", 0.0f) * _scale;
            bone.y = floatOf(item, "y", 0.0f) * _scale;
            bone.rotation = floatOf(item, "rotation", 0.0f);
            bone.scaleX = floatOf(item, "scaleX", 1.0f);
            bone.scaleY = floatOf(item, "scaleY", 1.0f);
            bone.shearX = floatOf(item, "shearX", 0.0f);
            bone.shearY = floatOf(item, "shearY", 0.0f);
            bone.transformMode = transformModeOf(stringOf(item, "transform", "normal"));
            _data.bones.push_back(std::move(bone));
        }
        return true;
    }

    bool readSlots(const JsonValue& root) {
        const JsonValue* slots = nullptr;
        if (!arrayMember(root, "slots", slots)) return false;
        if (!slots) return true;
        for (const JsonValue& item : slots->GetArray()) {
            if (!item.IsObject()) return fail("a slot is not an object");
            SlotData slot;
            slot.index = static_cast<int>(_data.slots.size());
            slot.name = stringOf(item, "name");
            if (slot.name.empty()) return fail("a slot has no name");
            const std::string bone = stringOf(item, "bone");
            // A missing "bone" gives an empty name, which no bone can have, so it fails here as
            // well.
            slot.boneIndex = _data.findBoneIndex(bone);
            if (slot.boneIndex < 0) return fail("slot " + slot.name + " is on an unknown bone " + bone);
            slot.color = colorOf(item, "color");
            // Not checked against the skins, which are read later. A name that no skin has leaves
            // the slot showing nothing.
            slot.attachmentName = stringOf(item, "attachment");
            slot.blendMode = blendModeOf(stringOf(item, "blend", "normal"));
            _data.slots.push_back(std::move(slot));
        }
        return true;
    }

    // The older form is {skin: {slot: {attachment: {...}}}}, the newer [{name, attachments}].
    bool readSkins(const JsonValue& root) {
        // Fetched without arrayMember or objectMember because both shapes are accepted.
        const JsonValue* skins = member(root, "skins");
        if (!skins) return true;
        if (skins->IsObject()) {
            for (const auto& skin : skins->GetObject()) {
                if (!readSkin(std::string(skin.name.GetString(), skin.name.GetStringLength()), skin.value))
                    return false;
            }
            return true;
        }
        if (!skins->IsArray()) return fail("\"skins\" is neither a list nor an object");
        for (const JsonValue& skin : skins->GetArray()) {
            if (!skin.IsObject()) return fail("a skin is not an object");
            const JsonValue* attachments = member(skin, "attachments");
            // A skin without attachments is read as an empty object, so it still becomes a skin
            // that can be chosen by name.
            static const JsonValue kNone(rapidjson::kObjectType);
            if (!readSkin(stringOf(skin, "name"), attachments ? *attachments : kNone)) return false;
        }
        return true;
    }

    bool readSkin(const std::string& name, const JsonValue& slots) {
        if (name.empty()) return fail("a skin has no name");
        if (!slots.IsObject()) return fail("skin " + name + " is not an object");
        auto skin = std::make_unique<Skin>(name);
        for (const auto& slotEntry : slots.GetObject()) {
            const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
            // The file names slots, but the skin is keyed by slot index, so the slots must have
            // been read by now.
            const int slotIndex = _data.findSlotIndex(slotName);
            if (slotIndex < 0) return fail("skin " + name + " names an unknown slot " + slotName);
            if (!slotEntry.value.IsObject())
                return fail("skin " + name + ", slot " + slotName + " is not an object");
            for (const auto& attachmentEntry : slotEntry.value.GetObject()) {
                const std::string key(attachmentEntry.name.GetString(),
                                      attachmentEntry.name.GetStringLength());
                std::unique_ptr<Attachment> attachment;
                if (!readAttachment(key, attachmentEntry.value, attachment)) return false;
                // An entry of an unused kind is left out of the skin, so looking it up later gives
                // null, as for an unknown name.
                if (attachment) skin->setAttachment(slotIndex, key, std::move(attachment));
            }
        }
        // The default skin goes first, where lookups expect it.
        if (name == "default") {
            // The insert shifts the owning pointers, not the skins themselves, so their addresses
            // do not change.
            _data.skins.insert(_data.skins.begin(), std::move(skin));
        } else {
            _data.skins.push_back(std::move(skin));
        }
        return true;
    }

    // Kinds we do not use (points, paths, clipping, linked meshes) leave `out` empty.
    bool readAttachment(const std::string& key, const JsonValue& item, std::unique_ptr<Attachment>& out) {
        if (!item.IsObject()) return fail("attachment " + key + " is not an object");
        // Each name falls back on the one before. An entry keyed "head" without "name" or "path"
        // is called "head" and uses the image "head". The skin still files it under its key,
        // whatever "name" says.
        const std::string name = stringOf(item, "name", key);
        const std::string type = stringOf(item, "type", "region");
        if (type == "region") {
            auto region = std::make_unique<RegionAttachment>(name);
            region->path = stringOf(item, "path", name);
            region->x = floatOf(item, "x", 0.0f) * _scale;
            region->y = floatOf(item, "y", 0.0f) * _scale;
            region->rotation = floatOf(item, "rotation", 0.0f);
            region->scaleX = floatOf(item, "scaleX", 1.0f);
            region->scaleY = floatOf(item, "scaleY", 1.0f);
            // The fallback is scaled like a value from the file: at a scale of 0.5 a missing width
            // becomes 16.
            region->width = floatOf(item, "width", 32.0f) * _scale;
            region->height = floatOf(item, "height", 32.0f) * _scale;
            region->color = colorOf(item, "color");
            resolveImage(region->path, region->image);
            out = std::move(region);
            return true;
        }
        if (type == "boundingbox") {
            auto box = std::make_unique<BoundingBoxAttachment>(name);
            // A missing count becomes -1, which readVertices rejects.
            const int vertexCount = intOf(item, "vertexCount", -1);
            if (!readVertices(item, name, vertexCount, *box)) return false;
            // colorOf gives white for a missing colour, which would overwrite the colour the box
            // starts with, hence the test.
            if (member(item, "color")) box->color = colorOf(item, "color");
            out = std::move(box);
            return true;
        }
        if (type == "mesh") return readMesh(item, name, out);
        // Success with `out` empty lets the rest of the skin load.
        engine::log::debug("Skeleton: attachment " + name + " of kind " + type + " is not used");
        return true;
    }

    bool readMesh(const JsonValue& item, const std::string& name, std::unique_ptr<Attachment>& out) {
        auto mesh = std::make_unique<MeshAttachment>(name);
        mesh->path = stringOf(item, "path", name);
        mesh->color = colorOf(item, "color");
        mesh->width = floatOf(item, "width", 32.0f) * _scale;
        mesh->height = floatOf(item, "height", 32.0f) * _scale;
        mesh->hullLength = intOf(item, "hull", 0) * 2;
        const JsonValue* uvs = nullptr;
        if (!arrayMember(item, "uvs", uvs)) return false;
        // A mesh gives no vertex count of its own; it follows from the texture coordinates, two
        // per vertex. Eight numbers make 4 vertices, and an odd number cannot be paired.
        if (!uvs || uvs->Size() % 2 != 0)
            return fail("mesh " + name + " has no even list of texture coordinates");
        for (const JsonValue& uv : uvs->GetArray()) {
            if (!uv.IsNumber())
                return fail("mesh " + name + " has a texture coordinate that is not a number");
            mesh->uvs.push_back(uv.GetFloat());
        }
        const int vertexCount = static_cast<int>(uvs->Size() / 2);
        // This has to come before the triangles. It also rejects counts above kMaxVertices, and
        // the cast to unsigned short below relies on that.
        if (!readVertices(item, name, vertexCount, *mesh)) return false;
        const JsonValue* triangles = nullptr;
        if (!arrayMember(item, "triangles", triangles)) return false;
        if (triangles) {
            for (const JsonValue& index : triangles->GetArray()) {
                // The type is tested first because GetInt needs an integer. With 4 vertices the
                // corners may be 0 to 3.
                if (!index.IsInt() || index.GetInt() < 0 || index.GetInt() >= vertexCount) {
                    return fail("mesh " + name + " has a triangle corner that is not one of its vertices");
                }
                mesh->triangles.push_back(static_cast<unsigned short>(index.GetInt()));
            }
            // Corners are listed flat, three to a triangle, so 6 make two triangles and 7 are an
            // error.
            if (mesh->triangles.size() % 3 != 0) return fail("mesh " + name + " has an incomplete triangle");
        }
        resolveImage(mesh->path, mesh->image);
        out = std::move(mesh);
        return true;
    }

    // Plain x, y pairs when the list holds exactly two numbers per vertex; otherwise the weighted
    // form: per vertex a bone count, then bone index, x, y and weight for each bone.
    bool readVertices(const JsonValue& item, const std::string& name, int vertexCount,
                      VertexAttachment& out) {
        const JsonValue* vertices = nullptr;
        if (!arrayMember(item, "vertices", vertices)) return false;
        if (!vertices || vertexCount < 0 || vertexCount > kMaxVertices) {
            return fail("attachment " + name + " has no usable vertex list");
        }
        std::vector<float> numbers;
        numbers.reserve(vertices->Size());
        for (const JsonValue& value : vertices->GetArray()) {
            if (!value.IsNumber())
                return fail("attachment " + name + " has a vertex value that is not a number");
            numbers.push_back(value.GetFloat());
        }
        out.vertexCount = vertexCount;
        // A valid weighted list cannot be mistaken for a plain one: each of its vertices takes at
        // least 5 numbers, a count and four for one bone. An empty list for 0 vertices also ends
        // here.
        if (numbers.size() == static_cast<std::size_t>(vertexCount) * 2) {
            // Plain values are all positions, so each takes the load scale. The attachment's bone
            // list gets no entries, unlike in the weighted form.
            for (float& number : numbers) number *= _scale;
            out.vertices = std::move(numbers);
            return true;
        }
        std::size_t cursor = 0;
        for (int vertex = 0; vertex < vertexCount; ++vertex) {
            if (cursor >= numbers.size())
                return fail("attachment " + name + " has too few weighted vertices");
            // One vertex given as 1, 0, 10, 20, 1 at a scale of 0.5 adds 1, 0 to the bones and 5,
            // 10, 1 to the vertices: one influence, by bone 0, at (5, 10) with weight 1.
            const float influences = numbers[cursor++];
            const int count = static_cast<int>(influences);
            // The tests run from left to right. A count such as 2.5 fails the first, and the count
            // is known to be 1 to 64 before it is turned into a size. The last makes sure that
            // four numbers per bone are left, so the loop below can read them without further
            // checks.
            if (static_cast<float>(count) != influences || count < 1 || count > 64 ||
                cursor + static_cast<std::size_t>(count) * 4 > numbers.size()) {
                return fail("attachment " + name + " has a broken weighted vertex");
            }
            out.bones.push_back(count);
            for (int i = 0; i < count; ++i) {
                const float boneValue = numbers[cursor];
                const int bone = static_cast<int>(boneValue);
                // The index arrives as a float like the rest of the list, so it must be whole as
                // well as within the bones read.
                if (static_cast<float>(bone) != boneValue || bone < 0 ||
                    static_cast<std::size_t>(bone) >= _data.bones.size()) {
                    return fail("attachment " + name + " is weighted to an unknown bone");
                }
                out.bones.push_back(bone);
                out.vertices.push_back(numbers[cursor + 1] * _scale);
                out.vertices.push_back(numbers[cursor + 2] * _scale);
                // A weight is a share, not a length, so it is not scaled.
                out.vertices.push_back(numbers[cursor + 3]);
                cursor += 4;
            }
        }
        // Numbers left over mean that the list and the vertex count do not belong together, so the
        // split into vertices cannot be relied on.
        if (cursor != numbers.size())
            return fail("attachment " + name + " has more vertex values than vertices");
        return true;
    }

    void resolveImage(const std::string& path, RegionImage& image) {
        if (_loader) {
            _loader->resolve(path, image);
        } else {
            // Without a loader the image gets its name and nothing else.
            image.regionName = path;
        }
    }

    bool readEvents(const JsonValue& root) {
        const JsonValue* events = nullptr;
        if (!objectMember(root, "events", events)) return false;
        if (!events) return true;
        for (const auto& entry : events->GetObject()) {
            EventData event;
            event.name.assign(entry.name.GetString(), entry.name.GetStringLength());
            // An entry that is not an object still defines the event, with 0, 0 and an empty text,
            // because the typed readers accept a value of any type.
            event.intValue = intOf(entry.value, "int", 0);
            event.floatValue = floatOf(entry.value, "float", 0.0f);
            event.stringValue = stringOf(entry.value, "string");
            _data.events.push_back(std::move(event));
        }
        return true;
    }

    bool readAnimations(const JsonValue& root) {
        const JsonValue* animations = nullptr;
        if (!objectMember(root, "animations", animations)) return false;
        if (!animations) return true;
        for (const auto& entry : animations->GetObject()) {
            const std::string name(entry.name.GetString(), entry.name.GetStringLength());
            if (!entry.value.IsObject()) return fail("animation " + name + " is not an object");
            // Timelines and events are gathered here and moved into the animation once all three
            // parts have been read. If one fails, its reason is already recorded and nothing is
            // added for this animation.
            std::vector<std::unique_ptr<Timeline>> timelines;
            std::vector<Event> events;
            if (!readBoneTimelines(name, entry.value, timelines) ||
                !readSlotTimelines(name, entry.value, timelines) ||
                !readEventKeys(name, entry.value, events)) {
                return false;
            }
            _data.animations.push_back(
                std::make_unique<Animation>(name, std::move(timelines), std::move(events)));
        }
        return true;
    }

    // The keys of one timeline: a list of objects.
    bool keyList(const std::string& animation, const JsonValue& keys, const std::string& what) {
        if (!keys.IsArray()) return fail("animation " + animation + ": " + what + " is not a list");
        for (const JsonValue& key : keys.GetArray()) {
            // The readers of single values would take a key that is not an object for one with
            // nothing set, so it is caught here instead.
            if (!key.IsObject())
                return fail("animation " + animation + ": a key of " + what + " is not an object");
        }
        return true;
    }

    bool readBoneTimelines(const std::string& animation, const JsonValue& item,
                           std::vector<std::unique_ptr<Timeline>>& timelines) {
        const JsonValue* bones = nullptr;
        if (!objectMember(item, "bones", bones)) return false;
        if (!bones) return true;
        for (const auto& boneEntry : bones->GetObject()) {
            const std::string boneName(boneEntry.name.GetString(), boneEntry.name.GetStringLength());
            // Timelines store the index rather than the name, so the bone is resolved once at
            // load.
            const int boneIndex = _data.findBoneIndex(boneName);
            if (boneIndex < 0) return fail("animation " + animation + " moves an unknown bone " + boneName);
            if (!boneEntry.value.IsObject())
                return fail("animation " + animation + ", bone " + boneName + " is not an object");
            for (const auto& timelineEntry : boneEntry.value.GetObject()) {
                const std::string kind(timelineEntry.name.GetString(), timelineEntry.name.GetStringLength());
                const JsonValue& keys = timelineEntry.value;
                // Checked before the kind is looked at, so a kind that is skipped below must still
                // be a list of objects.
                if (!keyList(animation, keys, boneName + " " + kind)) return false;
                if (kind == "rotate") {
                    std::vector<RotateTimeline::Key> frames;
                    for (const JsonValue& key : keys.GetArray()) {
                        // "value" is used when "angle" is missing or not a number; with neither
                        // the angle is 0.
                        const float angle = floatOf(key, "angle", floatOf(key, "value", 0.0f));
                        frames.push_back({floatOf(key, "time", 0.0f), angle, curveOf(key)});
                    }
                    timelines.push_back(std::make_unique<RotateTimeline>(boneIndex, std::move(frames)));
                    continue;
                }
                std::optional<BoneVectorTimeline::Property> property;
                // A missing x or y takes the neutral value of its property, 0 for translate and
                // shear and 1 for scale, so a scale key with just x = 2 gives (2, 1). Translations
                // alone are lengths and take the load scale: at 0.5, an x of 10 becomes 5.
                float fallback = 0.0f, scale = 1.0f;
                if (kind == "translate") {
                    property = BoneVectorTimeline::Property::Translate;
                    scale = _scale;
                } else if (kind == "scale") {
                    property = BoneVectorTimeline::Property::Scale;
                    fallback = 1.0f;
                } else if (kind == "shear") {
                    property = BoneVectorTimeline::Property::Shear;
                }
                if (!property) continue;  // kinds we do not animate
                std::vector<BoneVectorTimeline::Key> frames;
                for (const JsonValue& key : keys.GetArray()) {
                    frames.push_back({floatOf(key, "time", 0.0f), floatOf(key, "x", fallback) * scale,
                                      floatOf(key, "y", fallback) * scale, curveOf(key)});
                }
                timelines.push_back(
                    std::make_unique<BoneVectorTimeline>(*property, boneIndex, std::move(frames)));
            }
        }
        return true;
    }

    bool readSlotTimelines(const std::string& animation, const JsonValue& item,
                           std::vector<std::unique_ptr<Timeline>>& timelines) {
        const JsonValue* slots = nullptr;
        if (!objectMember(item, "slots", slots)) return false;
        if (!slots) return true;
        for (const auto& slotEntry : slots->GetObject()) {
            const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
            const int slotIndex = _data.findSlotIndex(slotName);
            if (slotIndex < 0) return fail("animation " + animation + " keys an unknown slot " + slotName);
            if (!slotEntry.value.IsObject())
                return fail("animation " + animation + ", slot " + slotName + " is not an object");
            for (const auto& timelineEntry : slotEntry.value.GetObject()) {
                const std::string kind(timelineEntry.name.GetString(), timelineEntry.name.GetStringLength());
                const JsonValue& keys = timelineEntry.value;
                if (!keyList(animation, keys, slotName + " " + kind)) return false;
                if (kind == "attachment") {
                    std::vector<AttachmentTimeline::Key> frames;
                    for (const JsonValue& key : keys.GetArray()) {
                        AttachmentTimeline::Key frame;
                        frame.time = floatOf(key, "time", 0.0f);
                        const JsonValue* name = member(key, "name");
                        // A name that is missing or not a string, such as null, leaves the frame's
                        // name at its default.
                        if (name && name->IsString())
                            frame.attachmentName = std::string(name->GetString(), name->GetStringLength());
                        frames.push_back(std::move(frame));
                    }
                    timelines.push_back(std::make_unique<AttachmentTimeline>(slotIndex, std::move(frames)));
                } else if (kind == "color" || kind == "rgba") {
                    std::vector<ColorTimeline::Key> frames;
                    for (const JsonValue& key : keys.GetArray()) {
                        // The colour in a key bears the same name as its timeline, "color" or
                        // "rgba", so `kind` also serves as the member to read. A missing or
                        // malformed colour gives white.
                        frames.push_back(
                            {floatOf(key, "time", 0.0f), colorOf(key, kind.c_str()), curveOf(key)});
                    }
                    timelines.push_back(std::make_unique<ColorTimeline>(slotIndex, std::move(frames)));
                }
            }
        }
        return true;
    }

    bool readEventKeys(const std::string& animation, const JsonValue& item, std::vector<Event>& events) {
        const JsonValue* keys = nullptr;
        if (!arrayMember(item, "events", keys)) return false;
        if (!keys) return true;
        if (!keyList(animation, *keys, "events")) return false;
        for (const JsonValue& key : keys->GetArray()) {
            const std::string name = stringOf(key, "name");
            // The event's definition supplies what the key leaves out. If it has an int of 3, a
            // key without "int" raises 3 and a key with "int": 5 raises 5. The values are copied,
            // so the key does not depend on the definition later.
            const EventData* data = _data.findEvent(name);
            if (!data) return fail("animation " + animation + " raises an undefined event \"" + name + "\"");
            Event event;
            event.name = data->name;
            event.time = floatOf(key, "time", 0.0f);
            event.intValue = intOf(key, "int", data->intValue);
            event.floatValue = floatOf(key, "float", data->floatValue);
            event.stringValue = stringOf(key, "string", data->stringValue);
            events.push_back(std::move(event));
        }
        return true;
    }

    const AtlasAttachmentLoader* _loader;
    float _scale;
    SkeletonData& _data;
    std::string _error;
};

}  // namespace

std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& fileName) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(fileName);
    if (fullPath.empty()) {
        _error = "skeleton file " + fileName + " not found";
        engine::log::warning("Skeleton: " + _error);
        return nullptr;
    }
    // The data is named after the file, without folders and extension, and that name also appears
    // in the log when the read fails.
    return readSkeletonData(files.getStringFromFile(fullPath), baseName(fullPath));
}

std::shared_ptr<SkeletonData> SkeletonJson::readSkeletonData(const std::string& json,
                                                             const std::string& name) {
    // The error text doubles as the result of the read below. A message left from an earlier call
    // would make a good file fail.
    _error.clear();
    rapidjson::Document document;
    auto data = std::make_shared<SkeletonData>();
    data->name = name;
    if (!engine::json::parse(json, document, &_error)) {
        if (_error.empty()) _error = "not readable JSON";
    } else {
        Reader reader(_loader, _scale, *data);
        if (!reader.read(document)) _error = reader.error();
    }
    if (!_error.empty()) {
        engine::log::warning("Skeleton" + (name.empty() ? std::string() : " " + name) + ": " + _error);
        // A partly filled `data` is dropped here, so callers get either a complete skeleton or
        // null.
        return nullptr;
    }
    return data;
}

// No file is opened. Each call stores and logs the reason and returns null, so a caller can handle
// it like a failed JSON read.
std::shared_ptr<SkeletonData> SkeletonBinary::readSkeletonDataFile(const std::string& fileName) {
    (void)_loader;
    (void)_scale;
    _error = "binary skeleton files are not read (" + fileName + ")";
    engine::log::warning("Skeleton: " + _error);
    return nullptr;
}

}  // namespace spine
