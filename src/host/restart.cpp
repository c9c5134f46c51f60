/*
 * Spawns a second process from the running program's executable, with its arguments and
 * environment, and returns without waiting for it.
 */
#include "host/restart.hpp"

#include <spawn.h>

#include <string>
#include <vector>

#include "core/own_executable.hpp"
#include "core/program_arguments.hpp"

extern char** environ;

namespace nrv::host {

void start_own_executable() {
    const auto executable = own_executable();
    if (!executable)
        return;
    const std::string path = executable->string();
    std::vector<std::string> arguments = program_arguments();
    if (arguments.empty())
        arguments.push_back(path);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // The pointers lead into the strings of arguments, which must stay unchanged until posix_spawn
    // returns.
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
}

} // namespace nrv::host
