/*
 * Feeds well-formed and broken byte sequences to utf8_lossy and holds is_valid_utf8 to the same
 * rows.
 */
#include <gtest/gtest.h>

#include "core/utf8.hpp"

namespace {

using nrv::is_valid_utf8;
using nrv::utf8_lossy;

const std::string fffd = "\xEF\xBF\xBD";

struct LossyCase {
    const char* name;
    std::string bytes;
    std::string text;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw members.
void PrintTo(const LossyCase& c, std::ostream* out) { *out << c.name; }

class Utf8Lossy : public ::testing::TestWithParam<LossyCase> {};

// The number of marks shows where each subpart ends. E2 82 is a good start cut short and gives one
// mark; in ED A0 80 the second byte is already out of range, so each byte gets its own.
TEST_P(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
    EXPECT_EQ(utf8_lossy(GetParam().bytes), GetParam().text);
    // Lossy decoding leaves valid bytes unchanged and alters invalid ones, so a row with equal
    // input and output is a row of valid UTF-8.
    EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().bytes == GetParam().text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Lossy,
    ::testing::Values(LossyCase{"Ascii", "/home/user", "/home/user"},
                      LossyCase{"Cyrillic", "/home/Юля", "/home/Юля"},
                      LossyCase{"FourBytes", "\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE"},
                      LossyCase{"StrayByte", "a\xFF" "b", "a" + fffd + "b"},
                      LossyCase{"LoneContinuation", "\x80", fffd},
                      LossyCase{"TruncatedAtEnd", "\xE2\x82", fffd},
                      LossyCase{"TruncatedBeforeAscii", "\xE2\x82x", fffd + "x"},
                      LossyCase{"Overlong", "\xC0\xAF", fffd + fffd},
                      LossyCase{"OverlongThreeBytes", "\xE0\x80\x80", fffd + fffd + fffd},
                      LossyCase{"Surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
                      LossyCase{"AboveUnicode", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
                      LossyCase{"Latin1Directory", "/home/J\xF6rg", "/home/J" + fffd + "rg"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

} // namespace
