#pragma once

#include <string>

#include "engine/nodes/ParticleSystem.h"

namespace engine {

// The particle system as the game makes it: from its property-list file, each particle drawn
// as a textured quad.
class ParticleSystemQuad : public ParticleSystem {
public:
    ENGINE_CREATE_FUNC(ParticleSystemQuad)
    // Null when the file is missing or not a particle description.
    static ParticleSystemQuad* create(const std::string& plistFile);
    // Null when the dictionary is not a particle description.
    static ParticleSystemQuad* create(const ValueMap& dictionary);
    static ParticleSystemQuad* createWithTotalParticles(int count);

public:
    ParticleSystemQuad() = default;
};

}  // namespace engine
