/*
 * Reads page addresses and decides whether they fit a pattern; it also matches labels against
 * globs. parse_page_url and compile_url_pattern share read_scheme, split_rest and normal_port, so
 * scheme and port are normalised alike on both sides before matches() compares eight components
 * through wildcard_match. Text that cannot be read gives an empty optional, and an address that
 * does not parse matches no pattern. Globs go a separate way: compile_glob checks the text once,
 * and fnmatch does the matching.
 */
#include "config/url_pattern.hpp"

#include <fnmatch.h>

#include <algorithm>
#include <cstdint>

namespace nrv::config {
namespace {

// For these schemes a backslash counts as a slash, the host may not be empty and is lowercased,
// and an empty path becomes "/".
constexpr std::string_view special_schemes[] = {"http", "https", "ws", "wss", "ftp", "file"};

bool is_special(std::string_view scheme) {
    return std::find(std::begin(special_schemes), std::end(special_schemes), scheme) != std::end(special_schemes);
}

// Empty where no default is listed. normal_port compares the result with a number's text, which is
// never empty, so such a scheme keeps its port.
std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws")
        return "80";
    if (scheme == "https" || scheme == "wss")
        return "443";
    if (scheme == "ftp")
        return "21";
    return {};
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::optional<std::string> read_scheme(std::string_view text, std::size_t& at) {
    if (text.empty() || !is_alpha(text[0]))
        return std::nullopt;
    std::size_t i = 1;
    while (i < text.size() &&
           (is_alpha(text[i]) || is_digit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    if (i >= text.size() || text[i] != ':')
        return std::nullopt;
    at = i + 1;
    return lowered(text.substr(0, i));
}

bool host_char(char c) { return is_alpha(c) || is_digit(c) || c == '-' || c == '.' || c == '_'; }

bool valid_host(std::string_view host, bool special) {
    if (host.empty())
        return !special;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']')
            return false;
        return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
            return is_digit(c) || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.';
        });
    }
    // Every label holds something: ".norvalis.ru" is no subdomain of norvalis.ru.
    if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string_view::npos)
        return false;
    return std::all_of(host.begin(), host.end(), host_char);
}

// Normalises a port text: digits only, at most 65535, the default dropped.
std::optional<std::string> normal_port(std::string_view port, std::string_view scheme) {
    if (port.empty())
        return std::string();
    // The length limit comes before the sum: five digits reach 99999 at most, which fits 32 bits,
    // and the range check then refuses values above 65535. Leading zeros vanish in to_string, so
    // "0443" becomes "443" and, for https, empty.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), is_digit))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : port)
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535)
        return std::nullopt;
    std::string text = std::to_string(value);
    return text == default_port(scheme) ? std::string() : text;
}

// Holds views into the caller's text, which must outlive it.
struct Split {
    std::string_view authority, path, search, hash;
    bool has_search = false, has_hash = false;
};

// Splits what follows "scheme://" into authority, path, search and hash.
Split split_rest(std::string_view rest, bool special) {
    Split parts;
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#' &&
           !(special && rest[end] == '\\'))
        ++end;
    parts.authority = rest.substr(0, end);
    rest.remove_prefix(end);
    // The hash is cut off before "?" is sought, because a "?" after "#" belongs to the hash:
    // "/a#b?c" has the hash "b?c" and no search.
    std::size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        parts.hash = rest.substr(hash + 1);
        parts.has_hash = true;
        rest = rest.substr(0, hash);
    }
    std::size_t query = rest.find('?');
    if (query != std::string_view::npos) {
        parts.search = rest.substr(query + 1);
        parts.has_search = true;
        rest = rest.substr(0, query);
    }
    parts.path = rest;
    return parts;
}

} // namespace

std::optional<UrlParts> parse_page_url(std::string_view text) {
    // Unsigned, so that bytes from 0x80 up are not negative and taken for control characters.
    // Spaces and control characters are refused, not stripped.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f)
            return std::nullopt;
    std::size_t at = 0;
    auto scheme = read_scheme(text, at);
    if (!scheme)
        return std::nullopt;
    const bool special = is_special(*scheme);
    std::string_view rest = text.substr(at);
    auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };
    if (rest.size() < 2 || !is_slash(rest[0]) || !is_slash(rest[1]))
        return std::nullopt;
    rest.remove_prefix(2);
    Split parts = split_rest(rest, special);

    UrlParts url;
    url.protocol = *scheme;
    std::string_view authority = parts.authority;
    // The last "@" ends the user information, so in "a@b@host" the host is "host". Name and
    // password divide at the first colon.
    if (std::size_t at_sign = authority.rfind('@'); at_sign != std::string_view::npos) {
        std::string_view userinfo = authority.substr(0, at_sign);
        authority.remove_prefix(at_sign + 1);
        std::size_t colon = userinfo.find(':');
        url.username = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos)
            url.password = std::string(userinfo.substr(colon + 1));
    }
    std::string_view host = authority;
    std::string_view port;
    // The last colon starts a port only if no "]" follows it: that of "[::1]" belongs to the
    // address, that of "[::1]:8443" does not.
    std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (!valid_host(host, special))
        return std::nullopt;
    url.hostname = special ? lowered(host) : std::string(host);
    auto normalised = normal_port(port, url.protocol);
    if (!normalised)
        return std::nullopt;
    url.port = *normalised;
    std::string path(parts.path);
    if (special) {
        std::replace(path.begin(), path.end(), '\\', '/');
        if (path.empty())
            path = "/";
    }
    url.pathname = std::move(path);
    url.search = std::string(parts.search);
    url.hash = std::string(parts.hash);
    return url;
}

