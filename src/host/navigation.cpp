#include "host/navigation.hpp"

#include "config/local_origin.hpp"

namespace nrv::host {

NavigationRules::NavigationRules(const std::vector<std::string>& window_pages,
                                 const config::RuntimeAuthority& authority)
    : m_authority(&authority) {
    for (const auto& text : window_pages)
        if (auto pattern = config::compile_url_pattern(text))
            m_window_pages.push_back(std::move(*pattern));
}

FailedLoad judge_failed_load(Destination destination, LoadError error) {
    if (destination == Destination::Window)
        return {};
    return {true, destination == Destination::DefaultBrowser && error == LoadError::Other};
}

PageVerdict NavigationRules::judge_page(std::string_view url) const {
    PageVerdict verdict;
    verdict.origin = bridge::classify(url);
    const auto& parts = verdict.origin.page;
    if (!parts)
        return verdict;
    verdict.bridge = bridge::page_known(*m_authority, verdict.origin);
    // http and https only: never file:, javascript:, data: or a custom scheme.
    const bool web = (parts->protocol == "http" || parts->protocol == "https") && !parts->hostname.empty();
    verdict.new_window = web ? Destination::DefaultBrowser : Destination::Nowhere;
    verdict.navigation = verdict.new_window;
    // The main window never opens a second web view: a page of its own that
    // the web client asks for in a new window opens in the main window.
    if (verdict.origin.local) {
        verdict.navigation = Destination::Window;
        verdict.new_window = Destination::Window;
        return verdict;
    }
    for (const auto& pattern : m_window_pages)
        if (config::matches(pattern, *parts)) {
            verdict.navigation = Destination::Window;
            break;
        }
    return verdict;
}

} // namespace nrv::host
