/*
 * Assembles the compiled-in configuration record, renders a window's settings as JSON and splits
 * absolute addresses into their parts. The record starts from the member defaults, and a build
 * variant may replace the version and the updater's endpoint and key, which otherwise come from
 * version_text and deployment. The development address is left unparsed and the version unchecked,
 * so the record is complete only after buildApplicationContext has handled both.
 */
#include "config/configuration.hpp"

#include <charconv>

#include "config/deployment_settings.hpp"

namespace nrv::config {
namespace {

// Writes an empty optional as null instead of dropping the key, so the output has the same keys
// for every window.
template <typename T>
Json optional_json(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

const char* title_bar_style_name(TitleBarStyle style) {
    switch (style) {
    case TitleBarStyle::Visible:
        return "Visible";
    case TitleBarStyle::Transparent:
        return "Transparent";
    case TitleBarStyle::Overlay:
        return "Overlay";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new style lacks a case.
    return "Visible";
}

} // namespace

Json window_settings(const WindowConfig& w) {
    // The ordered JSON type keeps keys in insertion order, so moving an assignment below changes
    // the order of the output.
    Json out = Json::object();
    out["label"] = w.label;
    out["create"] = w.create;
    out["url"] = w.url;
    out["userAgent"] = optional_json(w.user_agent);
    out["dragDropEnabled"] = w.drag_drop_enabled;
    out["center"] = w.center;
    out["x"] = optional_json(w.x);
    out["y"] = optional_json(w.y);
    out["width"] = w.width;
    out["height"] = w.height;
    out["minWidth"] = optional_json(w.min_width);
    out["minHeight"] = optional_json(w.min_height);
    out["maxWidth"] = optional_json(w.max_width);
    out["maxHeight"] = optional_json(w.max_height);
    out["preventOverflow"] = optional_json(w.prevent_overflow);
    out["resizable"] = w.resizable;
    out["maximizable"] = w.maximizable;
    out["minimizable"] = w.minimizable;
    out["closable"] = w.closable;
    out["title"] = w.title;
    out["fullscreen"] = w.fullscreen;
    out["focus"] = w.focus;
    out["focusable"] = w.focusable;
    out["transparent"] = w.transparent;
    out["maximized"] = w.maximized;
    out["visible"] = w.visible;
    out["decorations"] = w.decorations;
    out["alwaysOnBottom"] = w.always_on_bottom;
    out["alwaysOnTop"] = w.always_on_top;
    out["visibleOnAllWorkspaces"] = w.visible_on_all_workspaces;
    out["contentProtected"] = w.content_protected;
    out["skipTaskbar"] = w.skip_taskbar;
    out["windowClassname"] = optional_json(w.window_classname);
    // The enum is turned into its name by hand, since the JSON library would write it as a number.
    out["theme"] = w.theme ? Json(*w.theme == Theme::Dark ? "Dark" : "Light") : Json(nullptr);
    out["titleBarStyle"] = title_bar_style_name(w.title_bar_style);
    // The pair becomes a two-element array, first value then second.
    out["trafficLightPosition"] = w.traffic_light_position
                                      ? Json::array({w.traffic_light_position->first, w.traffic_light_position->second})
                                      : Json(nullptr);
    out["hiddenTitle"] = w.hidden_title;
    out["acceptFirstMouse"] = w.accept_first_mouse;
    out["tabbingIdentifier"] = optional_json(w.tabbing_identifier);
    out["additionalBrowserArgs"] = optional_json(w.additional_browser_args);
    out["shadow"] = w.shadow;
    out["windowEffects"] = w.window_effects ? *w.window_effects : Json(nullptr);
    out["incognito"] = w.incognito;
    out["parent"] = optional_json(w.parent);
    out["proxyUrl"] = optional_json(w.proxy_url);
    out["zoomHotkeysEnabled"] = w.zoom_hotkeys_enabled;
    out["browserExtensionsEnabled"] = w.browser_extensions_enabled;
    out["useHttpsScheme"] = w.use_https_scheme;
    out["devtools"] = optional_json(w.devtools);
    out["backgroundColor"] = optional_json(w.background_color);
    out["backgroundThrottling"] = optional_json(w.background_throttling);
    out["javascriptDisabled"] = w.javascript_disabled;
    out["allowLinkPreview"] = w.allow_link_preview;
    out["disableInputAccessoryView"] = w.disable_input_accessory_view;
    out["dataDirectory"] = optional_json(w.data_directory);
    out["dataStoreIdentifier"] = optional_json(w.data_store_identifier);
    out["scrollBarStyle"] = w.scroll_bar_style == ScrollBarStyle::Default ? "default" : "fluentOverlay";
    out["activityName"] = optional_json(w.activity_name);
    out["createdByActivityName"] = optional_json(w.created_by_activity_name);
    out["requestedBySceneIdentifier"] = optional_json(w.requested_by_scene_identifier);
    out["generalAutofillEnabled"] = w.general_autofill_enabled;
    return out;
}

std::optional<Url> parse_url(const std::string& text) {
    std::size_t colon = text.find("://");
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    Url url;
    url.scheme = text.substr(0, colon);
    for (char c : url.scheme)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return std::nullopt;
    std::string rest = text.substr(colon + 3);
    std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    // Without a slash the authority is the whole rest and the path becomes "/", so a parsed path
    // is never empty.
    url.path = slash == std::string::npos ? "/" : rest.substr(slash);
    std::size_t port_colon = authority.rfind(':');
    if (port_colon != std::string::npos) {
        std::string port_text = authority.substr(port_colon + 1);
        unsigned value = 0;
        auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
        // The whole text after the colon must be a number: from_chars stops at the first other
        // character, so "80a" fails the end check. 65535 passes, 65536 does not, and neither does
        // a bare colon.
        if (port_text.empty() || error != std::errc{} || end != port_text.data() + port_text.size() || value > 65535)
            return std::nullopt;
        url.port = static_cast<std::uint16_t>(value);
        authority.resize(port_colon);
    }
    // Runs after the port is cut off, so ":80" alone counts as an empty host. Refusing "@" rules
    // out user names, and refusing "?" and "#" rules out a query or fragment directly after the
    // host.
    if (authority.empty() || authority.find_first_of(" @?#") != std::string::npos)
        return std::nullopt;
    url.host = authority;
    return url;
}

const Deployment& deployment() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The values are matched to the Deployment members by position, so their order must follow the
    // struct. The inner braces let the last macro list several patterns.
    static const Deployment settings{
        NORVALIS_DEPLOYMENT_WEB_DOMAIN,
        NORVALIS_DEPLOYMENT_UPDATE_ENDPOINT,
        NORVALIS_DEPLOYMENT_UPDATE_PUBKEY,
        {NORVALIS_DEPLOYMENT_WINDOW_PAGES},
    };
    return settings;
}

const char* version_text() { return "0.1.13"; }
// Has to stay acceptable to parse_url, or buildApplicationContext throws at each start.
const char* dev_url_text() { return "http://localhost:3021/"; }

// Takes no notice of variant.window_pages; buildApplicationContext adds those to the context
// itself.
Configuration configuration(const BuildVariant& variant) {
    Configuration record;
    record.product_name = "Norvalis Hub";
    record.version = variant.version_text.value_or(version_text());
    record.identifier = "com.norvalis.desktop";

    // Only what differs from the defaults is set, so the label stays "main" and the window opens
    // at 1280 by 800 and has a minimum of 960 by 600.
    WindowConfig main;
    main.title = "Норвалис Vud";
    main.width = 1280;
    main.height = 800;
    main.min_width = 960;
    main.min_height = 600;
    main.center = true;
    record.windows.push_back(main);

    record.security.capabilities = {"default"};

    // Pairs that start with a string make this an object. The explicit array keeps "endpoints" a
    // list although it holds one address.
    record.plugins["updater"] = Json{
        {"endpoints", Json::array({variant.update_endpoint.value_or(deployment().update_endpoint)})},
        {"pubkey", variant.update_pubkey.value_or(deployment().update_pubkey)},
    };

    record.build.frontend_dist = "../.output/public";
    record.bundle.icon = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                          "icons/icon.ico"};
    return record;
}

} // namespace nrv::config
