/*
 * Checks how typed values are read from the JSON arguments of a call: optional text, 32-bit
 * resource ids and channel numbers. The tests compare whole error texts, which name both the
 * argument and the command, so the wording is part of what is fixed here.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/arguments.hpp"

namespace {

using nrv::config::Json;
using nrv::host::Invocation;

// Fills only the command and the arguments; the command matters because it appears in the error
// texts.
Invocation call_of(std::string command, Json arguments) {
    Invocation call;
    call.command = std::move(command);
    call.arguments = std::move(arguments);
    return call;
}

// Arguments that are null, or an array instead of an object, count as lacking the key. For text
// that is no error: the read succeeds and holds an empty optional.
TEST(Arguments, AbsentAndNullAreTheSame) {
    for (const Json& arguments : {Json(nullptr), Json::object(), Json{{"proxy", nullptr}}, Json::array()}) {
        auto call = call_of("check", arguments);
        EXPECT_EQ(nrv::host::find_argument(call, "proxy"), nullptr) << arguments.dump();
        auto text = nrv::host::read_text(call, "proxy");
        ASSERT_TRUE(text) << arguments.dump();
        EXPECT_FALSE(text.value().has_value());
    }
}

struct RidCase {
    Json value;
    const char* error; // null when read
};

class ResourceId : public ::testing::TestWithParam<RidCase> {};

// 4294967295 is the largest 32-bit number and is read; 4294967296 is refused instead of wrapping
// to 0. A null value gives the message for a missing key, not the one for a wrong type.
TEST_P(ResourceId, ReadsWholeNumbersOf32Bits) {
    auto call = call_of("download", Json{{"rid", GetParam().value}});
    auto rid = nrv::host::read_resource_id(call, "rid");
    if (!GetParam().error) {
        ASSERT_TRUE(rid) << rid.error();
        EXPECT_EQ(rid.value(), GetParam().value.get<std::uint32_t>());
    } else {
        ASSERT_FALSE(rid);
        EXPECT_EQ(rid.error(), GetParam().error);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, ResourceId,
    ::testing::Values(RidCase{Json(0), nullptr}, RidCase{Json(4294967295u), nullptr},
                      RidCase{Json(4294967296u), "invalid args `rid` for command `download`: expected a resource id"},
                      RidCase{Json(-1), "invalid args `rid` for command `download`: expected a resource id"},
                      RidCase{Json(1.5), "invalid args `rid` for command `download`: expected a resource id"},
                      RidCase{Json("3"), "invalid args `rid` for command `download`: expected a resource id"},
                      RidCase{Json(nullptr),
                              "invalid args `rid` for command `download`: command download missing required key rid"}));
// clang-format on

TEST(Arguments, ChannelsAsThePageScriptWritesThem) {
    auto read = [](Json value) {
        return nrv::host::read_channel(call_of("download", {{"onEvent", value}}), "onEvent");
    };
    ASSERT_TRUE(read("__CHANNEL__:42"));
    EXPECT_EQ(read("__CHANNEL__:42").value(), 42u);
    // Each value breaks one rule: no digits, a sign, one above the 32-bit range, a trailing
    // letter, another prefix, and a number in place of a string.
    for (const Json& bad : {Json("__CHANNEL__:"), Json("__CHANNEL__:-1"), Json("__CHANNEL__:4294967296"),
                            Json("__CHANNEL__:1x"), Json("CHANNEL:1"), Json(7)}) {
        auto channel = read(bad);
        ASSERT_FALSE(channel) << bad.dump();
        EXPECT_EQ(channel.error(), "invalid args `onEvent` for command `download`: invalid channel value");
    }
    // A missing key has its own message, distinct from that of a malformed channel.
    EXPECT_EQ(nrv::host::read_channel(call_of("download", Json::object()), "onEvent").error(),
              "invalid args `onEvent` for command `download`: command download missing required key onEvent");
}

} // namespace
