#pragma once

#include <cstddef>
#include <thread>
#include <vector>

namespace engine {

class Ref;

// The engine thread's release pool, drained at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every pooled object; objects pooled by those releases are released too.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
    // The objects being released; swapped with _objects, so that both keep their room from one
    // frame to the next and a steady frame allocates nothing here.
    std::vector<Ref*> _releasing;
    bool _clearing = false;
};

// The thread that runs frames. It is the thread that first used the engine unless set explicitly.
namespace engine_thread {
void setCurrentAsEngineThread();
bool isEngineThread();
}  // namespace engine_thread

}  // namespace engine
