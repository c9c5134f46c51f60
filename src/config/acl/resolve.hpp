#pragma once
// Turns the command areas and the capability into the access list. Runs in
// the build (the generator writes the result out as data) and in the tests;
// the running program resolves nothing.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/authority.hpp"
#include "core/result.hpp"

namespace nrv::config::acl {

using Json = nlohmann::ordered_json;

// One area's manifest from its commands (name order) and its default-set
// members (stored order): an allow- and a deny- permission per command.
Manifest make_manifest(const std::vector<std::string>& commands, const std::vector<std::string>& default_members);

// The areas document (manifests.json) as a manifest collection.
Result<ManifestCollection> manifests_from_json(const Json& document);

// "core:window" -> "window"; service areas keep their key.
std::string key_area(std::string_view area_key);

// The capability resolved: each key's execution contexts in order, 0 for
// local and n for the n-th remote pattern (1-based).
struct ResolvedCapability {
    std::string identifier;
    std::vector<std::string> remote_patterns;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    std::map<std::string, std::vector<int>> granted;
    std::map<std::string, std::vector<int>> refused;

    bool operator==(const ResolvedCapability&) const = default;
};

// Resolves the capability's permission references (split at the last colon)
// against the manifests; "{webDomain}" in its URLs becomes web_domain.
Result<ResolvedCapability> resolve_capability(const ManifestCollection& manifests, const Json& capability,
                                              std::string_view web_domain);

} // namespace nrv::config::acl
