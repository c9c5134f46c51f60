#pragma once
// Page-address patterns of the access list and the label globs of its grant
// entries. Both are compiled once when the list is built; matching a call is
// then a walk over short texts.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace nrv::config {

// The eight components of a URL, in URL Pattern order. Search and hash carry
// no leading "?" / "#"; a scheme's default port is the empty text.
struct UrlParts {
    std::string protocol, username, password, hostname, port, pathname, search, hash;
};

// Parses an absolute address the way a browser reports a page's URL: the
// scheme and a special scheme's host lower-cased, a default port dropped, a
// special scheme's empty path made "/". A backslash ends the authority of a
// special scheme as "/" does. Anything this parser cannot read for certain
// (control characters, spaces, a host with characters outside a DNS name or
// bracketed IPv6 literal) gives nothing, so that no pattern can match it.
std::optional<UrlParts> parse_page_url(std::string_view text);

// One compiled pattern. Each component is a text in which "*" matches any
// run of characters and every other character matches itself.
struct UrlPattern {
    std::string text;
    std::array<std::string, 8> components;

    bool operator==(const UrlPattern& other) const { return text == other.text; }
};

// Compiles "scheme://host[:port][/path][?search][#hash]". A missing or empty
// search or hash, and a missing, empty or "/" path, match anything; a
// missing port admits the default port only; user name and password match
// anything. Named groups, regular expressions, modifiers and escapes are not
// part of the patterns this program ships and are refused.
std::optional<UrlPattern> compile_url_pattern(std::string_view text);

bool matches(const UrlPattern& pattern, const UrlParts& url);
bool matches(const UrlPattern& pattern, std::string_view url);

// Shell-style wildcard over a whole label: "*", "?", "[...]" (with "!" or "^"
// negation), case-sensitive, matched with the C library's fnmatch.
struct Glob {
    std::string text;
    bool operator==(const Glob&) const = default;
};

// Refuses an empty glob and an unterminated class.
std::optional<Glob> compile_glob(std::string_view text);
bool matches(const Glob& glob, std::string_view label);

// "*" any run, every other character itself.
bool wildcard_match(std::string_view pattern, std::string_view text);

} // namespace nrv::config
