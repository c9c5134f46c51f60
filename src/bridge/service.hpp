#pragma once
// What the bridge hands a service: an admitted call and the service record
// with its commands. The host is only named here; its interface lives one
// floor up (host/host.hpp).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/configuration.hpp"
#include "core/result.hpp"

namespace nrv::host {
class App;
}

namespace nrv::bridge {

// The origin the main window's pages are served under. Bridge admission treats
// exactly this scheme and host as local.
inline constexpr std::string_view local_scheme = "norvalis";
inline constexpr std::string_view local_host = "hub.localhost";
inline constexpr std::string_view local_origin = "norvalis://hub.localhost";

// A page's call of a native command, after admission. resolve and reject may
// be called from any thread, once; the host carries the answer to the page.
struct Invocation {
    std::string key;     // "plugin:updater|check"
    std::string command; // "check"
    config::Json arguments;
    std::string window_label;
    std::string webview_label;
    std::function<void(config::Json)> resolve;
    std::function<void(std::string)> reject;
    // Sends a message over a channel that the page passed as an argument.
    std::function<void(std::uint32_t channel_id, config::Json message)> send_channel;
};
using CommandHandler = std::function<void(host::App&, Invocation)>;

// A shell service: initialised in registration order while the host is built
// (the first failure ends the start-up), told of the exit before clean-up.
struct Service {
    std::string name;
    std::function<Result<void>(host::App&)> initialize;
    std::function<void(host::App&)> on_exit;
    // The service's bridge commands by command name ("notify", "check", ...).
    std::vector<std::pair<std::string, CommandHandler>> commands;
};

} // namespace nrv::bridge
