/*
 * Builds a window's address on the local origin: "index.html", "/" and an empty setting all give
 * its root.
 */
#include "config/local_origin.hpp"
#include "host/host.hpp"

namespace nrv::host {

std::string window_page_url(const std::string& configured_url) {
    std::string path = configured_url == "index.html" ? "" : configured_url;
    if (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    return std::string(config::local_origin) + "/" + path;
}

} // namespace nrv::host
