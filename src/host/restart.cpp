#include "host/restart.hpp"

#include <spawn.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/program_arguments.hpp"

extern char** environ;

namespace nrv::host {

void start_own_executable() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return;
    path[length] = '\0';
    std::vector<std::string> arguments = program_arguments();
    if (arguments.empty())
        arguments.emplace_back(path);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    posix_spawn(&child, path, nullptr, nullptr, argv.data(), environ);
}

} // namespace nrv::host
