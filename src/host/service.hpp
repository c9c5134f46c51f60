#pragma once
// The contract between the host and its services: a service record with its
// bridge commands, and what a command receives for an admitted call.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration.hpp"
#include "core/result.hpp"

namespace nrv::host {

class App;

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
using CommandHandler = std::function<void(App&, Invocation)>;

// A shell service: initialised in registration order while the host is built
// (the first failure ends the start-up), told of the exit before clean-up.
struct Service {
    std::string name;
    std::function<Result<void>(App&)> initialize;
    std::function<void(App&)> on_exit;
    // The service's bridge commands by command name ("notify", "check", ...).
    std::vector<std::pair<std::string, CommandHandler>> commands;
};

} // namespace nrv::host
