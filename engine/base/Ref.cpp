/*
 * Counts references atomically and deletes the object when the last one is released.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { _referenceCount.fetch_add(1, std::memory_order_relaxed); }

void Ref::release() {
    // Acquire-release order makes writes that other threads made before their own release visible
    // to the delete.
    const unsigned int before = _referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0) {
        log::error("Ref: release of an object with no references");
        return;
    }
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace engine
