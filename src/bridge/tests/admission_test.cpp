/*
 * Drives the bridge's admission functions with tables of pages, command keys and bodies and checks
 * which calls are admitted, which come back as a finished answer, and with what text. The
 * Admission fixture pairs a bridge with the authority from build_runtime_authority and collects
 * its error lines, so no host or web view is needed. The tests call the two gates separately:
 * invoke_key_accepted judges the presented key, admit_call the page, the command key and the
 * grants. The last test uses an authority written by hand, so that each grant's effect on labels
 * and origin can be traced.
 */
#include <gtest/gtest.h>

#include "bridge/admission.hpp"
#include "bridge/names.hpp"
#include "config/access_list_build.hpp"
#include "config/deployment_settings.hpp"

namespace {

using nrv::bridge::Admitted;
using nrv::bridge::Answer;
using nrv::bridge::Json;

// The domain comes from a build macro, so the remote pages in the tables follow the configured
// deployment and no name is fixed here.
const std::string domain = NORVALIS_DEPLOYMENT_WEB_DOMAIN;
const std::string local_page = "norvalis://hub.localhost/user/dashboard";

class Admission : public ::testing::Test {
protected:
    // The bridge keeps a pointer to the fixture's authority, and its error callback captures the
    // fixture, so both depend on the fixture staying in place. GoogleTest makes a new fixture for
    // each test, so neither parked messages nor collected lines pass from one test to the next.
    void SetUp() override {
        authority = nrv::config::build_runtime_authority();
        bridge.invoke_key = "0123456789abcdefghij";
        bridge.authority = &authority;
        bridge.error_line = [this](const std::string& line) { lines.push_back(line); };
    }

    // The default invoke key equals the one SetUp stores. A test passes its own only when it wants
    // a mismatch, and changing one of the two literals means changing the other.
    nrv::bridge::Call make_call(const std::string& key, const std::string& page, Json body = Json::object(),
                                std::string invoke_key = "0123456789abcdefghij") {
        nrv::bridge::Call call;
        call.key = key;
        call.callback = 1;
        call.error = 2;
        call.invoke_key = std::move(invoke_key);
        call.page_url = page;
        call.body = std::move(body);
        call.headers = {{"X-Test", "1"}};
        return call;
    }

    // The page goes in twice, as the call's URL and as the classified origin, and the two have to
    // describe the same page. Both labels are "main", so a verdict varies only with key, page and
    // body.
    nrv::bridge::Verdict admit(const std::string& key, const std::string& page, Json body = Json::object()) {
        return nrv::bridge::admit_call(bridge, make_call(key, page, std::move(body)), {"main", "main"},
                                       nrv::bridge::classify(page));
    }

    // Compares the full refusal text, which keeps a refusal by the access list apart from other
    // failed answers such as "not found" or a missing parked message.
    static bool refused_by_acl(const nrv::bridge::Verdict& verdict, const std::string& key) {
        const auto* answer = std::get_if<Answer>(&verdict);
        return answer && !answer->success && answer->value == Json("Command " + key + " not allowed by ACL");
    }

    // Whatever is not an Answer is read as Admitted; std::get would throw if the verdict held
    // anything else.
    static std::string describe(const nrv::bridge::Verdict& verdict) {
        if (const auto* answer = std::get_if<Answer>(&verdict))
            return answer->value.dump();
        const auto& admitted = std::get<Admitted>(verdict);
        return "admitted " + admitted.area + "|" + admitted.command;
    }

