#pragma once
#include <string_view>

namespace nrv {

inline constexpr int startup_failure_exit_code = 101;

// Reports a fatal start-up error on the error stream and ends the process
// with exit code 101.
[[noreturn]] void fatal(std::string_view message);

} // namespace nrv
