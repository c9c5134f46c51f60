/*
 * Pins the built access list to literal figures, so a change in what pages may call has to be
 * stated here too. The tests share one authority and look at it from three sides: the manifests of
 * the areas, the grants with their entries, and a fresh resolution of the JSON files under
 * NORVALIS_ACL_DIR. Expected keys come from a table that expected_entry_counts turns into numbers
 * of entries. Entries come in groups of six, one local followed by five remote patterns.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "config/access_list_build.hpp"
#include "config/acl/resolve.hpp"
#include "config/deployment_settings.hpp"

namespace {

using nrv::config::GrantEntry;
using nrv::config::LocalContext;
using nrv::config::RemoteContext;
using nrv::config::acl::Json;

Json read_acl(const std::string& name) {
    std::ifstream in(std::string(NORVALIS_ACL_DIR) + "/" + name);
    return Json::parse(in);
}

// The static is built at the first call and then shared, so references into it stay valid between
// tests. Whichever test runs first does the build.
const nrv::config::RuntimeAuthority& authority() {
    static const auto built = nrv::config::build_runtime_authority();
    return built;
}

// Splits on runs of whitespace and yields no empty word, which is why back() can be called on the
// results. Adjacent string literals are joined with nothing between them, so a table row that
// continues on another line needs its trailing space: without it "remove_at" and "set_accelerator"
// would become one word.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// The granted keys by key area; a trailing "+" marks a command granted twice.
const std::vector<std::pair<std::string, std::string>> key_table = {
    {"app",
     "bundle_type identifier name register_listener remove_listener supports_multiple_windows version toolkit_version"},
    {"event", "emit emit_to listen unlisten"},
    {"image", "from_bytes from_path new rgba size"},
    {"menu", "append create_default get insert is_checked is_enabled items new popup prepend remove remove_at "
             "set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
             "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text"},
    {"notification", "batch cancel check_permissions create_channel delete_channel get_active get_pending "
                     "is_permission_granted+ list_channels notify+ permission_state+ register_action_types "
                     "register_listener remove_active request_permission+ show"},
    {"path", "basename dirname extname is_absolute join normalize resolve resolve_directory"},
    {"opener", "open_url"},
    {"process", "exit+ restart+"},
    {"resources", "close"},
    {"tray", "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
             "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible"},
    {"updater", "check+ download+ download_and_install+ install+"},
    {"webview", "get_all_webviews internal_toggle_devtools webview_position webview_size"},
    {"window", "activity_name available_monitors current_monitor cursor_position get_all_windows inner_position "
               "inner_size internal_toggle_maximize is_always_on_top is_closable is_decorated is_enabled "
               "is_focused is_fullscreen is_maximizable is_maximized is_minimizable is_minimized is_resizable "
               "is_visible monitor_from_point outer_position outer_size primary_monitor scale_factor "
               "scene_identifier theme title"},
};

std::map<std::string, std::size_t> expected_entry_counts() {
    std::map<std::string, std::size_t> counts;
    for (const auto& [area, commands] : key_table)
        for (auto command : words(commands)) {
            // The mark is read and stripped before the key is formed: "notify+" becomes
            // "plugin:notification|notify" with 12 entries, two groups of six, while "show"
            // becomes "plugin:notification|show" with 6. The loop variable is a copy, so the
            // stripping stays local.
            const bool twice = command.back() == '+';
            if (twice)
                command.pop_back();
            counts["plugin:" + area + "|" + command] = twice ? 12 : 6;
        }
    return counts;
}

} // namespace

TEST(Manifests, AreaFigures) {
    struct Row {
        const char* area;
        std::size_t commands;
        std::size_t default_members;
    };
    // The rows must stay in the map's order, because one iterator walks the manifests in step with
    // them. The second figure counts the area's commands and the third its default members:
    // core:window has 78 commands and 28 defaults.
    const Row rows[] = {{"core", 0, 9},           {"core:app", 15, 8},   {"core:event", 4, 4},
                        {"core:image", 5, 5},     {"core:menu", 22, 22}, {"core:path", 8, 8},
                        {"core:resources", 1, 1}, {"core:tray", 12, 12}, {"core:webview", 18, 4},
                        {"core:window", 78, 28},  {"log", 1, 1},         {"notification", 16, 16},
                        {"opener", 1, 1},         {"process", 2, 2},     {"updater", 4, 4}};
    const auto& manifests = authority().manifests;
    // Stops the test unless there are as many manifests as rows; with fewer, the iterator would be
    // read past the end.
    ASSERT_EQ(manifests.size(), 15u);
    std::size_t permissions = 0;
    auto it = manifests.begin();
    for (const auto& row : rows) {
        ASSERT_EQ(it->first, row.area) << "areas in bytewise order";
        const auto& manifest = it->second;
        // Each command has an allow and a deny permission, so core:app with 15 commands holds 30.
        EXPECT_EQ(manifest.permissions.size(), 2 * row.commands) << row.area;
        ASSERT_TRUE(manifest.default_set) << row.area;
        EXPECT_EQ(manifest.default_set->identifier, "default");
        EXPECT_EQ(manifest.default_set->description, "");
        EXPECT_EQ(manifest.default_set->members.size(), row.default_members) << row.area;
        EXPECT_TRUE(manifest.named_sets.empty());
        EXPECT_FALSE(manifest.global_scope_schema);
        // No default set may carry a denial; find looks anywhere in the member, so one behind an
        // area prefix is caught too.
        for (const auto& member : manifest.default_set->members)
            EXPECT_EQ(member.find("deny-"), std::string::npos) << row.area << " " << member;
        permissions += manifest.permissions.size();
        ++it;
    }
    // The commands in the rows add up to 187, and two permissions for each give 374.
    EXPECT_EQ(permissions, 374u);
}

TEST(Manifests, PermissionsComeInPairsWithHyphens) {
    const auto& updater = authority().manifests.at("updater").permissions;
    const auto& allow = updater.at("allow-download-and-install");
    EXPECT_EQ(allow.allowed_commands, std::vector<std::string>{"download_and_install"});
    EXPECT_TRUE(allow.denied_commands.empty());
    const auto& deny = updater.at("deny-download-and-install");
    EXPECT_TRUE(deny.allowed_commands.empty());
    EXPECT_EQ(deny.denied_commands, std::vector<std::string>{"download_and_install"});
    // The two lists together hold one name, so a permission either allows one command or denies
    // one. Its map key must repeat its identifier.
    for (const auto& [area, manifest] : authority().manifests)
        for (const auto& [id, permission] : manifest.permissions) {
            EXPECT_EQ(id, permission.identifier);
            EXPECT_EQ(permission.allowed_commands.size() + permission.denied_commands.size(), 1u) << area << " " << id;
        }
    // The first member of core's set refers to another area's set, as core has no commands itself.
    // Both checks go by position and so pin the order too.
    EXPECT_EQ(authority().manifests.at("core").default_set->members.front(), "core:path:default");
    EXPECT_EQ(authority().manifests.at("core:app").default_set->members.at(2), "allow-toolkit-version");
}

TEST(AccessList, FiguresAndEntryShape) {
    const auto& granted = authority().granted;
    EXPECT_EQ(granted.size(), 115u);
    std::size_t six = 0, twelve = 0, other = 0, local = 0, remote = 0;
    std::map<std::string, std::size_t> per_pattern;
    for (const auto& [key, entries] : granted) {
        (entries.size() == 6 ? six : entries.size() == 12 ? twelve : other) += 1;
        // Position tells the context: indexes 0 and 6 are local, the rest remote. A key granted
        // twice thus repeats the whole group.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const GrantEntry& entry = entries[i];
            EXPECT_EQ(entry.windows, std::vector<nrv::config::Glob>{{"*"}});
            EXPECT_EQ(entry.webviews, std::vector<nrv::config::Glob>{{"*"}});
            EXPECT_FALSE(entry.scope_id);
            if (i % 6 == 0) {
                EXPECT_TRUE(std::holds_alternative<LocalContext>(entry.context)) << key << " entry " << i;
                ++local;
            } else {
                // Has to stop here on a local entry, since std::get on the wrong alternative
                // throws.
                ASSERT_TRUE(std::holds_alternative<RemoteContext>(entry.context)) << key << " entry " << i;
                ++per_pattern[std::get<RemoteContext>(entry.context).pattern.text];
                ++remote;
            }
        }
    }
    // 105 keys of 6 entries and 10 of 12 make 750. That is 105 + 2 * 10 = 125 groups, hence 125
    // local entries, and five patterns times 125 give 625 remote ones.
    EXPECT_EQ(six, 105u);
    EXPECT_EQ(twelve, 10u);
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(local, 125u);
    EXPECT_EQ(remote, 625u);
    const std::string domain = NORVALIS_DEPLOYMENT_WEB_DOMAIN;
    const std::map<std::string, std::size_t> expected_patterns = {{"https://" + domain, 125},
                                                                  {"https://" + domain + "/*", 125},
                                                                  {"https://*." + domain + "/*", 125},
                                                                  {"https://api." + domain + "/*", 125},
                                                                  {"https://profile." + domain + "/*", 125}};
    EXPECT_EQ(per_pattern, expected_patterns);
    // Checks the order within a group, which the totals cannot show. Index 0 is the local entry,
    // so pattern i sits at i + 1.
    const auto& first = granted.at("plugin:notification|notify");
    const std::vector<std::string> order = {"https://" + domain, "https://" + domain + "/*",
                                            "https://*." + domain + "/*", "https://api." + domain + "/*",
                                            "https://profile." + domain + "/*"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(std::get<RemoteContext>(first[i + 1].context).pattern.text, order[i]);
    EXPECT_TRUE(authority().refused.empty());
    EXPECT_TRUE(authority().entry_scopes.empty());
    EXPECT_TRUE(authority().global_scopes.empty());
    EXPECT_FALSE(authority().application_command_check);
}

TEST(AccessList, MatchesTheKeyTable) {
    std::map<std::string, std::size_t> actual;
    for (const auto& [key, entries] : authority().granted)
        actual[key] = entries.size();
    // Whole maps are compared, so a key too many fails just as a missing one does.
    EXPECT_EQ(actual, expected_entry_counts());
}

// The committed data and the build's output agree with a fresh resolution of
// the areas and the capability.
TEST(AccessList, ResolvingTheCapabilityGivesTheBuiltList) {
    auto manifests = nrv::config::acl::manifests_from_json(read_acl("manifests.json"));
    ASSERT_TRUE(manifests) << manifests.error();
    EXPECT_EQ(manifests.value(), authority().manifests);
    auto resolved = nrv::config::acl::resolve_capability(manifests.value(), read_acl("capability-default.json"),
                                                         NORVALIS_DEPLOYMENT_WEB_DOMAIN);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_TRUE(resolved.value().refused.empty()) << "no set resolves to a denial";
    // Equal sizes plus a successful at() for every resolved key mean that the two key sets are the
    // same; without this check an extra built key would go unseen.
    ASSERT_EQ(resolved.value().granted.size(), authority().granted.size());
    for (const auto& [key, contexts] : resolved.value().granted) {
        const auto& entries = authority().granted.at(key);
        ASSERT_EQ(entries.size(), contexts.size()) << key;
        // Resolution gives contexts as numbers: 0 is local, and n above 0 stands for
        // remote_patterns[n - 1], so 1 is the first pattern. The built entry at the same index
        // must agree.
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (contexts[i] == 0)
                EXPECT_TRUE(std::holds_alternative<LocalContext>(entries[i].context));
            else
                EXPECT_EQ(std::get<RemoteContext>(entries[i].context).pattern.text,
                          resolved.value().remote_patterns.at(static_cast<std::size_t>(contexts[i] - 1)));
        }
    }
}

// The nine core areas contribute 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28 = 92 keys. The capability is
// local and lists no remote pattern, so one context per key is expected; two would mean that a key
// was reached by two paths.
TEST(AccessList, CoreDefaultAloneGives92DistinctKeys) {
    auto manifests = nrv::config::acl::manifests_from_json(read_acl("manifests.json"));
    ASSERT_TRUE(manifests);
    Json capability = {{"identifier", "t"}, {"local", true}, {"windows", {"*"}}, {"permissions", {"core:default"}}};
    auto resolved = nrv::config::acl::resolve_capability(manifests.value(), capability, "x");
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(resolved.value().granted.size(), 92u);
    for (const auto& [key, contexts] : resolved.value().granted)
        EXPECT_EQ(contexts.size(), 1u) << key << " reached twice";
}

// The area is part of the key: "plugin:window|show" is absent while "plugin:notification|show" is
// granted. The log area has a default set of its own, yet its key is not granted.
TEST(AccessList, KeysOutsideTheDefaultSetsAreAbsent) {
    for (const char* key : {"plugin:window|show", "plugin:window|hide", "plugin:window|set_focus",
                            "plugin:window|unminimize", "plugin:window|start_dragging", "plugin:app|app_hide",
                            "plugin:webview|create_webview", "plugin:log|log", "plugin:core|default"})
        EXPECT_FALSE(authority().granted.contains(key)) << key;
    for (const char* key : {"plugin:notification|show", "plugin:window|internal_toggle_maximize",
                            "plugin:updater|download_and_install", "plugin:app|toolkit_version"})
        EXPECT_TRUE(authority().granted.contains(key)) << key;
}

// Area names contain colons themselves, so the last one has to divide area from set. The default
// set of core:window gives its 28 keys.
TEST(AccessList, ReferencesSplitAtTheLastColon) {
    auto manifests = nrv::config::acl::manifests_from_json(read_acl("manifests.json"));
    ASSERT_TRUE(manifests);
    Json capability = {{"identifier", "t"}, {"windows", {"*"}}, {"permissions", {"core:window:default"}}};
    auto resolved = nrv::config::acl::resolve_capability(manifests.value(), capability, "x");
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(resolved.value().granted.size(), 28u);
    // Split at the first colon this would be the set "window:default" of "core".
    capability["permissions"] = {"core:window:nosuchset"};
    // The area is known and the set is not: the whole resolution fails instead of granting an
    // empty list.
    EXPECT_FALSE(nrv::config::acl::resolve_capability(manifests.value(), capability, "x"));
}
