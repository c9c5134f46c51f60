#pragma once
// The program's own arguments, program name first, as the kernel keeps them.
#include <string>
#include <string_view>
#include <vector>

namespace nrv {

// Every argument of /proc/self/cmdline, in order; empty if it cannot be read.
std::vector<std::string> program_arguments();

// Splits the NUL-separated list that /proc/<pid>/cmdline holds: every
// argument ends with a NUL, the last one possibly without.
std::vector<std::string> split_nul_separated(std::string_view text);

} // namespace nrv
