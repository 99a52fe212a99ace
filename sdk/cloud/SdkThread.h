#pragma once

#include "sdk/base/WorkerThread.h"

namespace cloud {

// The thread on which the cloud SDK runs its requests and reports their completions.
sdk::WorkerThread& sdkThread();
// Waits until every request queued so far (and what they queue) has completed.
void flushForTesting();

}  // namespace cloud
