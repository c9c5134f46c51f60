/*
 * Decides whether a page's call may reach a plugin command, and hands over channel messages too
 * large to send inline. classify turns the page URL into an origin, and admit_call looks up the
 * grants for the key, the window and that origin, giving either a final answer or the split
 * command with its grants. channel_delivery parks a large message under a random id, and a later
 * fetch call takes it out through admit_call. The invoke key is compared in its own function, not
 * in admit_call.
 */
#include "bridge/admission.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstdio>

#include "bridge/names.hpp"
#include "config/local_origin.hpp"

namespace nrv::bridge {
namespace {

// Quotes the text as JSON, so a line break in it becomes an escape and the report stays on one
// line. Invalid UTF-8 is replaced, where the default handler would throw.
std::string printable(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The context must fit first: a local page needs a local entry, a remote page a matching pattern.
// After that one matching webview or window glob is enough, so an entry with neither list admits
// nothing.
bool entry_admits(const config::GrantEntry& entry, std::string_view window_label, std::string_view webview_label,
                  const CallOrigin& origin) {
    if (origin.local) {
        if (!std::holds_alternative<config::LocalContext>(entry.context))
            return false;
    } else {
        const auto* remote = std::get_if<config::RemoteContext>(&entry.context);
        if (!remote || !origin.page || !config::matches(remote->pattern, *origin.page))
            return false;
    }
    for (const auto& glob : entry.webviews)
        if (config::matches(glob, webview_label))
            return true;
    for (const auto& glob : entry.windows)
        if (config::matches(glob, window_label))
            return true;
    return false;
}

Answer fetch_channel_message(Bridge& bridge, const Json& arguments) {
    // The contains test must come first, because operator[] on a const Json requires the key to
    // exist.
    const Json* id = arguments.is_object() && arguments.contains("id") ? &arguments["id"] : nullptr;
    if (!id || !id->is_string())
        return {false, Json("the channel fetch needs its \"id\" text")};
    // Held over lookup, move and erase, so two fetches of one id can't both get the message; the
    // second is told that none is parked.
    std::lock_guard guard(bridge.parked.lock);
    auto found = bridge.parked.messages.find(id->get<std::string>());
    if (found == bridge.parked.messages.end())
        return {false, Json("no parked channel message " + id->get<std::string>())};
    Json message = std::move(found->second);
    bridge.parked.messages.erase(found);
    return {true, std::move(message)};
}

} // namespace

CallOrigin classify(std::string_view page_url) {
    auto parts = config::parse_page_url(page_url);
    // Computed before parts is moved away below. A URL that doesn't parse is not local and has no
    // page, so no grant entry can admit it.
    const bool local = parts && config::is_local_page(*parts);
    return {local, std::move(parts)};
}

// Asks whether any granted key names this page, whatever the window or command; it doesn't replace
// the check in admit_call.
bool page_known(const config::RuntimeAuthority& authority, const CallOrigin& origin) {
    if (origin.local)
        return true;
    if (!origin.page)
        return false;
    const config::UrlParts& page = *origin.page;
    for (const auto& [key, entries] : authority.granted)
        for (const auto& entry : entries)
            if (const auto* remote = std::get_if<config::RemoteContext>(&entry.context);
                remote && config::matches(remote->pattern, page))
                return true;
    return false;
}

std::vector<std::string> script_allow_list(const config::RuntimeAuthority& authority) {
    std::vector<std::string> list{std::string(config::local_origin) + "/*"};
    for (const auto& [key, entries] : authority.granted)
        for (const auto& entry : entries) {
            const auto* remote = std::get_if<config::RemoteContext>(&entry.context);
            if (!remote)
                continue;
            // The web view's patterns name no port; the admission still checks it.
            const std::string& text = remote->pattern.text;
            const std::size_t host_start = text.find("://");
            if (host_start == std::string::npos)
                continue;
            std::string origin = text.substr(0, text.find_first_of("/?#", host_start + 3));
            if (const std::size_t colon = origin.find(':', host_start + 3); colon != std::string::npos)
                origin.resize(colon);
            // Several patterns on one host, or on several of its ports, reduce to the same text
            // and are listed once.
            if (std::find(list.begin(), list.end(), origin + "/*") == list.end())
                list.push_back(origin + "/*");
        }
    return list;
}

std::optional<std::vector<config::GrantEntry>> resolve_grant(const config::RuntimeAuthority& authority,
                                                             std::string_view key, std::string_view window_label,
                                                             std::string_view webview_label, const CallOrigin& origin) {
    // Refusals first: a refused key is refused for every call.
    if (authority.refused.find(std::string(key)) != authority.refused.end())
        return std::nullopt;
    auto granted = authority.granted.find(std::string(key));
    if (granted == authority.granted.end())
        return std::nullopt;
    std::vector<config::GrantEntry> admitting;
    for (const auto& entry : granted->second)
        if (entry_admits(entry, window_label, webview_label, origin))
            admitting.push_back(entry);
    // An empty list becomes nullopt, so a returned list holds at least one entry.
    if (admitting.empty())
        return std::nullopt;
    return admitting;
}

void report_dropped(const Bridge& bridge, const std::string& line) {
    if (bridge.error_line)
        bridge.error_line(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

bool invoke_key_accepted(const Bridge& bridge, const Call& call) {
    if (keys_equal(call.invoke_key, bridge.invoke_key))
        return true;
    // Reports the key that was received, not the expected one.
    report_dropped(bridge, "norvalis-hub: dropped a bridge call with a wrong invoke key: received " +
                               printable(call.invoke_key));
    return false;
}

Verdict admit_call(Bridge& bridge, const Call& call, const Sender& sender, const CallOrigin& origin) {
    std::optional<std::vector<config::GrantEntry>> grants;
    {
        std::lock_guard guard(bridge.authority_lock);
        // The entries are copied out, so grants stays valid after the lock is released.
        grants = resolve_grant(*bridge.authority, call.key, sender.window_label, sender.webview_label, origin);
    }
    KeyParts parts = split_key(call.key);
    const bool fetch = call.key == channel_fetch_key;
    // Plugin commands are checked in every case, application commands only when the setting asks
    // for it. The channel fetch needs no grant; it is answered from the parked messages.
    const bool checked = parts.plugin || bridge.authority->application_command_check;
    if (checked && !grants && !fetch)
        return Answer{false, Json("Command " + call.key + " not allowed by ACL")};
    if (fetch)
        return fetch_channel_message(bridge, call.body);
    if (!parts.plugin) {
        // The application declares no commands of its own.
        return Answer{false, Json("Command " + call.key + " not found")};
    }
    // Only plugin commands get this far, and those without grants were turned away above, so
    // grants holds a value here.
    return Admitted{std::move(parts.area), std::move(parts.command),
                    std::move(grants).value_or(std::vector<config::GrantEntry>{})};
}

// The limit counts bytes of the serialised text and is inclusive: with a limit of 7, "hello" with
// its two quotes still goes inline. Both forms carry the index.
Json channel_delivery(ParkedMessages& parked, std::uint32_t index, Json message, std::size_t inline_limit) {
    const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= inline_limit)
        return Json{{"message", std::move(message)}, {"index", index}};
    std::uint8_t bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // Z85 turns 4 bytes into 5 characters, so 16 random bytes make an id of 20.
    const std::string id = z85_encode(bytes, sizeof bytes);
    {
        std::lock_guard guard(parked.lock);
        parked.messages.emplace(id, std::move(message));
    }
    return Json{{"index", index}, {"fetch", id}};
}

} // namespace nrv::bridge