    // Declared before bridge and therefore destroyed after it, since the bridge points at it.
    nrv::config::RuntimeAuthority authority;
    nrv::bridge::Bridge bridge;
    std::vector<std::string> lines;
};

TEST_F(Admission, PagesAndTheGrantedKeys) {
    struct Row {
        std::string page;
        bool admitted;
    };
    // Several refused rows differ from an admitted one in a single part: http for https, port
    // 8443, or further labels after the domain. A comparison by prefix would let the longer host
    // names through, so these rows hold the match to the whole host.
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
        // Each page is tried with every granted key, so the admitted column must hold for all keys
        // at once. Granting a key to only some of the listed pages breaks this test.
        for (const auto& [key, entries] : authority.granted) {
            auto verdict = admit(key, row.page);
            // For an admitted page this asks only that the access list did not refuse; an answer
            // of another kind would still pass here.
            EXPECT_EQ(!refused_by_acl(verdict, key), row.admitted)
                << key << " from " << row.page << ": " << describe(verdict);
            if (!row.admitted) {
                EXPECT_FALSE(std::holds_alternative<Admitted>(verdict)) << key << " admitted for " << row.page;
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
    // split_key would read "plugin:notification|notify|x" as area notification and command notify,
    // which is granted. Its refusal shows that the grant is looked up by the whole key. A key
    // without the "plugin:" prefix gets "not found" instead, and gets it from a foreign page as
    // well as from the local one.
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
    };
    for (const auto& row : rows) {
        auto verdict = admit(row.key, row.page);
        const auto* answer = std::get_if<Answer>(&verdict);
        // A fatal check, because the next lines dereference the pointer.
        ASSERT_TRUE(answer) << row.key << ": " << describe(verdict);
        EXPECT_FALSE(answer->success) << row.key;
        EXPECT_EQ(answer->value, Json(row.failure)) << row.key << " from " << row.page;
    }
}

TEST_F(Admission, AnAdmittedCallNamesItsAreaCommandAndGrants) {
    auto verdict = admit("plugin:notification|notify", local_page);
    const auto* admitted = std::get_if<Admitted>(&verdict);
    ASSERT_TRUE(admitted) << describe(verdict);
    EXPECT_EQ(admitted->area, "notification");
    EXPECT_EQ(admitted->command, "notify");
    // notify is granted twice: both local entries admit, in order.
    EXPECT_EQ(admitted->grants.size(), 2u);

    // Granted keys go on whether or not a service offers them; the host
    // answers for a missing one.
    auto title = admit("plugin:window|title", local_page);
    // Fatal as well: std::get below would throw on an Answer and hide the description.
    ASSERT_TRUE(std::holds_alternative<Admitted>(title)) << describe(title);
    EXPECT_EQ(std::get<Admitted>(title).area, "window");

    const std::string api_page = "https://api." + domain + "/x";
    auto remote = admit("plugin:notification|show", api_page);
    ASSERT_TRUE(std::holds_alternative<Admitted>(remote)) << describe(remote);
    // Patterns 3 (any subdomain) and 4 (api.) admit this page.
    EXPECT_EQ(std::get<Admitted>(remote).grants.size(), 2u);
}

TEST_F(Admission, WrongInvokeKeyIsDroppedWithOneLine) {
    // The wrong keys include one that differs only in the case of its last letter and one that is
    // a character short. The last one contains a line break and a quote, to test how the presented
    // key is written to the error line.
    for (const std::string presented : {"", "0123456789abcdefghiJ", "0123456789abcdefghi", "x\n\"y"}) {
        // The collected lines add up over the loop; without the reset the count of one would hold
        // only in the first round.
        lines.clear();
        EXPECT_FALSE(nrv::bridge::invoke_key_accepted(
            bridge, make_call("plugin:notification|notify", local_page, Json::object(), presented)))
            << presented;
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines[0];
        EXPECT_NE(line.find("wrong invoke key"), std::string::npos) << line;
        EXPECT_EQ(line.find(bridge.invoke_key), std::string::npos) << "the expected key is shown: " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
        // The presented key appears in its JSON form, where a line break becomes a backslash and
        // an n. That is how the report stays on one line whatever the page sent.
        EXPECT_NE(line.find(Json(presented).dump()), std::string::npos) << line;
    }
    lines.clear();
    EXPECT_TRUE(nrv::bridge::invoke_key_accepted(bridge, make_call("plugin:notification|notify", local_page)));
    EXPECT_TRUE(lines.empty());
}

TEST_F(Admission, WithoutAKeyForTheLoadNothingIsAdmitted) {
    bridge.invoke_key.clear(); // between the start of a load and its commit
    // A cleared key must match nothing. A plain equality test could be met by a call that brings
    // no key either.
    EXPECT_FALSE(nrv::bridge::invoke_key_accepted(
        bridge, make_call("plugin:notification|notify", local_page, Json::object(), "")));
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
        EXPECT_EQ(nrv::bridge::page_known(authority, nrv::bridge::classify(row.url)), row.known) << row.url;
    // The comparison covers the order too. The api. and profile. patterns stay in the list
    // although the subdomain pattern already covers their pages.
    EXPECT_EQ(nrv::bridge::script_allow_list(authority),
              (std::vector<std::string>{"norvalis://hub.localhost/*", "https://" + domain + "/*",
                                        "https://*." + domain + "/*", "https://api." + domain + "/*",
                                        "https://profile." + domain + "/*"}));
}

// admit_call answers this key itself from the bridge's parked messages, so even pages outside the
// access list get an answer about the id and not a refusal.
TEST_F(Admission, ChannelFetchNeedsNoGrant) {
    const std::string key(nrv::bridge::channel_fetch_key);
    for (const std::string& page :
         std::vector<std::string>{"http://127.0.0.1:8080/", "https://evil.example/", local_page}) {
        auto missing = admit(key, page, Json{{"id", "nope"}});
        EXPECT_FALSE(refused_by_acl(missing, key)) << page;
        ASSERT_TRUE(std::holds_alternative<Answer>(missing)) << page;
        EXPECT_EQ(std::get<Answer>(missing).value, Json("no parked channel message nope"));
    }
    // One character above the limit, so the message is parked and the delivery carries a fetch id
    // in place of the message.
    Json big = std::string(nrv::bridge::channel_inline_limit + 1, 'x');
    Json ticket = nrv::bridge::channel_delivery(bridge.parked, 3, big, nrv::bridge::channel_inline_limit);
    EXPECT_EQ(ticket["index"], 3);
    ASSERT_TRUE(ticket["fetch"].is_string());
    EXPECT_FALSE(ticket.contains("message"));
    // The id alone selects the message: the fetch succeeds from a page that the access list would
    // refuse.
    auto fetched = std::get<Answer>(admit(key, "http://127.0.0.1:8080/", Json{{"id", ticket["fetch"]}}));
    EXPECT_TRUE(fetched.success);
    EXPECT_EQ(fetched.value, big);
    auto again = std::get<Answer>(admit(key, local_page, Json{{"id", ticket["fetch"]}}));
    EXPECT_FALSE(again.success) << "a parked message is fetched once";

    // As JSON text this message has 19 characters, below the limit of 64, so it travels inside the
    // delivery and nothing has to be fetched.
    Json small = nrv::bridge::channel_delivery(bridge.parked, 0, Json{{"event", "Started"}}, 64);
    EXPECT_EQ(small, (Json{{"message", {{"event", "Started"}}}, {"index", 0}}));
}

TEST(ResolveGrant, GlobsAndContexts) {
    nrv::config::RuntimeAuthority authority;
    auto glob = [](const char* text) { return *nrv::config::compile_glob(text); };
    auto remote = nrv::config::RemoteContext{*nrv::config::compile_url_pattern("https://x.example/*")};
    // For labels main and main, the first entry admits through its second list and the second
    // through "ma*". For other and x only the first entry's first list matches. The third entry
    // accepts any label but needs a page on x.example, so it adds nothing for a local origin.
    authority.granted["plugin:a|b"] = {
        {nrv::config::LocalContext{}, {glob("other")}, {glob("main")}, std::nullopt},
        {nrv::config::LocalContext{}, {glob("ma*")}, {glob("none")}, std::nullopt},
        {remote, {glob("*")}, {}, std::nullopt},
    };
    const nrv::bridge::CallOrigin local{true, {}};
    // Web-view globs first, then window globs; either admits.
    EXPECT_EQ(nrv::bridge::resolve_grant(authority, "plugin:a|b", "main", "main", local)->size(), 2u);
    EXPECT_EQ(nrv::bridge::resolve_grant(authority, "plugin:a|b", "other", "x", local)->size(), 1u);
    // Without a matching entry the result is empty as a whole and not a list of length zero, so
    // callers have to test it before dereferencing.
    EXPECT_FALSE(nrv::bridge::resolve_grant(authority, "plugin:a|b", "x", "x", local));
    EXPECT_EQ(
        nrv::bridge::resolve_grant(authority, "plugin:a|b", "x", "x", nrv::bridge::classify("https://x.example/p"))
            ->size(),
        1u);
    EXPECT_FALSE(
        nrv::bridge::resolve_grant(authority, "plugin:a|b", "x", "x", nrv::bridge::classify("https://y.example/")));
    // The key's presence is enough: the same call got two grants above, and its record in refused
    // holds only a default value.
    authority.refused["plugin:a|b"] = {};
    EXPECT_FALSE(nrv::bridge::resolve_grant(authority, "plugin:a|b", "main", "main", local)) << "refusals come first";
}

} // namespace
