/*
 * Expands a capability's permission references into command keys, each with the numbers of the
 * contexts it applies to. Manifests come first, since references are looked up in them; then the
 * capability's contexts are numbered, and a recursive walk through sets and permissions appends
 * those numbers to the granted or refused map. Bad input comes back as an error result, with JSON
 * exceptions caught and turned into one, and the first error ends the work.
 */
#include "config/acl/resolve.hpp"

#include <algorithm>
#include <functional>
#include <set>

namespace nrv::config::acl {
namespace {

std::string hyphenated(std::string text) {
    std::replace(text.begin(), text.end(), '_', '-');
    return text;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that itself contains the
    // searched text is not expanded again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

Manifest make_manifest(const std::vector<std::string>& commands, const std::vector<std::string>& default_members) {
    Manifest manifest;
    for (const auto& command : commands) {
        // Only the identifier is hyphenated; the permission keeps the command as given. For
        // "set_title" this yields "allow-set-title" and "deny-set-title", both holding
        // "set_title". Two commands that hyphenate alike share identifiers, and emplace keeps the
        // first.
        const std::string suffix = hyphenated(command);
        Permission allow{"allow-" + suffix, std::nullopt, {command},    {},
                         std::nullopt,      std::nullopt, std::nullopt, std::nullopt};
        Permission deny{"deny-" + suffix, std::nullopt, {},           {command},
                        std::nullopt,     std::nullopt, std::nullopt, std::nullopt};
        manifest.permissions.emplace(allow.identifier, std::move(allow));
        manifest.permissions.emplace(deny.identifier, std::move(deny));
    }
    manifest.default_set = PermissionSet{"default", "", default_members};
    return manifest;
}

Result<ManifestCollection> manifests_from_json(const Json& document) {
    ManifestCollection collection;
    // contains() is false for a document that is not an object, so that case ends here too.
    if (!document.contains("areas") || !document["areas"].is_object())
        return make_error("the areas document has no \"areas\" object");
    for (const auto& [area, body] : document["areas"].items()) {
        std::vector<std::string> commands, members;
        try {
            commands = body.at("commands").get<std::vector<std::string>>();
            members = body.at("default").get<std::vector<std::string>>();
        } catch (const std::exception& error) {
            return make_error("area " + area + ": " + error.what());
        }
        collection.emplace(area, make_manifest(commands, members));
    }
    return collection;
}

std::string key_area(std::string_view area_key) {
    constexpr std::string_view core = "core:";
    if (area_key.substr(0, core.size()) == core)
        area_key.remove_prefix(core.size());
    return std::string(area_key);
}

Result<ResolvedCapability> resolve_capability(const ManifestCollection& manifests, const Json& capability,
                                              std::string_view web_domain) {
    ResolvedCapability resolved;
    std::vector<int> contexts;
    try {
        resolved.identifier = capability.at("identifier").get<std::string>();
        // Contexts are numbered before any reference is resolved, because add copies the whole
        // list. A local capability with two URLs gives 0, 1, 2; without "local" it gives 1, 2.
        if (capability.value("local", false))
            contexts.push_back(0);
        if (capability.contains("remote"))
            for (const auto& url : capability.at("remote").at("urls")) {
                resolved.remote_patterns.push_back(replace_all(url.get<std::string>(), "{webDomain}", web_domain));
                // The size after push_back is the 1-based number of the pattern just added.
                contexts.push_back(static_cast<int>(resolved.remote_patterns.size()));
            }
        resolved.windows = capability.at("windows").get<std::vector<std::string>>();
        resolved.webviews = capability.value("webviews", std::vector<std::string>{});
    } catch (const std::exception& error) {
        return make_error(std::string("capability: ") + error.what());
    }

    auto add = [&](std::map<std::string, std::vector<int>>& map, const std::string& key) {
        // Numbers are appended without removing duplicates: a key reached twice with contexts 0, 1
        // ends up with 0, 1, 0, 1.
        auto& entries = map[key];
        entries.insert(entries.end(), contexts.begin(), contexts.end());
    };
    std::set<std::string> open_sets;
    // A std::function, because the lambda has to call itself by name for sets that refer to other
    // sets.
    std::function<Result<void>(const std::string&)> resolve_reference =
        [&](const std::string& reference) -> Result<void> {
        // Area keys may contain a colon themselves, so the last one separates the name:
        // "core:window:default" is the set "default" in area "core:window".
        const std::size_t colon = reference.rfind(':');
        if (colon == std::string::npos)
            return make_error("\"" + reference + "\" names no area");
        const std::string area = reference.substr(0, colon);
        const std::string name = reference.substr(colon + 1);
        auto manifest = manifests.find(area);
        if (manifest == manifests.end())
            return make_error("\"" + reference + "\": no area " + area);
        const PermissionSet* set = nullptr;
        // Sets are looked up before permissions, so a set hides a permission of the same name.
        // Without a default set, "default" is tried as a named set and then as a permission.
        if (name == "default" && manifest->second.default_set)
            set = &*manifest->second.default_set;
        else if (auto named = manifest->second.named_sets.find(name); named != manifest->second.named_sets.end())
            set = &named->second;
        auto grant_permission = [&](const Permission& permission) {
            for (const auto& command : permission.allowed_commands)
                add(resolved.granted, "plugin:" + key_area(area) + "|" + command);
            for (const auto& command : permission.denied_commands)
                add(resolved.refused, "plugin:" + key_area(area) + "|" + command);
        };
        if (!set) {
            auto permission = manifest->second.permissions.find(name);
            if (permission == manifest->second.permissions.end())
                return make_error("\"" + reference + "\": no such set or permission");
            grant_permission(permission->second);
            return {};
        }
        // Holds the sets now being expanded, so a reference already in it is a cycle and would
        // recurse without end. It is erased once its members are done, which lets two different
        // sets include the same third one.
        if (!open_sets.insert(reference).second)
            return make_error("\"" + reference + "\" refers to itself");
        for (const auto& member : set->members) {
            // A member with a colon is a full reference and goes through the whole lookup again. A
            // plain member can only be a permission of this same area; the name of a set fails
            // here.
            if (member.find(':') != std::string::npos) {
                if (auto result = resolve_reference(member); !result)
                    return result;
                continue;
            }
            auto permission = manifest->second.permissions.find(member);
            if (permission == manifest->second.permissions.end())
                return make_error("set \"" + reference + "\": no permission " + member);
            grant_permission(permission->second);
        }
        open_sets.erase(reference);
        return {};
    };
    try {
        // A missing "permissions" key or an entry that is not a string throws, and the handler
        // below turns that into an error result.
        for (const auto& reference : capability.at("permissions"))
            if (auto result = resolve_reference(reference.get<std::string>()); !result)
                return make_error(result.error());
    } catch (const std::exception& error) {
        return make_error(std::string("capability: ") + error.what());
    }
    return resolved;
}

} // namespace nrv::config::acl
