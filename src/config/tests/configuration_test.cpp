/*
 * Compares the program's built-in configuration with literal expectations: main window, identity,
 * security switches, build settings and updater. window_settings turns a window into JSON, so the
 * program's window can be compared by name with a JSON text and with a default-constructed one.
 * Further tests cover the parser used on the development address and the raw pixels of the default
 * icon.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "config/configuration.hpp"
#include "config/window_icon.hpp"

using nrv::config::Json;

namespace {

// The main window as the program holds it, every setting in the record's order.
const Json expected_main_window = Json::parse(R"({
  "label": "main", "create": true, "url": "index.html", "userAgent": null, "dragDropEnabled": true,
  "center": true, "x": null, "y": null, "width": 1280.0, "height": 800.0, "minWidth": 960.0, "minHeight": 600.0,
  "maxWidth": null, "maxHeight": null, "preventOverflow": null, "resizable": true, "maximizable": true,
  "minimizable": true, "closable": true, "title": "Норвалис Vud", "fullscreen": false, "focus": true,
  "focusable": true, "transparent": false, "maximized": false, "visible": true, "decorations": true,
  "alwaysOnBottom": false, "alwaysOnTop": false, "visibleOnAllWorkspaces": false, "contentProtected": false,
  "skipTaskbar": false, "windowClassname": null, "theme": null, "titleBarStyle": "Visible",
  "trafficLightPosition": null, "hiddenTitle": false, "acceptFirstMouse": false, "tabbingIdentifier": null,
  "additionalBrowserArgs": null, "shadow": true, "windowEffects": null, "incognito": false, "parent": null,
  "proxyUrl": null, "zoomHotkeysEnabled": false, "browserExtensionsEnabled": false, "useHttpsScheme": false,
  "devtools": null, "backgroundColor": null, "backgroundThrottling": null, "javascriptDisabled": false,
  "allowLinkPreview": true, "disableInputAccessoryView": false, "dataDirectory": null,
  "dataStoreIdentifier": null, "scrollBarStyle": "default", "activityName": null,
  "createdByActivityName": null, "requestedBySceneIdentifier": null, "generalAutofillEnabled": true
})");

} // namespace

TEST(Configuration, MainWindowHoldsEverySettingInOrder) {
    const auto record = nrv::config::configuration();
    ASSERT_EQ(record.windows.size(), 1u);
    const Json settings = nrv::config::window_settings(record.windows[0]);
    EXPECT_EQ(settings.size(), 61u);
    EXPECT_EQ(settings, expected_main_window);
    // The names are compared as two lists as well, so a setting that has moved shows up by name in
    // the failure.
    std::vector<std::string> expected_order, actual_order;
    for (const auto& [name, value] : expected_main_window.items())
        expected_order.push_back(name);
    for (const auto& [name, value] : settings.items())
        actual_order.push_back(name);
    EXPECT_EQ(actual_order, expected_order);
}

// Runs window_settings over the program's window and over a default-constructed WindowConfig, then
// gathers the names whose values differ. A changed default therefore fails here even if the
// program's window stays as it was: a default width of 1280 would drop "width" from the set.
TEST(Configuration, OnlySixWindowSettingsDifferFromTheReadersDefaults) {
    const Json program = nrv::config::window_settings(nrv::config::configuration().windows[0]);
    const Json defaults = nrv::config::window_settings(nrv::config::WindowConfig{});
    std::set<std::string> differing;
    for (const auto& [name, value] : program.items())
        if (defaults.at(name) != value)
            differing.insert(name);
    EXPECT_EQ(differing, (std::set<std::string>{"title", "width", "height", "minWidth", "minHeight", "center"}));
    // Pins the defaults themselves: 800 by 600 against the program's 1280 by 800, and no minimum
    // width against 960.
    EXPECT_EQ(defaults.at("width"), 800.0);
    EXPECT_EQ(defaults.at("height"), 600.0);
    EXPECT_TRUE(defaults.at("minWidth").is_null());
    EXPECT_FALSE(defaults.at("center").get<bool>());
    EXPECT_NE(defaults.at("title"), "Норвалис Vud");
}

TEST(Configuration, IdentitySecuritySwitchesAndBuildSettings) {
    const auto record = nrv::config::configuration();
    EXPECT_EQ(record.product_name, "Norvalis Hub");
    EXPECT_EQ(record.version, "0.1.13");
    EXPECT_EQ(record.identifier, "com.norvalis.desktop");

    // has_value() tells a policy that is not set from one set to an empty text.
    EXPECT_FALSE(record.security.csp.has_value());
    EXPECT_FALSE(record.security.headers.has_value());
    EXPECT_FALSE(record.security.freeze_prototype);
    EXPECT_FALSE(record.security.asset_protocol_enabled);
    EXPECT_TRUE(record.security.asset_protocol_scope.empty());
    EXPECT_EQ(record.security.pattern, "brownfield");
    EXPECT_EQ(record.security.capabilities, std::vector<std::string>{"default"});

    EXPECT_FALSE(record.app.with_global_bridge);
    EXPECT_FALSE(record.app.tray.has_value());

    EXPECT_EQ(record.build.frontend_dist, "../.output/public");
    EXPECT_TRUE(record.build.before_dev_command.empty());
    EXPECT_TRUE(record.build.before_build_command.empty());
    EXPECT_TRUE(record.build.before_bundle_command.empty());
    EXPECT_TRUE(record.build.additional_watch_folders.empty());
    EXPECT_EQ(record.bundle.icon,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                        "icons/icon.icns", "icons/icon.ico"}));
    auto dev_url = nrv::config::parse_url(nrv::config::dev_url_text());
    // The result is dereferenced below, so a failed parse has to stop the test. The port comes
    // back as a number here, unlike the text that parse_page_url keeps.
    ASSERT_TRUE(dev_url);
    EXPECT_EQ(dev_url->scheme, "http");
    EXPECT_EQ(dev_url->host, "localhost");
    EXPECT_EQ(dev_url->port, 3021);
    EXPECT_EQ(dev_url->path, "/");
}

TEST(Configuration, UpdaterSettingsComeFromTheDeployment) {
    const auto record = nrv::config::configuration();
    ASSERT_EQ(record.plugins.size(), 1u);
    const Json& updater = record.plugins.at("updater");
    // Exact sizes: a further setting or a second endpoint for the updater has to be stated here.
    ASSERT_EQ(updater.size(), 2u);
    ASSERT_EQ(updater.at("endpoints").size(), 1u);
    const std::string endpoint = updater.at("endpoints")[0];
    // The endpoint must equal the deployment's own value and also follow from its web domain, so
    // the two settings cannot drift apart unnoticed.
    EXPECT_EQ(endpoint, nrv::config::deployment().update_endpoint);
    EXPECT_EQ(endpoint, "https://" + nrv::config::deployment().web_domain + "/releases/desktop/latest.json");
    EXPECT_EQ(endpoint.find('?'), std::string::npos);
    const std::string pubkey = updater.at("pubkey");
    EXPECT_EQ(pubkey.size(), 152u);
    EXPECT_FALSE(updater.contains("installMode"));

    // The tests' signing key is public: a release must never trust it.
    std::ifstream fixture(NORVALIS_FIXTURES_DIR "/update-signing-key.txt");
    // Guards against passing without a comparison: a fixture that is missing, or that holds no
    // line starting with "PUB=", fails through this check or through seen.
    ASSERT_TRUE(fixture.is_open());
    bool seen = false;
    for (std::string line; std::getline(fixture, line);)
        if (line.rfind("PUB=", 0) == 0) {
            seen = true;
            EXPECT_NE(pubkey, line.substr(4));
        }
    EXPECT_TRUE(seen);
}

TEST(ParseUrl, AcceptsAbsoluteAddressesAndRefusesBrokenOnes) {
    EXPECT_TRUE(nrv::config::parse_url("https://norvalis.ru/releases/desktop/latest.json"));
    // Refused in turn: empty text, no "//" after the colon, no host, a port above 65535, a port
    // that is not a number, and no scheme.
    for (const char* broken : {"", "localhost:3021", "http://", "http://host:99999/", "http://host:port/", "://x"})
        EXPECT_FALSE(nrv::config::parse_url(broken)) << broken;
}

TEST(DefaultWindowIcon, IsTheLogoMarkAsRawRgba) {
    const auto& icon = nrv::config::default_window_icon;
    // 32 by 32 pixels of four bytes make 4096. The size is asserted before a pixel is read: the
    // last one, (31, 31), starts at (31 * 32 + 31) * 4 = 4092 and ends at 4095, the last valid
    // index.
    ASSERT_EQ(icon.size(), 4096u);
    // Pixels are stored row by row, so y is multiplied by the width: (16, 12) starts at (12 * 32 +
    // 16) * 4 = 1600.
    auto pixel = [&](int x, int y) {
        const int at = (y * 32 + x) * 4;
        return std::array<int, 4>{icon[at], icon[at + 1], icon[at + 2], icon[at + 3]};
    };
    EXPECT_EQ(pixel(0, 0)[3], 0) << "transparent corner";
    EXPECT_EQ(pixel(31, 31)[3], 0);
    EXPECT_EQ(pixel(16, 12), (std::array<int, 4>{0xF9, 0x73, 0x16, 0xFF})) << "orange cross at the centre";
    EXPECT_EQ(pixel(12, 8), (std::array<int, 4>{0xFF, 0xFF, 0xFF, 0xFF})) << "white disc";
    EXPECT_EQ(pixel(16, 2), (std::array<int, 4>{0x7C, 0x3A, 0xED, 0xFF})) << "purple pin head";
    EXPECT_EQ(pixel(16, 28), (std::array<int, 4>{0x7C, 0x3A, 0xED, 0xFF})) << "purple point";
}
