#pragma once
// The runtime authority: the permission manifests and the access list that
// every bridge call is checked against. Filled by the bridge's own build.
#include <map>
#include <string>
#include <vector>

namespace nrv::config {

struct Manifest {
    bool operator==(const Manifest&) const = default;
};
using ManifestCollection = std::map<std::string, Manifest>;

struct GrantEntry {
    bool operator==(const GrantEntry&) const = default;
};
// Keys keep their insertion order.
using AccessList = std::vector<std::pair<std::string, std::vector<GrantEntry>>>;

struct RuntimeAuthority {
    ManifestCollection manifests;
    AccessList granted;
    AccessList refused;
    bool application_command_check = false;

    bool operator==(const RuntimeAuthority&) const = default;
};

} // namespace nrv::config
