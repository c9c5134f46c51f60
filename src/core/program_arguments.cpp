/*
 * Reads the kernel's argument list whole as binary and cuts it at the NUL bytes.
 */
#include "core/program_arguments.hpp"

#include <fstream>
#include <iterator>

namespace nrv {

std::vector<std::string> split_nul_separated(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string_view::npos)
            end = text.size();
        arguments.emplace_back(text.substr(start, end - start));
        // Stepping past the NUL makes "hub\0" one argument, with no empty one after it. An
        // unterminated last argument leaves start at size + 1, which ends the loop too.
        start = end + 1;
    }
    return arguments;
}

std::vector<std::string> program_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return split_nul_separated(all);
}

} // namespace nrv
