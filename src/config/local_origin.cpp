/*
 * Compares a page's scheme and host with the local origin; an address that cannot be parsed is not
 * local.
 */
#include "config/local_origin.hpp"

namespace nrv::config {

bool is_local_page(const UrlParts& page) { return page.protocol == local_scheme && page.hostname == local_host; }

bool is_local_page(std::string_view url) {
    auto parts = parse_page_url(url);
    return parts && is_local_page(*parts);
}

} // namespace nrv::config
