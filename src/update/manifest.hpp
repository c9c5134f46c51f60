#pragma once
// The release manifest the update endpoint answers with.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/result.hpp"
#include "core/semver.hpp"

namespace nrv::update {

using Json = nlohmann::ordered_json;

struct PlatformEntry {
    std::string url;
    std::string signature;
};

struct Release {
    SemVer version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date; // re-written as RFC 3339 text
    // Empty in the flat form, where `flat` holds the manifest's own package.
    std::vector<std::pair<std::string, PlatformEntry>> platforms;
    std::optional<PlatformEntry> flat;

    // The entry a platform key finds; in the flat form every key finds it.
    const PlatformEntry* entry(std::string_view key) const;
};

// Far above any real manifest; the page receives the manifest whole as rawJson.
inline constexpr std::size_t max_manifest_bytes = std::size_t{1024} * 1024;
inline constexpr std::size_t max_manifest_depth = 64;

// Reads a JSON body no deeper than max_manifest_depth, noting a member that repeats at the top level (the JSON
// value itself keeps one of them). Fails with the reader's text.
struct ParsedBody {
    Json json;
    std::optional<std::string> duplicate_member;
};
Result<ParsedBody> parse_json_body(std::string_view body);

Result<Release> read_manifest(const ParsedBody& body);

// A version text after any number of leading "v".
Result<SemVer> parse_release_version(std::string_view text);

// RFC 3339 date-time, written back in its canonical form ("T", "Z").
Result<std::string> parse_rfc3339(std::string_view text);

// An absolute URL, checked with the HTTP client's URL parser.
Result<void> check_absolute_url(const std::string& text);
// The scheme of an absolute URL in lower case, or an error.
Result<std::string> url_scheme(const std::string& text);

} // namespace nrv::update
