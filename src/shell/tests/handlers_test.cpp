#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "shell/handlers.hpp"

namespace {

using nrv::Result;
using namespace nrv::host;
using Log = std::vector<std::string>;

// Records every operation; an operation named in `failing` does nothing and
// reports an error.
class FakeWindow final : public Window {
public:
    FakeWindow(std::string label, Log& log) : m_label(std::move(label)), m_log(log) {}
    std::string label() const override { return m_label; }
    Result<bool> is_visible() override {
        m_log.push_back("is_visible");
        if (failing.count("is_visible"))
            return nrv::make_error("no answer");
        return visible;
    }
    Result<void> show() override { return step("show", [&] { visible = true; }); }
    Result<void> hide() override { return step("hide", [&] { visible = false; }); }
    Result<void> unminimize() override { return step("unminimize", [&] { minimized = false; }); }
    Result<void> set_focus() override { return step("set_focus", [&] { focused = true; }); }

    bool visible = true;
    bool minimized = false;
    bool focused = false;
    std::set<std::string> failing;

private:
    template <typename Effect>
    Result<void> step(const std::string& name, Effect effect) {
        m_log.push_back(name);
        if (failing.count(name))
            return nrv::make_error(name + " failed");
        effect();
        return {};
    }
    std::string m_label;
    Log& m_log;
};

class FakeApp final : public App {
public:
    FakeApp() { m_context.default_window_icon = nrv::config::Icon{pixels, 32, 32}; }

    FakeWindow& add_window(const std::string& label) {
        auto& slot = m_windows[label];
        slot = std::make_unique<FakeWindow>(label, log);
        return *slot;
    }
    Window* get_window(std::string_view label) override {
        auto found = m_windows.find(std::string(label));
        return found == m_windows.end() ? nullptr : found->second.get();
    }
    void request_exit(int code) override { exit_codes.push_back(code); }
    const nrv::config::ApplicationContext& context() const override { return m_context; }
    nrv::config::ApplicationContext& mutable_context() { return m_context; }

    Result<MenuItem> create_menu_item(std::string id, std::string text, bool enabled,
                                      std::optional<std::string> accelerator) override {
        log.push_back("create_menu_item " + id);
        if (failing.count("item " + id))
            return nrv::make_error("no item " + id);
        return MenuItem{id, text, enabled, accelerator};
    }
    Result<Menu> create_menu(std::vector<MenuItem> items) override {
        log.push_back("create_menu");
        if (failing.count("menu"))
            return nrv::make_error("no menu");
        return Menu{std::move(items)};
    }
    Result<void> build_tray_icon(TrayIconSettings settings) override {
        log.push_back("build_tray_icon");
        if (failing.count("tray"))
            return nrv::make_error("no tray");
        tray = std::move(settings);
        return {};
    }

