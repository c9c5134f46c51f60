/*
 * Writes one prefixed line to stderr and leaves through std::exit, so static destructors and
 * atexit handlers still run.
 */
#include "core/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nrv {

void fatal(std::string_view message) {
    std::string line = "norvalis-hub: fatal error: " + std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::exit(startup_failure_exit_code);
}

} // namespace nrv
