#include <gtest/gtest.h>

#include "bridge/admission.hpp"
#include "host/testing/fake_host.hpp"
#include "bridge/names.hpp"
#include "config/access_list_build.hpp"
#include "config/deployment_settings.hpp"

namespace {

using nrv::host::testing::FakeHost;

using nrv::bridge::Answer;
using nrv::bridge::Json;

const std::string domain = NORVALIS_DEPLOYMENT_WEB_DOMAIN;
const std::string local_page = "norvalis://hub.localhost/user/dashboard";

struct Outcome {
    int answers = 0;
    Answer last;
    std::vector<std::string> lines;
    std::vector<nrv::bridge::Invocation> ran;
};

class Admission : public ::testing::Test {
protected:
    void SetUp() override {
        authority = nrv::config::build_runtime_authority();
        auto record = [this](nrv::host::App&, nrv::bridge::Invocation call) {
            outcome.ran.push_back(call);
            call.resolve(Json{{"ran", call.command}});
        };
        nrv::bridge::Service notification{"notification", nullptr, nullptr, {}};
        notification.commands = {{"notify", record}, {"show", record}, {"is_permission_granted", record}};
        nrv::bridge::Service updater{"updater", nullptr, nullptr, {}};
        updater.commands = {{"check",
                             [this](nrv::host::App&, nrv::bridge::Invocation call) {
                                 outcome.ran.push_back(call);
                                 call.resolve(Json("first"));
                                 call.reject("second answer is dropped");
                                 call.resolve(Json("third"));
                             }},
                            {"download", [](nrv::host::App&, nrv::bridge::Invocation) -> void {
                                 throw std::runtime_error("download failed");
                             }}};
        services = {nrv::bridge::Service{"single-instance", nullptr, nullptr, {}}, std::move(updater),
                    nrv::bridge::Service{"process", nullptr, nullptr, {}}, std::move(notification)};
        bridge.invoke_key = "0123456789abcdefghij";
        bridge.authority = &authority;
        bridge.error_line = [this](const std::string& line) { outcome.lines.push_back(line); };
        nrv::bridge::register_services(bridge, services);
    }

    Outcome call(const std::string& key, const std::string& page, Json body = Json::object(),
                 std::string invoke_key = "0123456789abcdefghij") {
        outcome = {};
        nrv::bridge::Call call;
        call.key = key;
        call.callback = 1;
        call.error = 2;
        call.invoke_key = std::move(invoke_key);
        call.page_url = page;
        call.body = std::move(body);
        call.headers = {{"X-Test", "1"}};
        nrv::bridge::admit_call(
            bridge, app, std::move(call), {"main", "main"},
            [this](Answer answer) {
                ++outcome.answers;
                outcome.last = std::move(answer);
            },
            [](std::uint32_t, Json) {});
        return outcome;
    }

    static bool refused_by_acl(const Outcome& outcome, const std::string& key) {
        return outcome.answers == 1 && !outcome.last.success &&
               outcome.last.value == Json("Command " + key + " not allowed by ACL");
    }

