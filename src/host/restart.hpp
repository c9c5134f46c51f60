#pragma once

namespace nrv::host {

// Starts the program's own executable with its own arguments and leaves it
// running on its own. Starts nothing when the executable cannot be found.
void start_own_executable();

} // namespace nrv::host
