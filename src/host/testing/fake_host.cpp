/*
 * Plays the host for tests: requests are logged, those a test named in failing are refused, and
 * the rest only change plain fields the test can read. The windows write to the host's own log, so
 * the order of steps across windows can be checked. Requests to exit pass through the exit
 * sequence, which hands the result to end(). Watches and timers share one map, and their callbacks
 * run only inside iterate().
 */
#include "host/testing/fake_host.hpp"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace nrv::host::testing {

// Written out because step() carries no value; as there, the call is logged even when it fails.
Result<bool> FakeWindow::is_visible() {
    m_log.push_back("is_visible");
    if (failing.count("is_visible"))
        return make_error("no answer");
    return visible;
}
Result<void> FakeWindow::show() {
    return step("show", [&] { visible = true; });
}
Result<void> FakeWindow::hide() {
    return step("hide", [&] { visible = false; });
}
Result<void> FakeWindow::unminimize() {
    return step("unminimize", [&] { minimized = false; });
}
Result<void> FakeWindow::set_focus() {
    return step("set_focus", [&] { focused = true; });
}

// Without page_holds the callback runs inside this call, so the caller must be ready for it before
// leave_page returns. Otherwise page_left is empty until this call has stored it.
void FakeWindow::leave_page(std::function<void()> left) {
    m_log.push_back("leave_page");
    if (page_holds)
        page_left = std::move(left);
    else
        left();
}

Result<void> FakeWindow::step(const std::string& name, const std::function<void()>& effect) {
    m_log.push_back(name);
    if (failing.count(name))
        return make_error(name + " failed");
    effect();
    return {};
}

// Using a label again destroys the earlier window and any reference to it; adding other labels
// leaves references valid.
FakeWindow& FakeHost::add_window(const std::string& label) {
    auto& slot = m_windows[label];
    slot = std::make_unique<FakeWindow>(*this, label, log);
    return *slot;
}

Window* FakeHost::get_window(std::string_view label) {
    auto found = m_windows.find(std::string(label));
    return found == m_windows.end() ? nullptr : found->second.get();
}

// The map sorts by label, so "main" comes before "other" whatever the order they were added in.
std::vector<Window*> FakeHost::windows() {
    std::vector<Window*> all;
    for (auto& [label, window] : m_windows)
        all.push_back(window.get());
    return all;
}

// With a last_step this never returns: cleanup, the step, then the end of the process. Without one
// it only records the restart or the code.
void FakeHost::end(Ending ending) {
    if (ending.last_step) {
        if (cleanup)
            cleanup();
        ending.last_step();
        // _Exit need not flush stdio buffers, so output still waiting there could be lost without
        // this.
        std::fflush(nullptr);
        std::_Exit(ending.code);
    }
    if (ending.after == AfterExit::Restart)
        ++restarts;
    else
        exit_codes.push_back(ending.code);
}

void FakeHost::exit_after_cleanup(int code, std::function<void()> last_step) {
    // An installer's step: ends the process from inside the sequence.
    if (!last_step)
        last_step = [] {};
    // The step is never empty here, because end() would take an empty one for an exit to record
    // and would return. With no page to wait for, the process may end inside this call.
    m_exit.request({code, AfterExit::End, std::move(last_step)});
    while (m_exit.pages_leaving())
        iterate(true);
    // The end came before (a quit the test recorded): as a host whose
    // process ends anyway.
    if (cleanup)
        cleanup();
    std::fflush(nullptr);
    std::_Exit(code);
}

Result<MenuItem> FakeHost::create_menu_item(std::string id, std::string text, bool enabled,
                                            std::optional<std::string> accelerator) {
    log.push_back("create_menu_item " + id);
    if (failing.count("item " + id))
        return make_error("no item " + id);
    return MenuItem{id, text, enabled, accelerator};
}

Result<Menu> FakeHost::create_menu(std::vector<MenuItem> items) {
    log.push_back("create_menu");
    if (failing.count("menu"))
        return make_error("no menu");
    return Menu{std::move(items)};
}

Result<void> FakeHost::open_in_default_browser(const std::string& address) {
    log.push_back("open_in_default_browser " + address);
    if (failing.count("browser"))
        return make_error("Operation not supported");
    browser_pages.push_back(address);
    return {};
}

Result<void> FakeHost::build_tray_icon(TrayIconSettings settings) {
    log.push_back("build_tray_icon");
    if (failing.count("tray"))
        return make_error("no tray");
    tray = std::move(settings);
    return {};
}

SourceId FakeHost::watch_readable(int fd, std::function<Watch()> on_readable) {
    const SourceId id = m_next_source++;
    m_sources[id] = Source{fd, {}, std::make_shared<std::function<Watch()>>(std::move(on_readable))};
    return id;
}

// A timer is a source with fd -1; the wrapper answers Stop, so iterate() drops it after one run.
SourceId FakeHost::run_after(std::chrono::milliseconds delay, std::function<void()> callback) {
    const SourceId id = m_next_source++;
    auto once = [callback = std::move(callback)] {
        callback();
        return Watch::Stop;
    };
    m_sources[id] =
        Source{-1, std::chrono::steady_clock::now() + delay, std::make_shared<std::function<Watch()>>(std::move(once))};
    return id;
}

// Collects the ids of ready sources first and runs callbacks afterwards, so a callback may add or
// remove sources freely; one added now waits for the next turn.
bool FakeHost::iterate(bool may_block) {
    std::vector<pollfd> watched;
    std::vector<SourceId> watch_ids;
    std::optional<std::chrono::steady_clock::time_point> next_due;
    for (const auto& [id, source] : m_sources) {
        if (source.fd >= 0) {
            watched.push_back({source.fd, POLLIN, 0});
            watch_ids.push_back(id);
        } else if (!next_due || source.due < *next_due) {
            next_due = source.due;
        }
    }
    int timeout_ms = 0;
    // Stays 0 when nothing may block or no source exists, and becomes -1 when only descriptors are
    // watched. A timer with 1.2 ms left gives 2, an overdue one 0.
    if (may_block && !m_sources.empty()) {
        timeout_ms = -1;
        if (next_due) {
            const auto left = *next_due - std::chrono::steady_clock::now();
            // Rounded up, so that the timer is due when poll returns.
            timeout_ms =
                static_cast<int>(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
    }
    if (poll(watched.data(), watched.size(), timeout_ms) < 0)
        return false;

    std::vector<SourceId> ready;
    // Any event counts, not only POLLIN: poll also reports hang-ups and errors unasked, and the
    // callback has to learn of them.
    for (std::size_t i = 0; i < watched.size(); ++i)
        if (watched[i].revents != 0)
            ready.push_back(watch_ids[i]);
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [id, source] : m_sources)
        if (source.fd < 0 && source.due <= now)
            ready.push_back(id);
    // Ids count up, so callbacks run in the order of registration, not by due time.
    std::sort(ready.begin(), ready.end());

    bool ran = false;
    for (SourceId id : ready) {
        auto found = m_sources.find(id);
        if (found == m_sources.end())
            continue; // removed by a callback that ran before it
        const auto callback = found->second.callback;
        ran = true;
        // Erased by id, since the callback may have removed its own source and left the iterator
        // invalid.
        if ((*callback)() == Watch::Stop)
            m_sources.erase(id);
    }
    return ran;
}

} // namespace nrv::host::testing
