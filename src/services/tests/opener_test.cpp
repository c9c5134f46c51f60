/*
 * Sends addresses to the opener service's single command and checks what the page hears and what
 * reaches the fake host's browser. The open_url helper builds a fresh service for each call and
 * reads the answer right after the handler returns. Accepted addresses must arrive unchanged, a
 * browser failure must come back as the rejection, and refused addresses must leave the host
 * untouched.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/testing/fake_host.hpp"
#include "services/services.hpp"

namespace {

using nrv::config::Json;
using nrv::host::testing::FakeHost;

// What the page's call heard: resolved, or rejected with a text.
struct Answer {
    bool resolved = false;
    std::optional<std::string> rejected;
};

Answer open_url(FakeHost& app, Json arguments) {
    auto service = nrv::services::opener_service();
    Answer answer;
    nrv::host::Invocation call;
    call.command = "open_url";
    call.arguments = std::move(arguments);
    call.resolve = [&](Json value) {
        EXPECT_TRUE(value.is_null());
        answer.resolved = true;
    };
    call.reject = [&](std::string text) { answer.rejected = std::move(text); };
    // The handler is taken by position below, which is only right while the service has one
    // command.
    EXPECT_EQ(service.commands.size(), 1u);
    service.commands.at(0).second(app, std::move(call));
    // The two flags must differ, so this fails when neither callback ran and also when both did.
    EXPECT_NE(answer.resolved, answer.rejected.has_value()) << "answered once";
    return answer;
}

} // namespace

TEST(OpenerService, AWebAddressReachesTheBrowserAndTheCallResolves) {
    for (const char* address :
         {"https://pay.example/page?id=1", "http://127.0.0.1:8080/__payment/page", "HTTPS://pay.example/"}) {
        FakeHost app;
        const Answer answer = open_url(app, Json{{"url", address}});
        EXPECT_TRUE(answer.resolved) << address;
        // Compared as the exact text: the upper-case scheme is accepted but not rewritten to lower
        // case.
        EXPECT_EQ(app.browser_pages, std::vector<std::string>{address});
    }
}

TEST(OpenerService, ABrowserThatCannotOpenThePageRejectsTheCallWithItsReason) {
    FakeHost app;
    // Makes the fake host's browser step fail; its error text must reach the page as it is.
    app.failing.insert("browser");
    const Answer answer = open_url(app, Json{{"url", "https://pay.example/page"}});
    EXPECT_EQ(answer.rejected.value_or(""), "Operation not supported");
    EXPECT_TRUE(app.browser_pages.empty());
}

// A missing or null url gets the same text as a wrong scheme, while a number gets "expected a
// string". An address with no host or with a leading space is refused, not repaired.
TEST(OpenerService, AnythingButAWebAddressIsRefusedBeforeTheBrowser) {
    const Json rows[] = {
        Json{{"url", "file:///etc/passwd"}},
        Json{{"url", "javascript:alert(\"gotcha\")"}},
        Json{{"url", "mailto:someone@example.com"}},
        Json{{"url", "steam://run/10"}},
        Json{{"url", "https://"}},
        Json{{"url", " https://pay.example/"}},
        Json{{"url", ""}},
        Json{{"url", nullptr}},
        Json::object(),
    };
    for (const auto& arguments : rows) {
        FakeHost app;
        const Answer answer = open_url(app, arguments);
        EXPECT_EQ(answer.rejected.value_or(""),
                  "invalid args `url` for command `open_url`: expected an http or https address")
            << arguments.dump();
        // The whole host log is checked, not just the browser pages, so a refusal must come before
        // any logged host action.
        EXPECT_TRUE(app.log.empty()) << arguments.dump();
    }
    FakeHost app;
    EXPECT_EQ(open_url(app, Json{{"url", 7}}).rejected.value_or(""),
              "invalid args `url` for command `open_url`: expected a string");
    EXPECT_TRUE(app.log.empty());
}
