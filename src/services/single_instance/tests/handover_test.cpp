/*
 * Checks how one process hands its command line to another: names derived from an identifier, the
 * byte payload, and the filter on incoming messages. A payload is the working directory and then
 * the arguments, joined by bars and closed by a NUL. The first table holds encode_payload and
 * decode_payload to the same literal bytes, so a change made to both sides alike still fails. The
 * second feeds decode_payload irregular input, and the rest covers receive_message and what the
 * running process reports about itself.
 */
#include <gtest/gtest.h>

#include "services/single_instance/handover.hpp"

namespace {

using namespace nrv::services::single_instance;
using namespace std::string_literals;

// UTF-8 for U+FFFD, expected in place of an invalid byte in an argument or a received directory.
// When encoding, a directory with such a byte becomes empty instead.
const std::string fffd = "\xEF\xBF\xBD";

TEST(Names, AreDerivedFromTheIdentifier) {
    const Names names = names_for("com.norvalis.desktop");
    EXPECT_EQ(names.mutex, "com.norvalis.desktop-sim");
    EXPECT_EQ(names.window_class, "com.norvalis.desktop-sic");
    EXPECT_EQ(names.window_name, "com.norvalis.desktop-siw");
}

struct PayloadCase {
    const char* name;
    std::string directory;
    std::vector<std::string> arguments;
    // Exact bytes, closing NUL included. The table needs the s suffix because a plain literal
    // converted to std::string would stop at the first NUL.
    std::string payload;
    // Can differ from what was sent, since bars are not escaped: {"nh", "a|b"} is encoded as
    // "nh|a|b" and arrives as three arguments.
    Handover received;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure rather
// than a dump of the struct.
void PrintTo(const PayloadCase& c, std::ostream* out) { *out << c.name; }

class Payload : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(Payload, EncodesAndArrivesAsTheReceiverSeesIt) {
    const PayloadCase& c = GetParam();
    EXPECT_EQ(encode_payload(c.directory, c.arguments), c.payload);
    EXPECT_EQ(decode_payload(c.payload), c.received);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Payload,
    ::testing::Values(
        PayloadCase{"NoExtraArguments", "/home/u", {"/opt/nh/norvalis-hub"}, "/home/u|/opt/nh/norvalis-hub\0"s,
                    {"/home/u", {"/opt/nh/norvalis-hub"}}},
        PayloadCase{"ExtraArguments", "/tmp", {"nh", "--x", "файл"}, "/tmp|nh|--x|файл\0"s,
                    {"/tmp", {"nh", "--x", "файл"}}},
        PayloadCase{"ArgumentWithBarBecomesTwo", "/d", {"nh", "a|b"}, "/d|nh|a|b\0"s, {"/d", {"nh", "a", "b"}}},
        PayloadCase{"EmptyArgumentsStay", "/d", {"nh", "", "x", ""}, "/d|nh||x|\0"s, {"/d", {"nh", "", "x", ""}}},
        PayloadCase{"NonUtf8DirectoryIsEmpty", "/home/J\xF6rg", {"nh"}, "|nh\0"s, {"", {"nh"}}},
        PayloadCase{"UnreadableDirectoryIsEmpty", "", {"nh"}, "|nh\0"s, {"", {"nh"}}},
        PayloadCase{"InvalidArgumentBytesReplaced", "/d", {"nh", "\xFF"}, "/d|nh|" + fffd + "\0"s,
                    {"/d", {"nh", fffd}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct DecodeCase {
    const char* name;
    std::string payload;
    Handover received;
};
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// Empty pieces survive the split: "||" is three of them, an empty directory and two empty
// arguments. An empty payload gives an empty directory and no arguments at all.
TEST_P(Decode, ReadsToTheNulDecodesLenientlyAndSplitsAtEveryBar) {
    EXPECT_EQ(decode_payload(GetParam().payload), GetParam().received);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Decode,
    ::testing::Values(DecodeCase{"InvalidBytesFromAnotherSender", "/d\xFF|nh|\xC0\0"s, {"/d" + fffd, {"nh", fffd}}},
                      DecodeCase{"BytesAfterTheNulAreIgnored", "/d|nh\0|junk"s, {"/d", {"nh"}}},
                      DecodeCase{"MissingNulReadsWhatArrived", "/d|nh", {"/d", {"nh"}}},
                      DecodeCase{"OnlyTheDirectory", "/d\0"s, {"/d", {}}},
                      DecodeCase{"Empty", "", {"", {}}},
                      DecodeCase{"OnlyBars", "||\0"s, {"", {"", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct MessageCase {
    const char* name;
    std::uint64_t marker;
    bool delivered;
};
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class ReceiveMessage : public ::testing::TestWithParam<MessageCase> {};

// The marker is compared in its full 64 bits. HighBitsSet is 4294967296 + 1542, which would pass
// as 1542 if it were cut to 32 bits.
TEST_P(ReceiveMessage, OnlyTheHandoverMarkerIsDeliveredButEveryMessageIsAnswered) {
    int calls = 0;
    Handover got;
    const auto answer = receive_message(GetParam().marker, "/d|nh|x\0"s, [&](auto arguments, auto directory) {
        ++calls;
        // The callback takes the arguments first, while Handover starts with the directory, hence
        // the swap.
        got = {directory, arguments};
    });
    // The answer is 1 for refused markers too, so it does not tell the sender whether the handover
    // was delivered.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(calls, GetParam().delivered ? 1 : 0);
    if (GetParam().delivered) {
        EXPECT_EQ(got, (Handover{"/d", {"nh", "x"}}));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ReceiveMessage,
                         ::testing::Values(MessageCase{"Handover", 1542, true}, MessageCase{"Zero", 0, false},
                                           MessageCase{"Neighbour", 1543, false},
                                           MessageCase{"HighBitsSet", (std::uint64_t{1} << 32) | 1542, false}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(CurrentProcess, ArgumentsStartWithTheProgramAndTheDirectoryIsReadable) {
    const auto arguments = current_arguments();
    // Must be an ASSERT: the next line reads element 0.
    ASSERT_FALSE(arguments.empty());
    EXPECT_NE(arguments[0].find("single_instance_test"), std::string::npos);
    EXPECT_EQ(current_working_directory().front(), '/');
}

} // namespace
