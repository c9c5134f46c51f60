#pragma once
#include <functional>

namespace nrv::update {

// Runs the job on the updater's worker pool, never on the calling thread. A
// job never waits for another to finish: when every worker is busy (a check
// or a download held by a slow server) the pool grows, so later calls are
// answered meanwhile; workers beyond the first few end once idle.
void run_on_worker(std::function<void()> job);

} // namespace nrv::update
