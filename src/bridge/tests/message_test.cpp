/*
 * Feeds texts and JSON values to the functions that read what a page posts: the message parser,
 * the key splitter, the search for channel ids, and the making and comparing of invoke keys. Each
 * test stands alone, without a fixture. A message passes a size and depth check on its raw text
 * before it is parsed and its fields are read. A failure comes back as an error text, in which the
 * tests look for the part that was wrong.
 */
#include <gtest/gtest.h>

#include <set>

#include "bridge/message.hpp"

using nrv::bridge::Json;
using nrv::bridge::parse_message;

// The callback ids sit at both ends of the 32-bit unsigned range, 4294967295 and 0; the table of
// unreadable messages holds the values just outside it.
TEST(Message, ReadsTheCallFields) {
    auto call = parse_message(
        R"({"cmd":"plugin:updater|check","callback":4294967295,"error":0,"invokeKey":"k","payload":{"a":1},"headers":{"X-A":"b"}})");
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call.value().key, "plugin:updater|check");
    EXPECT_EQ(call.value().callback, 4294967295u);
    EXPECT_EQ(call.value().error, 0u);
    EXPECT_EQ(call.value().invoke_key, "k");
    EXPECT_EQ(call.value().body, Json({{"a", 1}}));
    ASSERT_EQ(call.value().headers.size(), 1u);
    EXPECT_EQ(call.value().headers[0], (std::pair<std::string, std::string>{"X-A", "b"}));
}

TEST(Message, EmptyBodyIsAnEmptyObjectAndBytesAreBinary) {
    // A payload left out and a payload of null lead to the same body, so command handlers find an
    // object in either case.
    for (const char* text : {R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k"})",
                             R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k","payload":null})"}) {
        auto call = parse_message(text);
        ASSERT_TRUE(call) << text;
        EXPECT_EQ(call.value().body, Json::object()) << text;
    }
    // The eight Base64 characters stand for four bytes; the two padding signs show that the last
    // group carries only one.
    auto call = parse_message(R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k","bytes":"AAEC/w=="})");
    ASSERT_TRUE(call) << call.error();
    ASSERT_TRUE(call.value().body.is_binary());
    // Compared as the bytes alone: clang finds the binary type's own == against a vector ambiguous.
    const std::vector<std::uint8_t>& bytes = call.value().body.get_binary();
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 2, 255}));
}

TEST(Message, UnreadableMessagesAreDescribed) {
    struct Row {
        const char* text;
        const char* says;
    };
    // The second column is only a fragment of the error, so the wording may change as long as the
    // faulty field is still named. In the last row even an empty payload object clashes with
    // bytes: their presence together is refused, whatever they contain.
    const Row rows[] = {
        {"", "not a JSON text"},
        {"[1]", "not a JSON object"},
        {R"({"callback":1,"error":2,"invokeKey":"k"})", "\"cmd\""},
        {R"({"cmd":7,"callback":1,"error":2,"invokeKey":"k"})", "\"cmd\""},
        {R"({"cmd":"c","callback":-1,"error":2,"invokeKey":"k"})", "\"callback\""},
        {R"({"cmd":"c","callback":4294967296,"error":2,"invokeKey":"k"})", "\"callback\""},
        {R"({"cmd":"c","callback":1.5,"error":2,"invokeKey":"k"})", "\"callback\""},
        {R"({"cmd":"c","callback":1,"invokeKey":"k"})", "\"error\""},
        {R"({"cmd":"c","callback":1,"error":2})", "\"invokeKey\""},
        {R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k","headers":[]})", "\"headers\""},
        {R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k","headers":{"a":1}})", "header \"a\""},
        {R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k","bytes":"!!"})", "Base64"},
        {R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k","bytes":"AA==","payload":{}})", "both"},
    };
    for (const auto& row : rows) {
        auto call = parse_message(row.text);
        ASSERT_FALSE(call) << row.text;
        EXPECT_NE(call.error().find(row.says), std::string::npos) << row.text << ": " << call.error();
    }
}

// The reader would stop at a NUL byte and admit what came before it.
TEST(Message, TheWholeTextIsOneJsonValue) {
    using namespace std::string_literals;
    // The call is readable by itself, so each refusal below comes from what was added to it.
    const std::string call = R"({"cmd":"plugin:notification|notify","callback":1,"error":2,"invokeKey":"k"})";
    ASSERT_TRUE(parse_message(call + " \n"));
    // The s suffix matters: as a plain C string, "\0" would end at its first byte and add nothing,
    // and the row would test the unchanged call.
    const std::string refused[] = {
        call + "\0"s + R"({"cmd":"plugin:process|exit"})",
        call + "\0"s,
        "\0"s + call,
        R"({"cmd":"plugin:notification|notify)"s + "\0"s + R"(","callback":1,"error":2,"invokeKey":"k"})",
        call + "x",
        call + call,
    };
    for (const auto& text : refused) {
        auto parsed = parse_message(text);
        // dump writes the NUL as an escape, so a failure report shows the whole text.
        ASSERT_FALSE(parsed) << Json(text).dump();
        EXPECT_EQ(parsed.error(), "bridge message: not a JSON text") << Json(text).dump();
    }
}