    Log log;
    std::vector<int> exit_codes;
    std::set<std::string> failing;
    std::optional<TrayIconSettings> tray;
    std::uint8_t pixels[32 * 32 * 4] = {};

private:
    nrv::config::ApplicationContext m_context;
    std::map<std::string, std::unique_ptr<FakeWindow>> m_windows;
};

class FakeTray final : public TrayIcon {
public:
    explicit FakeTray(App& app) : m_app(app) {}
    std::string id() const override { return "main-tray"; }
    App& app() override { return m_app; }

private:
    App& m_app;
};

TrayIconEvent click(MouseButton button, MouseButtonState state,
                    TrayIconEventKind kind = TrayIconEventKind::Click) {
    TrayIconEvent event;
    event.id = "main-tray";
    event.kind = kind;
    event.button = button;
    event.state = state;
    return event;
}

enum class Start { Visible, Hidden, MinimizedVisible, VisibilityFails };

void prepare(FakeWindow& window, Start start) {
    window.visible = start != Start::Hidden;
    window.minimized = start == Start::MinimizedVisible;
    if (start == Start::VisibilityFails)
        window.failing.insert("is_visible");
}

const Log bring_forward{"show", "unminimize", "set_focus"};

struct TrayCase {
    const char* name;
    TrayIconEvent event;
    Start start;
    Log expected;
};
void PrintTo(const TrayCase& c, std::ostream* out) { *out << c.name; }

class TrayIconEvents : public ::testing::TestWithParam<TrayCase> {};

TEST_P(TrayIconEvents, OnlyALeftReleaseToggles) {
    const TrayCase& c = GetParam();
    FakeApp app;
    FakeWindow& main = app.add_window("main");
    prepare(main, c.start);
    FakeTray tray(app);
    nrv::shell::on_tray_icon_event(tray, c.event);
    EXPECT_EQ(app.log, c.expected);
    EXPECT_TRUE(app.exit_codes.empty());
}

using B = MouseButton;
using S = MouseButtonState;
using K = TrayIconEventKind;
const Log hide_it{"is_visible", "hide"};
const Log show_it{"is_visible", "show", "unminimize", "set_focus"};

INSTANTIATE_TEST_SUITE_P(
    Table, TrayIconEvents,
    ::testing::Values(
        TrayCase{"LeftPressDoesNothing", click(B::Left, S::Pressed), Start::Visible, {}},
        TrayCase{"LeftReleaseHidesVisible", click(B::Left, S::Released), Start::Visible, hide_it},
        TrayCase{"LeftReleaseShowsHidden", click(B::Left, S::Released), Start::Hidden, show_it},
        TrayCase{"MinimizedButVisibleIsHidden", click(B::Left, S::Released), Start::MinimizedVisible, hide_it},
        TrayCase{"FailedVisibilityCountsAsHidden", click(B::Left, S::Released), Start::VisibilityFails, show_it},
        TrayCase{"RightReleaseDoesNotToggle", click(B::Right, S::Released), Start::Visible, {}},
        TrayCase{"RightPressDoesNothing", click(B::Right, S::Pressed), Start::Hidden, {}},
        TrayCase{"MiddleReleaseDoesNothing", click(B::Middle, S::Released), Start::Hidden, {}},
        TrayCase{"DoubleClickDoesNothing", click(B::Left, S::Pressed, K::DoubleClick), Start::Visible, {}},
        TrayCase{"DoubleClickReleasedDoesNothing", click(B::Left, S::Released, K::DoubleClick), Start::Hidden, {}},
        TrayCase{"EnterDoesNothing", click(B::Left, S::Released, K::Enter), Start::Hidden, {}},
        TrayCase{"MoveDoesNothing", click(B::Left, S::Released, K::Move), Start::Hidden, {}},
        TrayCase{"LeaveDoesNothing", click(B::Left, S::Released, K::Leave), Start::Hidden, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayIconToggle, MinimizedWindowIsHiddenThenRestoredAndFocused) {
    FakeApp app;
    FakeWindow& main = app.add_window("main");
    prepare(main, Start::MinimizedVisible);
    FakeTray tray(app);
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_FALSE(main.visible);
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_TRUE(main.visible);
    EXPECT_FALSE(main.minimized);
    EXPECT_TRUE(main.focused);
}

TEST(TrayIconToggle, EveryStepIsTriedWhenTheEarlierOnesFail) {
    FakeApp app;
    FakeWindow& main = app.add_window("main");
    main.visible = false;
    main.failing = {"show", "unminimize", "set_focus"};
    FakeTray tray(app);
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_EQ(app.log, show_it);
}

TEST(TrayIconToggle, OnlyTheMainWindowIsToggled) {
    FakeApp app;
    app.add_window("settings");
    FakeTray tray(app);
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_TRUE(app.log.empty());
}

struct MenuCase {
    const char* name;
    std::string id;
    Start start;
    Log expected;
    std::vector<int> exit_codes;
};
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class TrayMenuEvents : public ::testing::TestWithParam<MenuCase> {};

TEST_P(TrayMenuEvents, ShowBringsForwardQuitExits) {
    const MenuCase& c = GetParam();
    FakeApp app;
    prepare(app.add_window("main"), c.start);
    nrv::shell::on_tray_menu_event(app, MenuEvent{c.id});
    EXPECT_EQ(app.log, c.expected);
    EXPECT_EQ(app.exit_codes, c.exit_codes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrayMenuEvents,
    ::testing::Values(MenuCase{"ShowOnHidden", "show", Start::Hidden, bring_forward, {}},
                      MenuCase{"ShowOnVisibleRestoresAndFocuses", "show", Start::Visible, bring_forward, {}},
                      MenuCase{"ShowOnMinimized", "show", Start::MinimizedVisible, bring_forward, {}},
                      MenuCase{"QuitExitsWithZero", "quit", Start::Visible, {}, {0}},
                      MenuCase{"IdsAreCaseSensitive", "Show", Start::Hidden, {}, {}},
                      MenuCase{"QuitInCapitals", "QUIT", Start::Visible, {}, {}},
                      MenuCase{"EmptyId", "", Start::Hidden, {}, {}},
                      MenuCase{"UnknownId", "settings", Start::Hidden, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayMenu, ShowTriesEveryStepDespiteErrorsAndIgnoresAMissingWindow) {
    FakeApp app;
    FakeWindow& main = app.add_window("main");
    main.visible = false;
    main.failing = {"show", "unminimize", "set_focus"};
    nrv::shell::on_tray_menu_event(app, MenuEvent{"show"});
    EXPECT_EQ(app.log, bring_forward);

    FakeApp empty;
    nrv::shell::on_tray_menu_event(empty, MenuEvent{"show"});
    EXPECT_TRUE(empty.log.empty());
}

TEST(SetupTray, BuildsTheMenuAndTheIcon) {
    FakeApp app;
    ASSERT_TRUE(nrv::shell::setup_tray(app));
    EXPECT_EQ(app.log, (Log{"create_menu_item show", "create_menu_item quit", "create_menu", "build_tray_icon"}));
    ASSERT_TRUE(app.tray);
    const TrayIconSettings& tray = *app.tray;
    EXPECT_EQ(tray.id, "main-tray");
    EXPECT_EQ(tray.tooltip, "Норвалис");
    ASSERT_TRUE(tray.icon);
    EXPECT_EQ(*tray.icon, *app.default_window_icon());
    EXPECT_FALSE(tray.menu_on_left_click);
    ASSERT_TRUE(tray.menu);
    const std::vector<MenuItem> expected{{"show", "Открыть Норвалис", true, std::nullopt},
                                         {"quit", "Выйти", true, std::nullopt}};
    ASSERT_EQ(tray.menu->items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tray.menu->items[i].id, expected[i].id);
        EXPECT_EQ(tray.menu->items[i].text, expected[i].text);
        EXPECT_EQ(tray.menu->items[i].enabled, expected[i].enabled);
        EXPECT_EQ(tray.menu->items[i].accelerator, expected[i].accelerator);
    }

    // The attached handlers are the shell's: quit reaches the exit, a left
    // release toggles.
    app.log.clear();
    FakeWindow& main = app.add_window("main");
    FakeTray icon(app);
    tray.on_tray_icon_event(icon, click(B::Left, S::Released));
    EXPECT_FALSE(main.visible);
    tray.on_menu_event(app, MenuEvent{"quit"});
    EXPECT_EQ(app.exit_codes, std::vector<int>{0});
}

struct SetupFailure {
    const char* failing;
    const char* error;
    Log expected;
};
void PrintTo(const SetupFailure& c, std::ostream* out) { *out << c.failing; }

class SetupTrayFailures : public ::testing::TestWithParam<SetupFailure> {};

TEST_P(SetupTrayFailures, TheFirstErrorIsReturnedAndLaterStepsDoNotRun) {
    FakeApp app;
    app.failing = {GetParam().failing};
    const Result<void> result = nrv::shell::setup_tray(app);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), GetParam().error);
    EXPECT_EQ(app.log, GetParam().expected);
    EXPECT_FALSE(app.tray);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetupTrayFailures,
    ::testing::Values(SetupFailure{"item show", "no item show", {"create_menu_item show"}},
                      SetupFailure{"item quit", "no item quit", {"create_menu_item show", "create_menu_item quit"}},
                      SetupFailure{"menu", "no menu", {"create_menu_item show", "create_menu_item quit", "create_menu"}},
                      SetupFailure{"tray", "no tray",
                                   {"create_menu_item show", "create_menu_item quit", "create_menu",
                                    "build_tray_icon"}}));

TEST(SetupTrayDeathTest, MissingDefaultWindowIconIsFatal) {
    FakeApp app;
    app.mutable_context().default_window_icon.reset();
    EXPECT_EXIT((void)nrv::shell::setup_tray(app), ::testing::ExitedWithCode(101), "default window icon");
}

TEST(HostWithoutTray, RefusesTheTrayAndSetupReportsIt) {
    struct BareApp final : App {
        nrv::config::ApplicationContext context_;
        Window* get_window(std::string_view) override { return nullptr; }
        void request_exit(int) override {}
        const nrv::config::ApplicationContext& context() const override { return context_; }
    } app;
    const Result<void> result = nrv::shell::setup_tray(app);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "this host has no menus");
}

struct WindowCase {
    const char* name;
    std::string label;
    WindowEventKind kind;
    bool prevented;
    Log expected;
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WindowEvents : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowEvents, OnlyAMainCloseRequestIsPreventedAndHidden) {
    const WindowCase& c = GetParam();
    Log log;
    FakeWindow window(c.label, log);
    bool prevented = false;
    nrv::shell::on_window_event(window, WindowEvent{c.kind, [&] { prevented = true; }});
    EXPECT_EQ(prevented, c.prevented);
    EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowEvents,
    ::testing::Values(WindowCase{"MainCloseIsHidden", "main", WindowEventKind::CloseRequested, true, {"hide"}},
                      WindowCase{"OtherLabelClosesNormally", "settings", WindowEventKind::CloseRequested, false, {}},
                      WindowCase{"LabelIsExact", "Main", WindowEventKind::CloseRequested, false, {}},
                      WindowCase{"MainDestroyed", "main", WindowEventKind::Destroyed, false, {}},
                      WindowCase{"MainFocused", "main", WindowEventKind::Focused, false, {}},
                      WindowCase{"MainResized", "main", WindowEventKind::Resized, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowEvent, CloseIsPreventedEvenWhenHidingFails) {
    Log log;
    FakeWindow window("main", log);
    window.failing = {"hide"};
    bool prevented = false;
    nrv::shell::on_window_event(window, WindowEvent{WindowEventKind::CloseRequested, [&] { prevented = true; }});
    EXPECT_TRUE(prevented);
    EXPECT_EQ(log, Log{"hide"});
}

struct SecondInstanceCase {
    const char* name;
    Start start;
    std::set<std::string> failing;
};
void PrintTo(const SecondInstanceCase& c, std::ostream* out) { *out << c.name; }

class SecondInstance : public ::testing::TestWithParam<SecondInstanceCase> {};

TEST_P(SecondInstance, BringsMainForwardAndIgnoresTheArguments) {
    FakeApp app;
    FakeWindow& main = app.add_window("main");
    prepare(main, GetParam().start);
    main.failing.insert(GetParam().failing.begin(), GetParam().failing.end());
    nrv::shell::on_second_instance(app, {"/usr/bin/norvalis-hub", "--x", "a|b"}, "/elsewhere");
    EXPECT_EQ(app.log, bring_forward);
    if (GetParam().failing.empty()) {
        EXPECT_TRUE(main.visible);
        EXPECT_FALSE(main.minimized);
        EXPECT_TRUE(main.focused);
    }
    EXPECT_TRUE(app.exit_codes.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SecondInstance,
                         ::testing::Values(SecondInstanceCase{"Hidden", Start::Hidden, {}},
                                           SecondInstanceCase{"Minimized", Start::MinimizedVisible, {}},
                                           SecondInstanceCase{"EveryStepFails", Start::Hidden,
                                                              {"show", "unminimize", "set_focus"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SecondInstanceWithoutMain, DoesNothing) {
    FakeApp app;
    app.add_window("settings");
    nrv::shell::on_second_instance(app, {}, "");
    EXPECT_TRUE(app.log.empty());
}

} // namespace
