/*
 * Runs one table through both digit functions, covering leading zeros, signs, spaces, letters, a
 * non-ASCII digit and the 64-bit limit.
 */
#include <gtest/gtest.h>

#include "core/digits.hpp"

namespace {

struct DigitsCase {
    std::string_view text;
    std::optional<std::uint64_t> value;
};

TEST(Digits, OnlyAsciiDigitsThatFitSixtyFourBits) {
    const DigitsCase cases[] = {
        {"0", 0},
        {"007", 7}, // leading zeros are the caller's rule
        {"1542", 1542},
        {"18446744073709551615", UINT64_MAX},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1a", std::nullopt},
        {"\xD9\xA1", std::nullopt}, // an Arabic-Indic digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nrv::parse_digits(c.text), c.value) << c.text;
        // all_digits looks at characters only, so it must accept the overflowing number although
        // parse_digits gives nothing for it; that row needs its own exception.
        EXPECT_EQ(nrv::all_digits(c.text), c.value.has_value() || c.text == "18446744073709551616") << c.text;
    }
}

} // namespace
