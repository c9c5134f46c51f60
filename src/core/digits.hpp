#pragma once
// Decimal numbers as the formats we read write them: ASCII digits only, no
// sign, no spaces.
#include <cstdint>
#include <optional>
#include <string_view>

namespace nrv {

// True when text is one or more ASCII digits.
bool all_digits(std::string_view text);
// The value of one or more ASCII digits; nothing for any other character or a
// value that does not fit 64 bits. Leading zeros are the caller's rule.
std::optional<std::uint64_t> parse_digits(std::string_view text);

} // namespace nrv