    nrv::config::RuntimeAuthority authority;
    std::vector<nrv::bridge::Service> services;
    nrv::bridge::Bridge bridge;
    FakeHost app;
    Outcome outcome;
};

TEST_F(Admission, PagesAndTheGrantedKeys) {
    struct Row {
        std::string page;
        bool admitted;
    };
    const Row rows[] = {
        {local_page, true},
        {"norvalis://hub.localhost/", true},
        {"https://" + domain, true},
        {"https://" + domain + "/any/path?q=1#h", true},
        {"https://www." + domain + "/", true},
        {"https://api." + domain + "/api/account/", true},
        {"https://profile." + domain + "/me", true},
        {"http://" + domain + "/", false},
        {"https://" + domain + ":8443/", false},
        {"https://evil.example/", false},
        {"https://" + domain + ".evil.example/", false},
        {"http://127.0.0.1:8080/page.html", false},
        // Only our own scheme is local: an http page on the local host is not.
        {"http://hub.localhost/", false},
        {"https://hub.localhost/", false},
        {"norvalis://hub.localhost.evil.example/", false},
        {"norvalis://other.localhost/", false},
        {"", false},
    };
    for (const auto& row : rows) {
        for (const auto& [key, entries] : authority.granted) {
            auto result = call(key, row.page);
            EXPECT_EQ(result.answers, 1) << key << " from " << row.page;
            EXPECT_EQ(!refused_by_acl(result, key), row.admitted)
                << key << " from " << row.page << ": " << result.last.value.dump();
            if (!row.admitted) {
                EXPECT_TRUE(result.ran.empty()) << key << " ran for " << row.page;
            }
        }
    }
}

TEST_F(Admission, RefusalsAndMissingCommands) {
    struct Row {
        std::string key;
        std::string page;
        std::string failure;
    };
    const Row rows[] = {
        {"plugin:window|show", local_page, "Command plugin:window|show not allowed by ACL"},
        {"plugin:window|show", "https://" + domain + "/", "Command plugin:window|show not allowed by ACL"},
        {"plugin:window|set_focus", local_page, "Command plugin:window|set_focus not allowed by ACL"},
        {"plugin:window|unminimize", local_page, "Command plugin:window|unminimize not allowed by ACL"},
        {"plugin:log|log", local_page, "Command plugin:log|log not allowed by ACL"},
        {"plugin:notification", local_page, "Command plugin:notification not allowed by ACL"},
        {"plugin:notification|notify|x", local_page, "Command plugin:notification|notify|x not allowed by ACL"},
        {"status", local_page, "Command status not found"},
        {"status", "https://evil.example/", "Command status not found"},
        // Granted, but no service of the area is part of the program.
        {"plugin:window|title", local_page, "plugin window not found"},
        // Granted, but the area's service lacks the command.
        {"plugin:notification|batch", local_page, "Command batch not found"},
        {"plugin:process|exit", local_page, "Command exit not found"},
        {"plugin:updater|download", local_page, "download failed"},
    };
    for (const auto& row : rows) {
        auto result = call(row.key, row.page);
        EXPECT_EQ(result.answers, 1) << row.key;
        EXPECT_FALSE(result.last.success) << row.key;
        EXPECT_EQ(result.last.value, Json(row.failure)) << row.key << " from " << row.page;
        EXPECT_TRUE(result.ran.empty()) << row.key;
    }
}

TEST_F(Admission, DispatchCarriesTheCall) {
    auto result = call("plugin:notification|notify", local_page);
    ASSERT_EQ(result.ran.size(), 1u);
    const auto& invocation = result.ran[0];
    EXPECT_EQ(invocation.key, "plugin:notification|notify");
    EXPECT_EQ(invocation.command, "notify");
    EXPECT_EQ(invocation.arguments, Json::object());
    EXPECT_EQ(invocation.window_label, "main");
    EXPECT_EQ(invocation.webview_label, "main");
    EXPECT_TRUE(result.last.success);
    EXPECT_EQ(result.last.value, Json({{"ran", "notify"}}));
    // notify is granted twice: both local entries admit, in order.
    const auto local = nrv::bridge::resolve_grant(authority, "plugin:notification|notify", "main", "main",
                                                  nrv::bridge::classify(local_page));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->size(), 2u);

    const std::string api_page = "https://api." + domain + "/x";
    auto remote = call("plugin:notification|show", api_page);
    ASSERT_EQ(remote.ran.size(), 1u);
    // Patterns 3 (any subdomain) and 4 (api.) admit this page.
    const auto from_api = nrv::bridge::resolve_grant(authority, "plugin:notification|show", "main", "main",
                                                     nrv::bridge::classify(api_page));
    ASSERT_TRUE(from_api);
    EXPECT_EQ(from_api->size(), 2u);
}

TEST_F(Admission, OnlyTheFirstAnswerCounts) {
    auto result = call("plugin:updater|check", local_page);
    EXPECT_EQ(result.answers, 1);
    EXPECT_TRUE(result.last.success);
    EXPECT_EQ(result.last.value, Json("first"));
}

TEST_F(Admission, WrongInvokeKeyIsDroppedWithOneLine) {
    for (const std::string presented : {"", "0123456789abcdefghiJ", "0123456789abcdefghi", "x\n\"y"}) {
        auto result = call("plugin:notification|notify", local_page, Json::object(), presented);
        EXPECT_EQ(result.answers, 0) << presented;
        EXPECT_TRUE(result.ran.empty());
        ASSERT_EQ(result.lines.size(), 1u);
        const std::string& line = result.lines[0];
        EXPECT_NE(line.find("wrong invoke key"), std::string::npos) << line;
        EXPECT_EQ(line.find(bridge.invoke_key), std::string::npos) << "the expected key is shown: " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
        EXPECT_NE(line.find(Json(presented).dump()), std::string::npos) << line;
    }
}

