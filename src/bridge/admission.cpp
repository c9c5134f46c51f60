#include "bridge/admission.hpp"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

#include "bridge/names.hpp"

namespace nrv::bridge {
namespace {

std::string printable(const std::string& text) {
    return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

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

void fetch_channel_message(Bridge& bridge, const Json& arguments, const Responder& respond) {
    const Json* id = arguments.is_object() && arguments.contains("id") ? &arguments["id"] : nullptr;
    if (!id || !id->is_string()) {
        respond({false, Json("the channel fetch needs its \"id\" text")});
        return;
    }
    std::lock_guard guard(bridge.parked.lock);
    auto found = bridge.parked.messages.find(id->get<std::string>());
    if (found == bridge.parked.messages.end()) {
        respond({false, Json("no parked channel message " + id->get<std::string>())});
        return;
    }
    Json message = std::move(found->second);
    bridge.parked.messages.erase(found);
    respond({true, std::move(message)});
}

} // namespace

CallOrigin classify(std::string_view page_url) {
    auto parts = config::parse_page_url(page_url);
    const bool local = parts && parts->protocol == local_scheme && parts->hostname == local_host;
    return {local, std::move(parts)};
}

bool page_known(const config::RuntimeAuthority& authority, std::string_view page_url) {
    const CallOrigin origin = classify(page_url);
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
    std::vector<std::string> list{std::string(local_origin) + "/*"};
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
    report_dropped(bridge, "norvalis-hub: dropped a bridge call with a wrong invoke key: received " +
                               printable(call.invoke_key));
    return false;
}

void admit_call(Bridge& bridge, host::App& app, Call call, const Sender& sender, Responder respond,
                ChannelSender channel) {
    if (!invoke_key_accepted(bridge, call))
        return;
    const CallOrigin origin = classify(call.page_url);
    std::optional<std::vector<config::GrantEntry>> grants;
    {
        std::lock_guard guard(bridge.authority_lock);
        grants = resolve_grant(*bridge.authority, call.key, sender.window_label, sender.webview_label, origin);
    }
    const KeyParts parts = split_key(call.key);
    const bool fetch = call.key == channel_fetch_key;
    const bool checked = parts.plugin || bridge.authority->application_command_check;
    if (checked && !grants && !fetch) {
        respond({false, Json("Command " + call.key + " not allowed by ACL")});
        return;
    }
    if (fetch) {
        fetch_channel_message(bridge, call.body, respond);
        return;
    }
    if (!parts.plugin) {
        // The application declares no commands of its own.
        respond({false, Json("Command " + call.key + " not found")});
        return;
    }
    auto service = bridge.services.find(parts.area);
    if (service == bridge.services.end()) {
        respond({false, Json("plugin " + parts.area + " not found")});
        return;
    }
    const bridge::CommandHandler* handler = nullptr;
    for (const auto& [name, command] : service->second->commands)
        if (name == parts.command)
            handler = &command;
    if (!handler) {
        respond({false, Json("Command " + parts.command + " not found")});
        return;
    }

    // A command may answer from any thread; only its first answer counts.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    auto shared_respond = std::make_shared<Responder>(std::move(respond));
    bridge::Invocation invocation;
    invocation.key = call.key;
    invocation.command = parts.command;
    invocation.arguments = std::move(call.body);
    invocation.window_label = sender.window_label;
    invocation.webview_label = sender.webview_label;
    invocation.resolve = [answered, shared_respond](config::Json value) {
        if (!answered->exchange(true))
            (*shared_respond)({true, std::move(value)});
    };
    invocation.reject = [answered, shared_respond](std::string message) {
        if (!answered->exchange(true))
            (*shared_respond)({false, Json(std::move(message))});
    };
    invocation.send_channel = std::move(channel);
    try {
        (*handler)(app, std::move(invocation));
    } catch (const std::exception& error) {
        if (!answered->exchange(true))
            (*shared_respond)({false, Json(std::string(error.what()))});
    }
}

Json channel_delivery(ParkedMessages& parked, std::uint32_t index, Json message, std::size_t inline_limit) {
    const std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= inline_limit)
        return Json{{"message", std::move(message)}, {"index", index}};
    std::uint8_t bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    const std::string id = z85_encode(bytes, sizeof bytes);
    {
        std::lock_guard guard(parked.lock);
        parked.messages.emplace(id, std::move(message));
    }
    return Json{{"index", index}, {"fetch", id}};
}

void register_services(Bridge& bridge, const std::vector<bridge::Service>& services) {
    for (const auto& service : services)
        bridge.services.emplace(service.name, &service);
}

} // namespace nrv::bridge
