#pragma once
// The origin the main window's pages are served under. Page serving, the
// window's navigation rules and bridge admission all read it from here.
#include <string_view>

#include "config/url_pattern.hpp"

namespace nrv::config {

inline constexpr std::string_view local_scheme = "norvalis";
inline constexpr std::string_view local_host = "hub.localhost";
inline constexpr std::string_view local_origin = "norvalis://hub.localhost";

// Exactly the local origin's scheme and host; any port or path. An http or
// https page on the same host is not local.
bool is_local_page(const UrlParts& page);
bool is_local_page(std::string_view url);

} // namespace nrv::config
