#pragma once
// The configuration compiled into the executable. The program reads no
// settings file; everything here is constant for the whole run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/semver.hpp"

namespace nrv::config {

using Json = nlohmann::ordered_json;

inline constexpr const char* main_window_label = "main";

enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class ScrollBarStyle { Default, FluentOverlay };
enum class Theme { Light, Dark };

// One window to create. Member defaults are the reader's defaults, so that a
// WindowConfig{} is what a settings file without any window setting gives.
struct WindowConfig {
    std::string label = "main";
    bool create = true;
    std::string url = "index.html";
    std::optional<std::string> user_agent;
    bool drag_drop_enabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    double width = 800;
    double height = 600;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<bool> prevent_overflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title = default_title;
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool always_on_bottom = false;
    bool always_on_top = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;
    std::optional<std::string> window_classname;
    std::optional<Theme> theme;
    TitleBarStyle title_bar_style = TitleBarStyle::Visible;
    std::optional<std::pair<double, double>> traffic_light_position;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    std::optional<std::string> additional_browser_args;
    bool shadow = true;
    std::optional<Json> window_effects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<std::string> proxy_url;
    bool zoom_hotkeys_enabled = false;
    bool browser_extensions_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    std::optional<std::string> background_color;
    std::optional<std::string> background_throttling;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
    bool disable_input_accessory_view = false;
    std::optional<std::string> data_directory;
    std::optional<std::string> data_store_identifier;
    ScrollBarStyle scroll_bar_style = ScrollBarStyle::Default;
    std::optional<std::string> activity_name;
    std::optional<std::string> created_by_activity_name;
    std::optional<std::string> requested_by_scene_identifier;
    bool general_autofill_enabled = true;

    // The reader's title when none is given: it names the web-view host.
    static constexpr const char* default_title = "Norvalis Shell";

    bool operator==(const WindowConfig&) const = default;
};

// The 61 window settings in the record's order, under their setting names;
// unset settings are null.
Json window_settings(const WindowConfig& window);

struct SecurityConfig {
    std::optional<std::string> csp;
    std::optional<std::map<std::string, std::string>> headers;
    bool freeze_prototype = false;
    bool asset_protocol_enabled = false;
    std::vector<std::string> asset_protocol_scope;
    std::string pattern = "brownfield";
    std::vector<std::string> capabilities;

    bool operator==(const SecurityConfig&) const = default;
};

struct AppSwitches {
    bool with_global_bridge = false;
    std::optional<Json> tray;
    bool macos_private_api = false;
    bool enable_gtk_app_id = false;

    bool operator==(const AppSwitches&) const = default;
};

struct Url {
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;
    std::string path;

    bool operator==(const Url&) const = default;
};

// Parses an absolute "scheme://host[:port][/path]" address.
std::optional<Url> parse_url(const std::string& text);

struct BuildConfig {
    Url dev_url;
    std::string frontend_dist;
    std::vector<std::string> before_dev_command;
    std::vector<std::string> before_build_command;
    std::vector<std::string> before_bundle_command;
    std::vector<std::string> additional_watch_folders;

    bool operator==(const BuildConfig&) const = default;
};

struct BundleConfig {
    std::vector<std::string> icon;

    bool operator==(const BundleConfig&) const = default;
};

struct Configuration {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowConfig> windows;
    SecurityConfig security;
    AppSwitches app;
    std::map<std::string, Json> plugins;
    BuildConfig build;
    BundleConfig bundle;

    bool operator==(const Configuration&) const = default;
};

struct PackageInfo {
    std::string name;
    SemVer version;
    std::string authors;
    std::string description;
    std::string crate_name;

    bool operator==(const PackageInfo&) const = default;
};

// Settings of the deployment (config/deployment.json, or the file given to the build).
struct Deployment {
    std::string web_domain;
    std::string update_endpoint;
    std::string update_pubkey;
    // Page-address patterns the main window may show besides the local
    // origin (the sign-on provider's pages); every other address goes to
    // the default browser.
    std::vector<std::string> window_pages;
};
const Deployment& deployment();

// What a test build changes of the compiled-in settings. Each executable
// fills it from its own compile definitions (shell/run.cpp); a release build
// leaves every field empty.
struct BuildVariant {
    std::optional<std::string> version_text;    // a fault build breaks it
    std::optional<std::string> update_endpoint; // a loopback release server, or one without https
    std::optional<std::string> update_pubkey;   // the tests' signing key
    // Page-address patterns the main window shows besides the deployment's.
    std::vector<std::string> window_pages;
};

// The compiled-in record. The two parses (development-server address,
// version) are fatal for the context build, so they happen in the builder.
Configuration configuration(const BuildVariant& variant = {});

// The raw texts the builder parses.
const char* version_text();
const char* dev_url_text();

} // namespace nrv::config