TEST(Key, SplitsAfterThePrefixAtBars) {
    struct Row {
        const char* key;
        bool plugin;
        const char* area;
        const char* command;
    };
    // Only the first two pieces after the prefix count, so "more" is dropped, and "a||b" has the
    // empty piece between the bars as its command, not b. The prefix is case-sensitive, and a key
    // without it leaves area and command empty.
    const Row rows[] = {
        {"plugin:notification|notify", true, "notification", "notify"},
        {"plugin:notification", true, "notification", ""},
        {"plugin:updater|check|more", true, "updater", "check"},
        {"plugin:|x", true, "", "x"},
        {"plugin:a||b", true, "a", ""},
        {"status", false, "", ""},
        {"Plugin:a|b", false, "", ""},
    };
    for (const auto& row : rows) {
        auto parts = nrv::bridge::split_key(row.key);
        EXPECT_EQ(parts.plugin, row.plugin) << row.key;
        EXPECT_EQ(parts.area, row.area) << row.key;
        EXPECT_EQ(parts.command, row.command) << row.key;
    }
}

TEST(Channel, IdsInArguments) {
    EXPECT_EQ(nrv::bridge::channel_id(Json("__CHANNEL__:42")), 42u);
    // An id must be a whole decimal number of at most 32 bits that directly follows a prefix at
    // the start of the text. 4294967296 is one too large, and "1x" has a rest after the digits.
    for (const Json& bad : {Json("__CHANNEL__:"), Json("__CHANNEL__:-1"), Json("__CHANNEL__:4294967296"),
                            Json("__CHANNEL__:1x"), Json(42), Json("x__CHANNEL__:1")})
        EXPECT_FALSE(nrv::bridge::channel_id(bad)) << bad.dump();
    // The search enters nested objects and arrays. The plain number under "rid" is not taken for a
    // channel.
    Json arguments = {{"onEvent", "__CHANNEL__:7"}, {"nested", {{"list", {"__CHANNEL__:9", 1}}}}, {"rid", 3}};
    EXPECT_EQ(nrv::bridge::channels_in(arguments), (std::vector<std::uint32_t>{7, 9}));
}

TEST(Channel, TheWalkSurvivesAnyDepthAndKeepsDocumentOrder) {
    Json arguments = {{"a", "__CHANNEL__:1"}, {"b", Json::array()}, {"c", {"__CHANNEL__:2", "__CHANNEL__:3"}}};
    Json* inner = &arguments["b"];
    // A walk that called itself for each level could exhaust the stack at this depth. inner stays
    // valid because each round appends only to the newest, innermost array.
    for (int i = 0; i < 200000; ++i) {
        inner->push_back(Json::array());
        inner = &inner->back();
    }
    inner->push_back("__CHANNEL__:5");
    // Channel 5 lies at the bottom of "b" and still comes before the ids in "c". A walk level by
    // level would give 1, 2, 3, 5.
    EXPECT_EQ(nrv::bridge::channels_in(arguments), (std::vector<std::uint32_t>{1, 5, 2, 3}));
}

TEST(Message, SizeAndDepthAreRefusedBeforeParsing) {
    const std::string head = R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k","payload":)";
    const auto nested = [&](std::size_t levels) {
        return head + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    // The 3 stands for the two quotes and the closing brace, so the text has exactly the requested
    // length. bytes must be at least head.size() + 3, or the subtraction wraps around.
    const auto sized = [&](std::size_t bytes) {
        return head + "\"" + std::string(bytes - head.size() - 3, 'a') + "\"}";
    };
    struct Row {
        const char* name;
        std::string text;
        bool refused;
    };
    // The message object is itself a level: 63 in the payload make 64 and pass, 64 make 65 and are
    // refused. Brackets inside a text do not count, or the last row would fail with its 100.
    const Row rows[] = {
        {"at the size cap", sized(nrv::bridge::max_message_bytes), false},
        {"one byte more", sized(nrv::bridge::max_message_bytes + 1), true},
        {"63 levels in the payload", nested(63), false},
        {"64 levels in the payload", nested(64), true},
        {"200,000 levels", nested(200000), true},
        {"brackets inside a text", head + "\"" + std::string(100, '[') + "\"}", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(nrv::bridge::oversized_message(row.text).has_value(), row.refused) << row.name;
        // parse_message has to agree with the check on its own, so a caller that goes straight to
        // it meets the same limits.
        EXPECT_EQ(parse_message(row.text).ok(), !row.refused) << row.name;
    }
}

TEST(InvokeKey, TwentyZ85CharactersFreshPerRun) {
    const std::uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    // Z85 turns four bytes into five characters: these eight give ten, and a key of 20 characters
    // corresponds to 16 bytes.
    EXPECT_EQ(nrv::bridge::z85_encode(hello, sizeof hello), "HelloWorld");
    std::set<std::string> keys;
    for (int i = 0; i < 8; ++i) {
        const std::string key = nrv::bridge::make_invoke_key();
        EXPECT_EQ(key.size(), 20u);
        keys.insert(key);
    }
    // A repeated key would leave the set smaller than the number of rounds.
    EXPECT_EQ(keys.size(), 8u);
    EXPECT_TRUE(nrv::bridge::keys_equal("abc", "abc"));
    EXPECT_FALSE(nrv::bridge::keys_equal("abd", "abc"));
    EXPECT_FALSE(nrv::bridge::keys_equal("abc", "abcd"));
    EXPECT_FALSE(nrv::bridge::keys_equal("", "abc"));
    // Two empty keys do not count as equal, so a key that was not set cannot be matched by leaving
    // the key out.
    EXPECT_FALSE(nrv::bridge::keys_equal("", ""));
}
