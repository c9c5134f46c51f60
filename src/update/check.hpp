#pragma once
// The update check: endpoints in order, the manifest, the version test and
// the choice of the package for this build.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "core/semver.hpp"
#include "update/http.hpp"
#include "update/manifest.hpp"

namespace nrv::update {

// What this build is. The program is the Windows client; the values stay
// the Windows ones on every platform it is built for.
struct BuildTarget {
    std::string os = "windows";
    std::string arch = "x86_64";
    std::optional<std::string> installer = "nsis"; // "nsis", "msi", "deb", "rpm", "appimage" or none
};

// "windows-x86_64-nsis" then "windows-x86_64"; the first only with an installer kind.
std::vector<std::string> platform_keys(const BuildTarget& target);

// The endpoint with its placeholders (plain and percent-encoded) filled in.
std::string fill_endpoint(std::string endpoint, const SemVer& current, const BuildTarget& target,
                          const std::optional<std::string>& call_target);

struct CheckOptions {
    Headers headers;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::string> proxy;
    std::optional<std::string> target;
    bool allow_downgrades = false;
};

struct CheckEnvironment {
    std::vector<std::string> endpoints;
    SemVer current_version;
    BuildTarget target;
    std::string product_name;
    std::vector<std::string> arguments; // the program's, its path first
    bool program_path_known = true;
    // For the whole check, every endpoint together.
    std::chrono::milliseconds deadline = check_deadline;
};

// A found update, kept in the caller's resource table.
struct PendingUpdate {
    SemVer current_version;
    SemVer version;
    std::optional<std::string> date;
    std::optional<std::string> body;
    std::string download_url;
    std::string signature;
    Json raw_json;
    Headers headers; // the check's, without the Accept it added
    std::optional<std::string> proxy;
    std::string product_name;
    std::vector<std::string> arguments;
};

// Null when there is no update.
Result<std::optional<PendingUpdate>> check_for_update(HttpClient& client, const CheckEnvironment& environment,
                                                      const CheckOptions& options);

// The page's view of a pending update, members in the order the page reads.
Json update_metadata(std::uint32_t rid, const PendingUpdate& update);

} // namespace nrv::update
