#pragma once
// The runtime authority: the permission manifests and the access list that
// every bridge call is checked against. Built once on the context-creation
// thread and only read afterwards.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/url_pattern.hpp"

namespace nrv::config {

struct Permission {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<nlohmann::ordered_json>> allowed_scope;
    std::optional<std::vector<nlohmann::ordered_json>> denied_scope;
    std::optional<std::vector<std::string>> platforms;
    std::optional<std::uint32_t> version;

    bool operator==(const Permission&) const = default;
};

struct PermissionSet {
    std::string identifier;
    std::string description;
    // Own permission identifiers, or "area:set" references (area "core" only).
    std::vector<std::string> members;

    bool operator==(const PermissionSet&) const = default;
};

struct Manifest {
    std::optional<PermissionSet> default_set;
    std::map<std::string, Permission> permissions;
    std::map<std::string, PermissionSet> named_sets;
    std::optional<nlohmann::ordered_json> global_scope_schema;

    bool operator==(const Manifest&) const = default;
};
// Keyed by area key ("core", "core:app", ..., "updater"), bytewise order.
using ManifestCollection = std::map<std::string, Manifest>;

struct LocalContext {
    bool operator==(const LocalContext&) const = default;
};
struct RemoteContext {
    config::UrlPattern pattern;
    bool operator==(const RemoteContext&) const = default;
};
using ExecutionContext = std::variant<LocalContext, RemoteContext>;

struct GrantEntry {
    ExecutionContext context;
    std::vector<config::Glob> windows;
    std::vector<config::Glob> webviews;
    std::optional<std::uint64_t> scope_id;

    bool operator==(const GrantEntry&) const = default;
};
// Command key to its grant entries; keys in bytewise order.
using AccessList = std::map<std::string, std::vector<GrantEntry>>;

struct RuntimeAuthority {
    ManifestCollection manifests;
    AccessList granted;
    AccessList refused;
    std::map<std::uint64_t, nlohmann::ordered_json> entry_scopes;
    std::vector<nlohmann::ordered_json> global_scopes;
    // Whether keys without "plugin:" must be granted too; off in this program.
    bool application_command_check = false;

    bool operator==(const RuntimeAuthority&) const = default;
};

} // namespace nrv::config
