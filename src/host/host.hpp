#pragma once
// The desktop web-view host as the shell sees it: windows, the application,
// services and hooks. The shell's handlers are written against these
// interfaces only, so that tests drive them with fakes and the GTK/WebKit
// layer (host/gtk) stays thin.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/context.hpp"
#include "core/result.hpp"

namespace nrv::host {

class Window {
public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    virtual Result<bool> is_visible() = 0;
    virtual Result<void> show() = 0;
    virtual Result<void> hide() = 0;
    virtual Result<void> unminimize() = 0;
    virtual Result<void> set_focus() = 0;
};

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Resized, Moved, Other };

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Other;
    // Set for a close request: keeps the window from being destroyed.
    std::function<void()> prevent_close;
};

class App {
public:
    virtual ~App() = default;
    // The web-view window with that label, or null.
    virtual Window* get_window(std::string_view label) = 0;
    // Asks the event loop to end with the code (the exit sequence runs).
    virtual void request_exit(int code) = 0;
    virtual const config::ApplicationContext& context() const = 0;
    // Runs the host's clean-up (every service's on_exit), then last_step,
    // then ends the process with the code at once: the event loop's exit
    // sequence does not run. Callable from any thread. A host without
    // clean-up of its own keeps this default.
    [[noreturn]] virtual void exit_after_cleanup(int code, std::function<void()> last_step) {
        if (last_step)
            last_step();
        std::fflush(nullptr);
        std::_Exit(code);
    }

    // Asks the event loop to end, and once every service has been told of the
    // exit, starts the program again with its own arguments; exit code 0.
    virtual void request_restart() { request_exit(0); }
    const config::Icon* default_window_icon() const {
        const auto& icon = context().default_window_icon;
        return icon ? &*icon : nullptr;
    }
};

// A page's call of a native command, after admission. resolve and reject may
// be called from any thread, once; the host carries the answer to the page.
struct Invocation {
    std::string key;     // "plugin:updater|check"
    std::string command; // "check"
    config::Json arguments;
    std::string window_label;
    std::string webview_label;
    std::string page_url;
    std::function<void(config::Json)> resolve;
    std::function<void(std::string)> reject;
    // Sends a message over a channel that the page passed as an argument.
    std::function<void(std::uint32_t channel_id, config::Json message)> send_channel;
    // Request headers that the page added.
    std::vector<std::pair<std::string, std::string>> headers;
    // The access-list entries that admitted the call, in stored order.
    std::vector<config::GrantEntry> grants;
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

using SetupHook = std::function<Result<void>(App&)>;
using WindowEventHandler = std::function<void(Window&, const WindowEvent&)>;

struct Builder {
    std::vector<Service> services;
    SetupHook setup = [](App&) { return Result<void>{}; };
    std::vector<WindowEventHandler> window_event_handlers;
};

// Builds the host from the builder and the context and runs its event loop on
// the calling thread. Never returns: every path ends the process.
[[noreturn]] void build_and_run(Builder builder, config::ApplicationContext context);

// The origin the main window's pages are served under. Bridge admission treats
// exactly this scheme and host as local.
inline constexpr std::string_view local_scheme = "norvalis";
inline constexpr std::string_view local_host = "hub.localhost";
inline constexpr std::string_view local_origin = "norvalis://hub.localhost";

// The address of a configured window's page: "index.html" is the bare root.
std::string window_page_url(const std::string& configured_url);

} // namespace nrv::host
