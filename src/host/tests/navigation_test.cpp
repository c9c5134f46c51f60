#include <gtest/gtest.h>

#include "config/configuration.hpp"
#include "host/navigation.hpp"

namespace nrv::host {
namespace {

const NavigationRules rules({"https://norvalis.ru/*", "https://*.norvalis.ru/*", "http://127.0.0.1:8765/*"});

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
        EXPECT_EQ(rules.navigation(row.url), row.top_level) << row.url;
}

TEST(Navigation, NewWindowsNeverOpenInTheShell) {
    struct Row {
        const char* url;
        Destination destination;
    } rows[] = {
        {"https://pay.example/checkout", Destination::DefaultBrowser},
        {"https://norvalis.ru/about", Destination::DefaultBrowser},
        {"http://example.com/", Destination::DefaultBrowser},
        {"norvalis://hub.localhost/", Destination::Nowhere},
        {"javascript:alert(1)", Destination::Nowhere},
        {"file:///etc/passwd", Destination::Nowhere},
        {"about:blank", Destination::Nowhere},
    };
    for (const auto& row : rows)
        EXPECT_EQ(rules.new_window(row.url), row.destination) << row.url;
}

TEST(Navigation, TheDeploymentsWindowPagesAllCompile) {
    for (const auto& text : config::deployment().window_pages)
        EXPECT_TRUE(config::compile_url_pattern(text)) << text;
    EXPECT_FALSE(config::deployment().window_pages.empty());
}

} // namespace
} // namespace nrv::host
