/*
 * Checks the splitting against a table of NUL-separated texts, then reads the running test's own
 * command line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/program_arguments.hpp"

namespace {

using namespace std::string_literals;

struct SplitCase {
    // The rows need the s suffix: a std::string made from a plain literal would end at the first
    // NUL inside it.
    std::string text;
    std::vector<std::string> arguments;
};

class SplitNulSeparated : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitNulSeparated, KeepsEveryArgumentInOrder) {
    EXPECT_EQ(nrv::split_nul_separated(GetParam().text), GetParam().arguments);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SplitNulSeparated,
                         ::testing::Values(SplitCase{""s, {}}, SplitCase{"hub\0"s, {"hub"}},
                                           SplitCase{"hub\0--extra\0a|b\0"s, {"hub", "--extra", "a|b"}},
                                           // An empty argument stays an argument.
                                           SplitCase{"hub\0\0x\0"s, {"hub", "", "x"}},
                                           SplitCase{"hub\0last"s, {"hub", "last"}}));
// clang-format on

TEST(ProgramArguments, StartWithThisProgram) {
    const auto arguments = nrv::program_arguments();
    // ASSERT stops the test here, because arguments[0] below needs a non-empty list.
    ASSERT_FALSE(arguments.empty());
    // A substring is enough since the first argument may carry a path; the test binary's name must
    // contain "core_test".
    EXPECT_NE(arguments[0].find("core_test"), std::string::npos);
}

} // namespace