TEST_F(Admission, WithoutAKeyForTheLoadNothingIsAdmitted) {
    bridge.invoke_key.clear(); // between the start of a load and its commit
    auto result = call("plugin:notification|notify", local_page, Json::object(), "");
    EXPECT_EQ(result.answers, 0);
    EXPECT_TRUE(result.ran.empty());
}

TEST(PageKnown, OnlyPagesTheAccessListAdmitsGetTheBridge) {
    const auto authority = nrv::config::build_runtime_authority();
    struct Row {
        std::string url;
        bool known;
    } rows[] = {
        {local_page, true},
        {"https://" + domain + "/news", true},
        {"https://profile." + domain + "/authorize", true},
        {"https://." + domain + "/", false},
        {"http://" + domain + "/", false},
        {"https://" + domain + ":8443/", false},
        {"http://127.0.0.1:8765/authorize", false},
        {"https://example.com/", false},
        {"about:blank", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(nrv::bridge::page_known(authority, row.url), row.known) << row.url;
    EXPECT_EQ(nrv::bridge::script_allow_list(authority),
              (std::vector<std::string>{"norvalis://hub.localhost/*", "https://" + domain + "/*",
                                        "https://*." + domain + "/*", "https://api." + domain + "/*",
                                        "https://profile." + domain + "/*"}));
}

TEST_F(Admission, ChannelFetchNeedsNoGrant) {
    const std::string key(nrv::bridge::channel_fetch_key);
    for (const std::string& page :
         std::vector<std::string>{"http://127.0.0.1:8080/", "https://evil.example/", local_page}) {
        auto missing = call(key, page, Json{{"id", "nope"}});
        EXPECT_EQ(missing.answers, 1);
        EXPECT_FALSE(refused_by_acl(missing, key)) << page;
        EXPECT_EQ(missing.last.value, Json("no parked channel message nope"));
    }
    Json big = std::string(nrv::bridge::channel_inline_limit + 1, 'x');
    Json ticket = nrv::bridge::channel_delivery(bridge.parked, 3, big, nrv::bridge::channel_inline_limit);
    EXPECT_EQ(ticket["index"], 3);
    ASSERT_TRUE(ticket["fetch"].is_string());
    EXPECT_FALSE(ticket.contains("message"));
    auto fetched = call(key, "http://127.0.0.1:8080/", Json{{"id", ticket["fetch"]}});
    EXPECT_TRUE(fetched.last.success);
    EXPECT_EQ(fetched.last.value, big);
    auto again = call(key, local_page, Json{{"id", ticket["fetch"]}});
    EXPECT_FALSE(again.last.success) << "a parked message is fetched once";

    Json small = nrv::bridge::channel_delivery(bridge.parked, 0, Json{{"event", "Started"}}, 64);
    EXPECT_EQ(small, (Json{{"message", {{"event", "Started"}}}, {"index", 0}}));
}

TEST(ResolveGrant, GlobsAndContexts) {
    nrv::config::RuntimeAuthority authority;
    auto glob = [](const char* text) { return *nrv::config::compile_glob(text); };
    auto remote = nrv::config::RemoteContext{*nrv::config::compile_url_pattern("https://x.example/*")};
    authority.granted["plugin:a|b"] = {
        {nrv::config::LocalContext{}, {glob("other")}, {glob("main")}, std::nullopt},
        {nrv::config::LocalContext{}, {glob("ma*")}, {glob("none")}, std::nullopt},
        {remote, {glob("*")}, {}, std::nullopt},
    };
    const nrv::bridge::CallOrigin local{true, {}};
    // Web-view globs first, then window globs; either admits.
    EXPECT_EQ(nrv::bridge::resolve_grant(authority, "plugin:a|b", "main", "main", local)->size(), 2u);
    EXPECT_EQ(nrv::bridge::resolve_grant(authority, "plugin:a|b", "other", "x", local)->size(), 1u);
    EXPECT_FALSE(nrv::bridge::resolve_grant(authority, "plugin:a|b", "x", "x", local));
    EXPECT_EQ(
        nrv::bridge::resolve_grant(authority, "plugin:a|b", "x", "x", nrv::bridge::classify("https://x.example/p"))
            ->size(),
        1u);
    EXPECT_FALSE(
        nrv::bridge::resolve_grant(authority, "plugin:a|b", "x", "x", nrv::bridge::classify("https://y.example/")));
    authority.refused["plugin:a|b"] = {};
    EXPECT_FALSE(nrv::bridge::resolve_grant(authority, "plugin:a|b", "main", "main", local)) << "refusals come first";
}

} // namespace
