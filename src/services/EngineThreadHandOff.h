#pragma once

#include <functional>

// Hands work from an outside thread (the Java side's, the cloud SDK's) to the engine thread's next
// frame. When no engine runs any more (the process is ending) the work is dropped: there is no
// thread left to run it on, and starting an engine from a foreign thread would be worse.
void handToEngineThread(std::function<void()> work);