std::optional<UrlPattern> compile_url_pattern(std::string_view text) {
    // Only literal text and "*" wildcards are part of the shipped shapes.
    for (char c : text)
        if (c == '(' || c == ')' || c == '{' || c == '}' || c == '+' || c == '\\' ||
            static_cast<unsigned char>(c) <= 0x20)
            return std::nullopt;
    std::size_t at = 0;
    auto scheme = read_scheme(text, at);
    if (!scheme)
        return std::nullopt;
    std::string_view rest = text.substr(at);
    if (rest.substr(0, 2) != "//")
        return std::nullopt;
    rest.remove_prefix(2);
    Split parts = split_rest(rest, false);
    if (parts.authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string_view host = parts.authority;
    std::string_view port;
    // Divides at the first colon, unlike parse_page_url: ":id.norvalis.ru" leaves an empty host
    // and is refused.
    if (std::size_t colon = host.find(':'); colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
    }
    if (host.empty() || !std::all_of(host.begin(), host.end(), [](char c) { return host_char(c) || c == '*'; }))
        return std::nullopt;
    // A "?" inside the path or a ":" there would be URL Pattern syntax (a
    // modifier, a named group) that these patterns never use.
    for (std::string_view component : {parts.path, parts.search, parts.hash})
        if (component.find(':') != std::string_view::npos)
            return std::nullopt;
    // "*" stands for any port, the default one included.
    auto normalised = port == "*" ? std::optional<std::string>("*") : normal_port(port, *scheme);
    if (!normalised)
        return std::nullopt;

    UrlPattern pattern;
    pattern.text = std::string(text);
    // The order must be that of the parts array in matches(). User name and password accept
    // anything, as do a path, search or hash that the pattern leaves out; a path of "/" counts as
    // left out. The port is different: empty stays empty and matches the default port alone.
    pattern.components = {*scheme,
                          "*",
                          "*",
                          lowered(host),
                          *normalised,
                          parts.path.empty() || parts.path == "/" ? "*" : std::string(parts.path),
                          parts.search.empty() ? "*" : std::string(parts.search),
                          parts.hash.empty() ? "*" : std::string(parts.hash)};
    return pattern;
}

// Remembers the last "*" and where its text began. On a mismatch it returns there and lets the
// star take one more character. For "*.norvalis.ru" and "a.b.norvalis.ru" the star first takes
// "a", fails at "b", and grows until it holds "a.b". Earlier stars need no second look, as the
// latest one can absorb the difference.
bool wildcard_match(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    // Stars left at the end stand for empty text; another leftover character means no match.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool matches(const UrlPattern& pattern, const UrlParts& url) {
    const std::array<const std::string*, 8> parts = {&url.protocol, &url.username, &url.password, &url.hostname,
                                                     &url.port,     &url.pathname, &url.search,   &url.hash};
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!wildcard_match(pattern.components[i], *parts[i]))
            return false;
    return true;
}

bool matches(const UrlPattern& pattern, std::string_view url) {
    auto parts = parse_page_url(url);
    return parts && matches(pattern, *parts);
}

std::optional<Glob> compile_glob(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] != '[')
            continue;
        // A "]" directly after the opening, or after its negation, is a member of the set: "[]a]"
        // closes at the second "]". Reaching the end without a close, as in "m[!", refuses the
        // glob.
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '!' || text[j] == '^'))
            ++j;
        if (j < text.size() && text[j] == ']')
            ++j;
        while (j < text.size() && text[j] != ']')
            ++j;
        if (j >= text.size())
            return std::nullopt;
        i = j;
    }
    return Glob{std::string(text)};
}

bool matches(const Glob& glob, std::string_view label) {
    // fnmatch stops at a zero byte, so a label with text after one would be judged by its
    // beginning alone.
    if (label.find('\0') != std::string_view::npos)
        return false;
    // With flags of 0, "*" also crosses "/" and a leading dot. The copy supplies the terminating
    // zero that a string_view may lack.
    return fnmatch(glob.text.c_str(), std::string(label).c_str(), 0) == 0;
}

} // namespace nrv::config
