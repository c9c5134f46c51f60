#pragma once
#include <functional>

namespace nrv::update {

// Runs the job on the updater's worker pool, never on the calling thread.
void run_on_worker(std::function<void()> job);

} // namespace nrv::update
