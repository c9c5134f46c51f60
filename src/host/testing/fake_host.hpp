#pragma once
// A host without a toolkit, for tests: it records what the shell asks of it
// (windows, exit and restart requests, tray calls, toasts) and turns an event
// loop of its own over poll(2) when a test asks it to.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/exit_sequence.hpp"
#include "host/host.hpp"

namespace nrv::host::testing {

using Log = std::vector<std::string>;

// Records every operation in the host's log; an operation named in
// `failing` does nothing and reports an error.
class FakeWindow final : public Window {
public:
    FakeWindow(App& app, std::string label, Log& log) : m_app(app), m_label(std::move(label)), m_log(log) {}
    std::string label() const override { return m_label; }
    App& app() override { return m_app; }
    Result<bool> is_visible() override;
    Result<void> show() override;
    Result<void> hide() override;
    Result<void> unminimize() override;
    Result<void> set_focus() override;
    // Logged; the fake page goes at once, or, while `page_holds`, when the
    // test calls `page_left`.
    void leave_page(std::function<void()> left) override;

    bool visible = true;
    bool page_holds = false;
    std::function<void()> page_left;
    bool minimized = false;
    bool focused = false;
    std::set<std::string> failing;

private:
    Result<void> step(const std::string& name, const std::function<void()>& effect);
    App& m_app;
    std::string m_label;
    Log& m_log;
};

class FakeHost : public App {
public:
    FakeHost() = default;
    explicit FakeHost(config::ApplicationContext context) : m_context(std::move(context)) {}
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    FakeWindow& add_window(const std::string& label);
    Window* get_window(std::string_view label) override;
    std::vector<Window*> windows() override;
    const config::ApplicationContext& context() const override { return m_context; }
    config::ApplicationContext& mutable_context() { return m_context; }

    // As a real host: every page goes first (the exit sequence), then the
    // end is recorded; the test decides what an exit or a restart means.
    void request_exit(int code) override { m_exit.request({code, AfterExit::End, nullptr}); }
    void request_restart() override { m_exit.request({0, AfterExit::Restart, nullptr}); }
    // Lets every page go, then runs `cleanup` (the test's stand-in for the
    // services' clean-up), then last_step, then ends the process with the
    // code. Turns the fake loop while a page holds the end up.
    [[noreturn]] void exit_after_cleanup(int code, std::function<void()> last_step) override;
    // How long a page may hold the end up.
    void set_page_leave_bound(std::chrono::milliseconds bound) { m_exit.set_bound(bound); }
    bool exit_under_way() const { return m_exit.under_way(); }

    // Tray calls go to the log; one named in `failing` ("item <id>", "menu",
    // "tray") reports an error.
    Result<MenuItem> create_menu_item(std::string id, std::string text, bool enabled,
                                      std::optional<std::string> accelerator) override;
    Result<Menu> create_menu(std::vector<MenuItem> items) override;
    Result<void> build_tray_icon(TrayIconSettings settings) override;
    bool tray_icon_shown() const override { return tray_shown; }

    void show_toast(Toast toast) override { toasts.push_back(std::move(toast)); }
    // Recorded; with "browser" in `failing` the browser cannot open it.
    Result<void> open_in_default_browser(const std::string& address) override;

    SourceId watch_readable(int fd, std::function<Watch()> on_readable) override;
    SourceId run_after(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void remove_source(SourceId source) override { m_sources.erase(source); }
    // One turn of the loop, like g_main_context_iteration: runs every watch
    // whose descriptor is readable and every timer that is due, once. With
    // may_block it first waits for the first of them (not at all when there
    // is none). Answers whether anything ran.
    bool iterate(bool may_block);
    std::size_t sources() const { return m_sources.size(); }

    Log log;
    std::vector<int> exit_codes;
    int restarts = 0;
    std::set<std::string> failing;
    std::optional<TrayIconSettings> tray;
    // Whether a tray on the desktop shows the icon (whatever was built).
    bool tray_shown = true;
    std::vector<Toast> toasts;
    std::vector<std::string> browser_pages;
    std::function<void()> cleanup;

private:
    struct Source {
        int fd = -1; // -1 for a timer
        std::chrono::steady_clock::time_point due;
        // Shared, so that a callback that removes its own source runs to its end.
        std::shared_ptr<std::function<Watch()>> callback;
    };

    void end(Ending ending);

    config::ApplicationContext m_context;
    std::map<std::string, std::unique_ptr<FakeWindow>> m_windows;
    std::map<SourceId, Source> m_sources;
    SourceId m_next_source = 1;
    ExitSequence m_exit{*this, [this](Ending ending) { end(std::move(ending)); }};
};

} // namespace nrv::host::testing
