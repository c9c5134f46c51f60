/*
 * Builds the runtime authority from constant tables: areas become manifests, remote pattern texts
 * are compiled, and the granted and refused rows become access lists that pick those patterns by
 * number. The patterns therefore have to exist before entries_of runs. A text that does not
 * compile throws ContextBuildError, so no partly built authority is returned.
 */
#include "config/access_list_build.hpp"

#include "config/acl/resolve.hpp"
#include "config/acl_data.inc"
#include "config/context.hpp"

namespace nrv::config {
namespace {

template <std::size_t N>
std::vector<std::string> texts(const std::array<const char*, N>& items) {
    return {items.begin(), items.end()};
}

template <std::size_t N>
std::vector<config::Glob> globs(const std::array<const char*, N>& items) {
    std::vector<config::Glob> out;
    for (const char* text : items) {
        auto glob = config::compile_glob(text);
        if (!glob)
            throw ContextBuildError(std::string("called `Result::unwrap()` on an `Err` value: invalid glob \"") + text +
                                    "\"");
        out.push_back(std::move(*glob));
    }
    return out;
}

template <std::size_t N>
AccessList entries_of(const std::array<acl_data::KeyRow, N>& rows, const std::vector<config::UrlPattern>& patterns) {
    const auto windows = globs(acl_data::window_globs);
    const auto webviews = globs(acl_data::webview_globs);
    AccessList list;
    for (const auto& row : rows) {
        std::vector<GrantEntry> entries;
        // Each character of contexts is one execution context: 0 is local and n is patterns[n -
        // 1]. The text "02" thus gives a local entry, then a remote one with patterns[1]; a number
        // past the end throws from at().
        for (const char* context = row.contexts; *context; ++context) {
            const int index = *context - '0';
            ExecutionContext execution = LocalContext{};
            if (index > 0)
                execution = RemoteContext{patterns.at(static_cast<std::size_t>(index - 1))};
            entries.push_back(GrantEntry{std::move(execution), windows, webviews, std::nullopt});
        }
        list.emplace(row.key, std::move(entries));
    }
    return list;
}

} // namespace

RuntimeAuthority build_runtime_authority() {
    RuntimeAuthority authority;
// The last two parameters are array names looked up in acl_data, not values.
#define NRV_ADD_AREA(key, commands, members)                                                                           \
    authority.manifests.emplace(key, acl::make_manifest(texts(acl_data::commands), texts(acl_data::members)));
    NRV_ACL_AREAS(NRV_ADD_AREA)
#undef NRV_ADD_AREA

    // Each remote pattern is compiled once and shared by the entries that name it.
    std::vector<config::UrlPattern> patterns;
    // Position matters here: the rows refer to patterns by number, so the array's order is kept
    // and a bad pattern throws instead of being skipped, which would shift the later ones.
    for (const char* text : acl_data::remote_patterns) {
        auto pattern = config::compile_url_pattern(text);
        if (!pattern)
            throw ContextBuildError(std::string("called `Result::unwrap()` on an `Err` value: invalid URL pattern \"") +
                                    text + "\"");
        patterns.push_back(std::move(*pattern));
    }
    authority.granted = entries_of(acl_data::granted, patterns);
    authority.refused = entries_of(acl_data::refused, patterns);
    authority.application_command_check = false;
    return authority;
}

} // namespace nrv::config
