#pragma once
// Where an address the main window is asked to open may go: the window
// shows only its own pages and the pages a deployment lists for it; every
// other web address opens in the user's default browser, and anything that
// is not a web address opens nowhere. The same verdict says whether the
// bridge may run on the page.
#include <string_view>
#include <vector>

#include "bridge/admission.hpp"
#include "config/authority.hpp"
#include "config/url_pattern.hpp"

namespace nrv::host {

enum class Destination { Window, DefaultBrowser, Nowhere };

// One address judged once: the transport keeps the verdict of the page that
// committed and every handler reads it from there.
struct PageVerdict {
    // As a top-level navigation of the main window.
    Destination navigation = Destination::Nowhere;
    // As a request for a new window (window.open, a link with target
    // "_blank"): Window means the main window loads it instead.
    Destination new_window = Destination::Nowhere;
    // The access list knows the page: it gets the bridge's scripts and key.
    bool bridge = false;
    // Local, or remote with its parsed address, for admission.
    bridge::CallOrigin origin;
};

// Why a load of the main frame ended before it showed anything.
enum class LoadError {
    // Replaced by another navigation, or stopped.
    Cancelled,
    // Refused at its response: the shell has decided its address already.
    Interrupted,
    // The network's or the server's: no such name, no connection, a bad certificate.
    Other,
};

struct FailedLoad {
    // No error page: the window keeps the page it had, with its bridge.
    bool keep_page = false;
    bool to_browser = false;
};

// A main-frame load that failed before its commit, by the verdict on its
// address. Only the window's own pages get the toolkit's error page; any
// other address leaves the page as it was, and a web address the network
// failed goes to the default browser, which tells the user in its own words.
FailedLoad judge_failed_load(Destination destination, LoadError error);

class NavigationRules {
public:
    // Patterns that do not compile are left out (the deployment's are checked
    // by a test). The authority outlives the rules.
    NavigationRules(const std::vector<std::string>& window_pages, const config::RuntimeAuthority& authority);

    PageVerdict judge_page(std::string_view url) const;

private:
    std::vector<config::UrlPattern> m_window_pages;
    const config::RuntimeAuthority* m_authority;
};

} // namespace nrv::host
