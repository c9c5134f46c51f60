#include <gtest/gtest.h>

#include "config/access_list_build.hpp"
#include "config/configuration.hpp"
#include "config/deployment_settings.hpp"
#include "host/navigation.hpp"

namespace nrv::host {
namespace {

const config::RuntimeAuthority authority = config::build_runtime_authority();
const NavigationRules rules({"https://norvalis.ru/*", "https://*.norvalis.ru/*", "http://127.0.0.1:8765/*"}, authority);

TEST(Navigation, TheWindowShowsItsOwnPagesAndTheListedOnes) {
    struct Row {
        const char* url;
        Destination top_level;
    } rows[] = {
        {"norvalis://hub.localhost/", Destination::Window},
        {"norvalis://hub.localhost/games/12?tab=a#top", Destination::Window},
        {"https://norvalis.ru/", Destination::Window},
        {"https://profile.norvalis.ru/authorize?x=1", Destination::Window},
        {"http://127.0.0.1:8765/authorize", Destination::Window},
        // Everything else on the web goes to the default browser ...
        {"http://norvalis.ru/", Destination::DefaultBrowser},
        {"https://norvalis.ru:8443/", Destination::DefaultBrowser},
        {"https://.norvalis.ru/", Destination::Nowhere},
        {"https://evilnorvalis.ru/", Destination::DefaultBrowser},
        {"http://127.0.0.1:8766/", Destination::DefaultBrowser},
        {"https://pay.example/checkout", Destination::DefaultBrowser},
        {"norvalis://other.localhost/", Destination::Nowhere},
        // ... and what is not on the web nowhere.
        {"file:///etc/passwd", Destination::Nowhere},
        {"javascript:alert(1)", Destination::Nowhere},
        {"data:text/html,<p>x</p>", Destination::Nowhere},
        {"about:blank", Destination::Nowhere},
        {"steam://run/1", Destination::Nowhere},
        {"", Destination::Nowhere},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rules.judge_page(row.url).navigation, row.top_level) << row.url;
}

// No second web view: the window's own pages load in the main window.
TEST(Navigation, NewWindowsOpenOwnPagesInTheMainWindowAndNothingElse) {
    struct Row {
        const char* url;
        Destination destination;
    } rows[] = {
        {"https://pay.example/checkout", Destination::DefaultBrowser},
        {"https://norvalis.ru/about", Destination::DefaultBrowser},
        {"http://example.com/", Destination::DefaultBrowser},
        {"norvalis://hub.localhost/", Destination::Window},
        {"norvalis://hub.localhost/gamers/%D0%9D%D0%B8%D0%BA?tab=games", Destination::Window},
        {"norvalis://hub.localhost/subscription/support-us", Destination::Window},
        // A window page is not an own page: it opens in the browser.
        {"https://profile.norvalis.ru/authorize", Destination::DefaultBrowser},
        {"norvalis://other.localhost/", Destination::Nowhere},
        {"javascript:alert(1)", Destination::Nowhere},
        {"file:///etc/passwd", Destination::Nowhere},
        {"about:blank", Destination::Nowhere},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rules.judge_page(row.url).new_window, row.destination) << row.url;
}

// The same verdict carries what the bridge reads: whether the page gets it,
// and the call origin admission matches against.
TEST(Navigation, TheVerdictSaysWhetherTheBridgeRuns) {
    const std::string domain = NORVALIS_DEPLOYMENT_WEB_DOMAIN;
    struct Row {
        std::string url;
        bool bridge;
        bool local;
    } rows[] = {
        {"norvalis://hub.localhost/", true, true},
        {"norvalis://hub.localhost:8080/games/1", true, true},
        {"https://" + domain + "/news", true, false},
        {"https://profile." + domain + "/authorize", true, false},
        // Shown in the window in test builds, but no bridge.
        {"http://127.0.0.1:8765/authorize", false, false},
        {"http://" + domain + "/", false, false},
        {"http://hub.localhost/", false, false},
        {"norvalis://other.localhost/", false, false},
        {"https://example.com/", false, false},
        {"about:blank", false, false},
        {"", false, false},
    };
    for (const auto& row : rows) {
        const PageVerdict verdict = rules.judge_page(row.url);
        EXPECT_EQ(verdict.bridge, row.bridge) << row.url;
        EXPECT_EQ(verdict.origin.local, row.local) << row.url;
    }
}

// A script's or a redirect's load of an address that is not the window's
// is judged once the toolkit knows it is the main frame's: at its response,
// or here, when it fails first.
TEST(Navigation, AFailedLoadOfAnOutsideAddressKeepsThePage) {
    struct Row {
        const char* url;
        LoadError error;
        bool keep_page;
        bool to_browser;
    } rows[] = {
        // No such name: the browser tells the user, the window stays.
        {"https://outside.example/x", LoadError::Other, true, true},
        {"http://localhost:1/", LoadError::Other, true, true},
        // Already handed over at its response, or given up for another page.
        {"https://outside.example/x", LoadError::Interrupted, true, false},
        {"https://outside.example/x", LoadError::Cancelled, true, false},
        // Not on the web: nowhere, and still no error page.
        {"steam://run/1", LoadError::Other, true, false},
        {"file:///etc/passwd", LoadError::Other, true, false},
        // The window's own and listed pages fail as the toolkit shows it.
        {"https://profile.norvalis.ru/authorize", LoadError::Other, false, false},
        {"http://127.0.0.1:8765/authorize", LoadError::Cancelled, false, false},
        {"norvalis://hub.localhost/games/1", LoadError::Other, false, false},
    };
    for (const auto& row : rows) {
        const FailedLoad failed = judge_failed_load(rules.judge_page(row.url).navigation, row.error);
        EXPECT_EQ(failed.keep_page, row.keep_page) << row.url;
        EXPECT_EQ(failed.to_browser, row.to_browser) << row.url;
    }
}

TEST(Navigation, TheDeploymentsWindowPagesAllCompile) {
    for (const auto& text : config::deployment().window_pages)
        EXPECT_TRUE(config::compile_url_pattern(text)) << text;
    EXPECT_FALSE(config::deployment().window_pages.empty());
}

} // namespace
} // namespace nrv::host
