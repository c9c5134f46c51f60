#pragma once
// Where an address the main window is asked to open may go: the window
// shows only its own pages and the pages a deployment lists for it; every
// other web address opens in the user's default browser, and anything that
// is not a web address opens nowhere.
#include <string_view>
#include <vector>

#include "config/url_pattern.hpp"

namespace nrv::host {

enum class Destination { Window, DefaultBrowser, Nowhere };

class NavigationRules {
public:
    // Patterns that do not compile are left out (the deployment's are checked by a test).
    explicit NavigationRules(const std::vector<std::string>& window_pages);

    // A top-level navigation of the main window.
    Destination navigation(std::string_view url) const;
    // A request for a new window (window.open, a link with target "_blank"):
    // the main window never opens a second web view.
    Destination new_window(std::string_view url) const;

private:
    std::vector<config::UrlPattern> m_window_pages;
};

// http and https only: never file:, javascript:, data: or a custom scheme.
bool opens_in_browser(std::string_view url);

} // namespace nrv::host
