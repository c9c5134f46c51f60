#pragma once
// The desktop web-view host as the shell sees it: windows, the application,
// services and hooks. The shell's handlers are written against these
// interfaces only, so that tests drive them with fakes and the GTK/WebKit
// layer (host/gtk) stays thin.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/context.hpp"
#include "core/result.hpp"
#include "host/service.hpp"
#include "update/resources.hpp"

namespace nrv::host {

class App;

class Window {
public:
    virtual ~Window() = default;
    virtual std::string label() const = 0;
    // The application the window belongs to.
    virtual App& app() = 0;
    virtual Result<bool> is_visible() = 0;
    virtual Result<void> show() = 0;
    virtual Result<void> hide() = 0;
    virtual Result<void> unminimize() = 0;
    virtual Result<void> set_focus() = 0;
    // Lets the window's page go as a browser lets a closed tab go: it runs
    // what it does when it is left (its pagehide handlers, once however the
    // process then ends). Calls `left` on the loop's thread once it has and
    // what it sent meanwhile has been answered; a hung page may never call it.
    virtual void leave_page(std::function<void()> left) = 0;
};

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Resized, Moved, Other };

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::Other;
    // Set for a close request: keeps the window from being destroyed.
    std::function<void()> prevent_close;
};

// Tray icon and its menu. Menu items and menus are plain records made by the
// host (making one can fail); the host builds the icon from its settings and
// keeps it, with its menu and handlers, until the process ends.
struct MenuItem {
    std::string id;
    std::string text;
    bool enabled = true;
    std::optional<std::string> accelerator;
};

struct Menu {
    std::vector<MenuItem> items;
};

struct MenuEvent {
    std::string id; // the chosen item's id
};

enum class TrayIconEventKind { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton { Left, Right, Middle };
enum class MouseButtonState { Pressed, Released };

struct TrayRect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct TrayIconEvent {
    std::string id; // the tray icon's id
    TrayIconEventKind kind = TrayIconEventKind::Move;
    // Meaningful for clicks (and for the double click's button).
    MouseButton button = MouseButton::Left;
    MouseButtonState state = MouseButtonState::Released;
    double x = 0, y = 0; // cursor position on the screen
    TrayRect rect;       // the icon's rectangle on the screen
};

class App;

// A desktop toast: the title is required, body and icon may be empty.
struct Toast {
    std::string title;
    std::string body;
    std::string icon;
};

// A watch or timer on the host's event loop; 0 stands for none.
using SourceId = std::uint32_t;
// What a watch's callback answers: keep watching, or end the watch.
enum class Watch { Continue, Stop };

class TrayIcon {
public:
    virtual ~TrayIcon() = default;
    virtual std::string id() const = 0;
    virtual App& app() = 0;
};

using MenuEventHandler = std::function<void(App&, const MenuEvent&)>;
using TrayIconEventHandler = std::function<void(TrayIcon&, const TrayIconEvent&)>;

struct TrayIconSettings {
    std::string id;
    std::optional<std::string> tooltip;
    std::optional<config::Icon> icon;
    std::optional<Menu> menu;
    // The host opens the menu on a right-button release; on a left-button
    // release only while this is on.
    bool menu_on_left_click = true;
    MenuEventHandler on_menu_event;
    TrayIconEventHandler on_tray_icon_event;
};

class App {
public:
    virtual ~App() = default;
    // The web-view window with that label, or null.
    virtual Window* get_window(std::string_view label) = 0;
    // Every web-view window, in no particular order.
    virtual std::vector<Window*> windows() { return {}; }
    // Asks the event loop to end with the code (the exit sequence runs).
    // A real host lets every page go first (host/exit_sequence.hpp).
    virtual void request_exit(int code) = 0;
    virtual const config::ApplicationContext& context() const = 0;
    // Lets every page go (as request_exit does), runs the host's clean-up
    // (every service's on_exit), then last_step, then ends the process with
    // the code at once: the event loop's exit sequence does not run.
    // Callable from any thread. A host without pages or clean-up of its own
    // keeps this default.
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

    // The event loop, for services that serve a socket; every callback runs
    // on the loop's thread. on_readable runs whenever fd can be read without
    // blocking (data, its end or an error), until it answers Watch::Stop or
    // the watch is removed.
    virtual SourceId watch_readable(int fd, std::function<Watch()> on_readable) = 0;
    // Runs callback once, after delay.
    virtual SourceId run_after(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    // Ends a watch or timer that has not ended yet, from its own callback too.
    virtual void remove_source(SourceId source) = 0;

    // Shows a desktop toast. It never blocks: the call that asked for it has
    // answered before the toast is on screen.
    virtual void show_toast(Toast toast) = 0;

    // Hands an outside web address to the user's default browser; the error
    // tells why it did not open. A host without a browser refuses.
    virtual Result<void> open_in_default_browser(const std::string& /*address*/) {
        return make_error("this host has no browser");
    }

    // Tray support; a host without a tray refuses.
    virtual Result<MenuItem> create_menu_item(std::string /*id*/, std::string /*text*/, bool /*enabled*/,
                                              std::optional<std::string> /*accelerator*/) {
        return make_error("this host has no menus");
    }
    virtual Result<Menu> create_menu(std::vector<MenuItem> /*items*/) { return make_error("this host has no menus"); }
    virtual Result<void> build_tray_icon(TrayIconSettings /*settings*/) { return make_error("this host has no tray"); }
    // Whether a tray on the desktop shows one of the application's icons now:
    // a desktop without one (or a tray gone) leaves the user no icon to click.
    virtual bool tray_icon_shown() const { return false; }

    // Native objects pages refer to by number (an update found, a package
    // downloaded), per web view. A page closes one with the core command
    // "plugin:resources|close"; the host drops a web view's when its page is
    // replaced.
    update::ResourceTables& resources() { return m_resources; }

private:
    update::ResourceTables m_resources;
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

// The address of a configured window's page: "index.html" is the bare root.
std::string window_page_url(const std::string& configured_url);

} // namespace nrv::host
