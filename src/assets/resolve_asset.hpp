#pragma once
// Page serving under the local origin: every request is answered from the
// embedded table, and a path that names no file gets the HTML shell, so that a
// reload on a deep route boots the web client.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_provider.hpp"

namespace nrv::assets {

struct ResolvedAsset {
    bool found = false;
    std::string request_path; // decoded, without its leading "/"
    std::string key;          // the key that answered
    std::string content_type;
    std::vector<std::uint8_t> bytes;
};

// Percent-decodes (malformed escapes stay) and reads the bytes as UTF-8 with
// invalid sequences replaced by U+FFFD.
std::string percent_decode_lossy(std::string_view path);

// "/" and "\" separate segments; empty and "." segments drop; ".." stays.
std::string asset_key(std::string_view request_path);

ResolvedAsset resolve_asset(const AssetProvider& provider, std::string_view path);

struct Answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

// The path of a URL under the origin: cut at "?" or "#", the origin removed.
std::string request_path_of(std::string_view url, std::string_view origin);

Answer answer_request(const AssetProvider& provider, std::string_view url, std::string_view origin);

} // namespace nrv::assets
