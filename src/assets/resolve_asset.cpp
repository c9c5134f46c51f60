/*
 * Turns a URL into an HTTP-like answer from the asset table. answer_request strips the query,
 * fragment and origin with request_path_of, then resolve_asset decodes the path, builds a key and
 * tries a fixed list of candidates until the provider returns bytes. Nothing is kept between
 * calls. A miss or an undecodable entry moves on to the next candidate, so status 500 appears only
 * when the final "/index.html" fails too.
 */
#include "assets/resolve_asset.hpp"

#include "assets/content_type.hpp"
#include "core/utf8.hpp"

namespace nrv::assets {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string percent_decode_lossy(std::string_view path) {
    std::string bytes;
    bytes.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Both digits must lie inside the path, so a final "%4" is copied as it stands. "%2F"
        // gives 2 * 16 + 15 = 47, which is "/".
        if (path[i] == '%' && i + 2 < path.size()) {
            int high = hex_value(path[i + 1]);
            int low = hex_value(path[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        bytes += path[i];
    }
    // Runs once over the whole result, because one character may span several escapes, as in
    // "%D0%9D".
    return utf8_lossy(bytes);
}

std::string asset_key(std::string_view request_path) {
    std::string key;
    std::size_t start = 0;
    // The bound is inclusive so that an empty path makes one round; after the last segment start
    // becomes size + 1 and ends the loop.
    while (start <= request_path.size()) {
        std::size_t end = request_path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = request_path.size();
        std::string_view segment = request_path.substr(start, end - start);
        if (!segment.empty() && segment != ".") {
            key += '/';
            key += segment;
        }
        start = end + 1;
    }
    return key.empty() ? "/" : key;
}

ResolvedAsset resolve_asset(const AssetProvider& provider, std::string_view raw_path) {
    std::string_view path = raw_path;
    if (path.ends_with('/'))
        path.remove_suffix(1);
    std::string decoded = percent_decode_lossy(path);
    if (decoded.empty())
        decoded = "index.html";
    else if (decoded.front() == '/')
        decoded.erase(0, 1);

    ResolvedAsset resolved;
    resolved.request_path = decoded;
    const std::string key = asset_key(decoded);
    // The order is the precedence: "about" tries "/about", "/about.html", "/about/index.html",
    // then the shell.
    const std::string candidates[] = {key, key + ".html", key + "/index.html", "/index.html"};
    for (const std::string& candidate : candidates) {
        auto bytes = provider.get(candidate);
        if (!bytes)
            continue;
        resolved.found = true;
        resolved.key = candidate;
        if (candidate.ends_with(".html")) {
            // HTML is made valid UTF-8 before its type is sniffed, so the type is judged on the
            // bytes that are served.
            std::string text = utf8_lossy({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
            bytes->assign(text.begin(), text.end());
        }
        resolved.content_type = content_type_for(*bytes, decoded);
        resolved.bytes = std::move(*bytes);
        return resolved;
    }
    return resolved;
}

std::string request_path_of(std::string_view url, std::string_view origin) {
    // The cut comes first, so an origin inside a query is never considered.
    std::size_t cut = url.find_first_of("?#");
    if (cut != std::string_view::npos)
        url = url.substr(0, cut);
    if (url.starts_with(origin))
        url.remove_prefix(origin.size());
    return std::string(url);
}

Answer answer_request(const AssetProvider& provider, std::string_view url, std::string_view origin) {
    ResolvedAsset resolved = resolve_asset(provider, request_path_of(url, origin));
    Answer answer;
    if (resolved.found) {
        answer.status = 200;
        answer.headers = {{"Access-Control-Allow-Origin", std::string(origin)},
                          {"Content-Type", resolved.content_type}};
        answer.body = std::move(resolved.bytes);
    } else {
        answer.status = 500;
        answer.headers = {{"Access-Control-Allow-Origin", std::string(origin)}, {"Content-Type", "text/plain"}};
        std::string text = "asset not found: " + resolved.request_path;
        answer.body.assign(text.begin(), text.end());
    }
    return answer;
}

} // namespace nrv::assets
