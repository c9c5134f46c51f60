#include "host/navigation.hpp"

#include "bridge/service.hpp"

namespace nrv::host {

NavigationRules::NavigationRules(const std::vector<std::string>& window_pages) {
    for (const auto& text : window_pages)
        if (auto pattern = config::compile_url_pattern(text))
            m_window_pages.push_back(std::move(*pattern));
}

bool opens_in_browser(std::string_view url) {
    auto parts = config::parse_page_url(url);
    return parts && (parts->protocol == "http" || parts->protocol == "https") && !parts->hostname.empty();
}

Destination NavigationRules::navigation(std::string_view url) const {
    auto parts = config::parse_page_url(url);
    if (!parts)
        return Destination::Nowhere;
    if (parts->protocol == bridge::local_scheme && parts->hostname == bridge::local_host)
        return Destination::Window;
    for (const auto& pattern : m_window_pages)
        if (config::matches(pattern, *parts))
            return Destination::Window;
    return new_window(url);
}

Destination NavigationRules::new_window(std::string_view url) const {
    return opens_in_browser(url) ? Destination::DefaultBrowser : Destination::Nowhere;
}

} // namespace nrv::host
