#pragma once
// The JSON reader takes a NUL byte for the end of its input: a valid value
// followed by a NUL and anything at all would read as that value alone. No
// JSON text holds a raw NUL, not even inside a string (where it is written
// \u0000), so a text that holds one is refused before it is read.
#include <cstddef>
#include <optional>
#include <string_view>

namespace nrv {

// Where the text's first NUL byte is, if it has one.
inline std::optional<std::size_t> nul_byte_in(std::string_view text) {
    const std::size_t found = text.find('\0');
    if (found == std::string_view::npos)
        return std::nullopt;
    return found;
}

} // namespace nrv
