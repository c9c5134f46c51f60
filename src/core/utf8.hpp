#pragma once
// Reading bytes as UTF-8 (RFC 3629): no overlong forms, no surrogates,
// nothing above U+10FFFF.
#include <cstddef>
#include <string>
#include <string_view>

namespace nrv {

// The sequence at the start of non-empty bytes: the length of a well-formed
// character (1 to 4), or 0 together with the length of its maximal ill-formed
// subpart (at least 1).
struct Utf8Scan {
    std::size_t valid = 0;
    std::size_t invalid = 0;
};
Utf8Scan scan_utf8(std::string_view bytes);

// Each maximal ill-formed subpart becomes one U+FFFD (the WHATWG decoder's rule).
std::string utf8_lossy(std::string_view bytes);
bool is_valid_utf8(std::string_view bytes);

} // namespace nrv
