/*
 * Converts text to an unsigned 64-bit number after checking that it holds nothing but decimal
 * digits.
 */
#include "core/digits.hpp"

#include <algorithm>
#include <charconv>

namespace nrv {

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> parse_digits(std::string_view text) {
    if (!all_digits(text))
        return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only digits reach this point, so the failure to expect is overflow: 18446744073709551616
    // sets result_out_of_range.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace nrv
