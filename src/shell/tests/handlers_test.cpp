/*
 * Drives the shell's handlers against a fake host and compares the host calls it logs, the exit
 * codes and the windows' flags with what is expected. The table tests pair an event with a
 * starting state, and they compare the whole log, so an extra, missing or reordered call fails the
 * row. The single tests take what a table shows badly: several events in a row, tray set-up, and
 * an exit that waits for the page. Each test makes its own host, so no log or exit code carries
 * over.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "host/testing/fake_host.hpp"
#include "shell/handlers.hpp"

namespace {

using nrv::Result;
using namespace nrv::host;
using nrv::host::testing::FakeHost;
using nrv::host::testing::FakeWindow;
using nrv::host::testing::Log;

// The fake host with a window icon, as the configuration gives one.
class IconHost final : public FakeHost {
public:
    IconHost() { mutable_context().default_window_icon = nrv::config::Icon{pixels, 32, 32}; }
    // 32 * 32 * 4 is 4096 bytes, four for each pixel. As a member the buffer outlives the
    // constructor that hands it to the icon.
    std::uint8_t pixels[32 * 32 * 4] = {};
};

// A tray icon that only leads back to its app, which is all on_tray_icon_event takes from it. It
// holds a reference, so the app has to outlive it: the tests declare the app first.
class FakeTray final : public TrayIcon {
public:
    explicit FakeTray(App& app) : m_app(app) {}
    std::string id() const override { return "main-tray"; }
    App& app() override { return m_app; }

private:
    App& m_app;
};

// The kind defaults to Click, so only the rows that try another kind have to name one.
TrayIconEvent click(MouseButton button, MouseButtonState state, TrayIconEventKind kind = TrayIconEventKind::Click) {
    TrayIconEvent event;
    event.id = "main-tray";
    event.kind = kind;
    event.button = button;
    event.state = state;
    return event;
}

enum class Start { Visible, Hidden, MinimizedVisible, VisibilityFails };

// Sets the flags directly, without going through the window's own calls, so preparing a window
// does not stand in for a step the handler should take. MinimizedVisible sets both flags, because
// a minimized window still counts as visible for the toggle.
void prepare(FakeWindow& window, Start start) {
    window.visible = start != Start::Hidden;
    window.minimized = start == Start::MinimizedVisible;
    // Only the query fails; the visible flag stays true. A handler that took the failure for
    // "visible" would hide the window, and the row that expects show_it would catch it.
    if (start == Start::VisibilityFails)
        window.failing.insert("is_visible");
}

// No is_visible in front: the menu's "show" and a second launch bring the window forward without
// asking about its state, unlike the tray toggle.
const Log bring_forward{"show", "unminimize", "set_focus"};
// On every way out the window leaves the screen and its page goes first.
const Log page_goes{"hide", "leave_page"};

struct TrayCase {
    const char* name;
    TrayIconEvent event;
    Start start;
    Log expected;
};
// GoogleTest finds PrintTo through the argument's namespace and uses it when it prints a
// parameter. Without it, a struct that has no stream operator is shown as raw bytes.
void PrintTo(const TrayCase& c, std::ostream* out) { *out << c.name; }

class TrayIconEvents : public ::testing::TestWithParam<TrayCase> {};

// Kind Click, button Left and state Released must all hold before the handler acts. An ignored
// event returns before the visibility query, which is why those rows expect an empty log and not a
// lone "is_visible". The toggle must also never end the program.
TEST_P(TrayIconEvents, OnlyALeftReleaseToggles) {
    const TrayCase& c = GetParam();
    IconHost app;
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
// The query is logged like any other call, so it leads both toggle sequences.
const Log hide_it{"is_visible", "hide"};
const Log show_it{"is_visible", "show", "unminimize", "set_focus"};

// clang-format off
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
// clang-format on

TEST(TrayIconToggle, MinimizedWindowIsHiddenThenRestoredAndFocused) {
    IconHost app;
    FakeWindow& main = app.add_window("main");
    prepare(main, Start::MinimizedVisible);
    FakeTray tray(app);
    // The window starts visible and minimized. The first release sees "visible" and hides it; the
    // second sees "hidden" and runs show, unminimize and set_focus, so the user gets a usable
    // window back and not a minimized one.
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_FALSE(main.visible);
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_TRUE(main.visible);
    EXPECT_FALSE(main.minimized);
    EXPECT_TRUE(main.focused);
}

// The fake logs a call even when it fails, so the expected log is the same show_it as for a
// success. If the handler stopped at the first error, the log would end at "show". The query
// itself is not in the failing set and answers "hidden".
TEST(TrayIconToggle, EveryStepIsTriedWhenTheEarlierOnesFail) {
    IconHost app;
    FakeWindow& main = app.add_window("main");
    main.visible = false;
    main.failing = {"show", "unminimize", "set_focus"};
    FakeTray tray(app);
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_EQ(app.log, show_it);
}

// The lookup of "main" finds nothing, so the handler returns before it asks any window whether it
// is visible. The other window is there to show that it is not taken as a substitute.
TEST(TrayIconToggle, OnlyTheMainWindowIsToggled) {
    IconHost app;
    app.add_window("settings");
    FakeTray tray(app);
    nrv::shell::on_tray_icon_event(tray, click(B::Left, S::Released));
    EXPECT_TRUE(app.log.empty());
}

// An empty exit_codes means that the program must not have been asked to end; {0} means one exit
// with code 0.
struct MenuCase {
    const char* name;
    std::string id;
    Start start;
    Log expected;
    std::vector<int> exit_codes;
};
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class TrayMenuEvents : public ::testing::TestWithParam<MenuCase> {};

// Log and exit codes are checked together, because quitting has two visible effects: the window
// hides and its page is told to leave, then code 0 is recorded. No page holds the exit back here,
// so the code is there as soon as the handler returns. Ids are compared exactly, so "Show" and
// "QUIT" match neither branch and leave both lists empty.
TEST_P(TrayMenuEvents, ShowBringsForwardQuitExits) {
    const MenuCase& c = GetParam();
    IconHost app;
    prepare(app.add_window("main"), c.start);
    nrv::shell::on_tray_menu_event(app, MenuEvent{c.id});
    EXPECT_EQ(app.log, c.expected);
    EXPECT_EQ(app.exit_codes, c.exit_codes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, TrayMenuEvents,
    ::testing::Values(MenuCase{"ShowOnHidden", "show", Start::Hidden, bring_forward, {}},
                      MenuCase{"ShowOnVisibleRestoresAndFocuses", "show", Start::Visible, bring_forward, {}},
                      MenuCase{"ShowOnMinimized", "show", Start::MinimizedVisible, bring_forward, {}},
                      MenuCase{"QuitExitsWithZero", "quit", Start::Visible, page_goes, {0}},
                      MenuCase{"IdsAreCaseSensitive", "Show", Start::Hidden, {}, {}},
                      MenuCase{"QuitInCapitals", "QUIT", Start::Visible, {}, {}},
                      MenuCase{"EmptyId", "", Start::Hidden, {}, {}},
                      MenuCase{"UnknownId", "settings", Start::Hidden, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(TrayMenu, ShowTriesEveryStepDespiteErrorsAndIgnoresAMissingWindow) {
    IconHost app;
    FakeWindow& main = app.add_window("main");
    main.visible = false;
    main.failing = {"show", "unminimize", "set_focus"};
    nrv::shell::on_tray_menu_event(app, MenuEvent{"show"});
    EXPECT_EQ(app.log, bring_forward);

    // A host with no windows: the handler gets null from the lookup and has to leave it at that.
    IconHost empty;
    nrv::shell::on_tray_menu_event(empty, MenuEvent{"show"});
    EXPECT_TRUE(empty.log.empty());
}

TEST(SetupTray, BuildsTheMenuAndTheIcon) {
    IconHost app;
    ASSERT_TRUE(nrv::shell::setup_tray(app));
    // The order follows from ownership: both items are moved into the menu, and the menu into the
    // settings of the icon, so each must exist before the next call.
    EXPECT_EQ(app.log, (Log{"create_menu_item show", "create_menu_item quit", "create_menu", "build_tray_icon"}));
    // ASSERT ends the test here on failure; the next line dereferences app.tray and must not run
    // on an empty one.
    ASSERT_TRUE(app.tray);
    const TrayIconSettings& tray = *app.tray;
    EXPECT_EQ(tray.id, "main-tray");
    EXPECT_EQ(tray.tooltip, "Норвалис");
    ASSERT_TRUE(tray.icon);
    EXPECT_EQ(*tray.icon, *app.default_window_icon());
    // The left button belongs to the toggle. If the menu opened on it too, one click would do two
    // things.
    EXPECT_FALSE(tray.menu_on_left_click);
    ASSERT_TRUE(tray.menu);
    const std::vector<MenuItem> expected{{"show", "Открыть Норвалис", true, std::nullopt},
                                         {"quit", "Выйти", true, std::nullopt}};
    // The loop below indexes both lists up to the expected size, so a shorter menu must stop the
    // test before it is read past its end.
    ASSERT_EQ(tray.menu->items.size(), expected.size());
    // Field by field, so that a failure names the item's part that differs.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tray.menu->items[i].id, expected[i].id);
        EXPECT_EQ(tray.menu->items[i].text, expected[i].text);
        EXPECT_EQ(tray.menu->items[i].enabled, expected[i].enabled);
        EXPECT_EQ(tray.menu->items[i].accelerator, expected[i].accelerator);
    }

    // The attached handlers are the shell's: quit reaches the exit, a left
    // release toggles.
    app.log.clear();
    // A new FakeWindow starts visible, so the first release hides it and no prepare call is
    // needed.
    FakeWindow& main = app.add_window("main");
    FakeTray icon(app);
    tray.on_tray_icon_event(icon, click(B::Left, S::Released));
    EXPECT_FALSE(main.visible);
    // The window is already hidden by the release above; quitting from the tray must work in that
    // state too.
    tray.on_menu_event(app, MenuEvent{"quit"});
    EXPECT_EQ(app.exit_codes, std::vector<int>{0});
}

// failing names the call the fake refuses, error is the text it gives for it, and expected is the
// log up to and including that call.
struct SetupFailure {
    const char* failing;
    const char* error;
    Log expected;
};
void PrintTo(const SetupFailure& c, std::ostream* out) { *out << c.failing; }

class SetupTrayFailures : public ::testing::TestWithParam<SetupFailure> {};

// The refused call is itself logged, so each log ends with it: for "item quit" there are two
// create_menu_item entries and no create_menu. The error must come back word for word, since
// setup_tray passes on the text of the step that failed. No tray may be left behind, even when the
// last step is the one refused.
TEST_P(SetupTrayFailures, TheFirstErrorIsReturnedAndLaterStepsDoNotRun) {
    IconHost app;
    app.failing = {GetParam().failing};
    const Result<void> result = nrv::shell::setup_tray(app);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), GetParam().error);
    EXPECT_EQ(app.log, GetParam().expected);
    EXPECT_FALSE(app.tray);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SetupTrayFailures,
    ::testing::Values(SetupFailure{"item show", "no item show", {"create_menu_item show"}},
                      SetupFailure{"item quit", "no item quit", {"create_menu_item show", "create_menu_item quit"}},
                      SetupFailure{"menu", "no menu", {"create_menu_item show", "create_menu_item quit", "create_menu"}},
                      SetupFailure{"tray", "no tray",
                                   {"create_menu_item show", "create_menu_item quit", "create_menu",
                                    "build_tray_icon"}}));
// clang-format on

TEST(SetupTrayDeathTest, MissingDefaultWindowIconIsFatal) {
    IconHost app;
    app.mutable_context().default_window_icon.reset();
    // The statement runs in a child process, so its exit does not end the test run. The child must
    // exit with 101 and print text that matches the pattern. Unlike a refused menu or tray, a
    // missing icon is not returned as an error: setup_tray calls fatal.
    EXPECT_EXIT((void)nrv::shell::setup_tray(app), ::testing::ExitedWithCode(101), "default window icon");
}

TEST(HostWithoutTray, RefusesTheTrayAndSetupReportsIt) {
    // The fake host with App's own tray calls, as a host without a tray has them.
    // NOLINTBEGIN(bugprone-parent-virtual-call): skipping FakeHost's overrides is the point.
    struct BareHost final : FakeHost {
        // The qualified call to App skips virtual dispatch and with it FakeHost's version. An
        // unqualified call would come straight back to this override and recurse without end.
        Result<MenuItem> create_menu_item(std::string id, std::string text, bool enabled,
                                          std::optional<std::string> accelerator) override {
            return App::create_menu_item(std::move(id), std::move(text), enabled, std::move(accelerator));
        }
        Result<Menu> create_menu(std::vector<MenuItem> items) override { return App::create_menu(std::move(items)); }
        Result<void> build_tray_icon(TrayIconSettings settings) override {
            return App::build_tray_icon(std::move(settings));
        }
    } app;
    // NOLINTEND(bugprone-parent-virtual-call)
    const Result<void> result = nrv::shell::setup_tray(app);
    ASSERT_FALSE(result);
    // setup_tray asks for a menu item first, so the refusal of menus is what it reports; the tray
    // call is never reached. For the same reason this host needs no window icon.
    EXPECT_EQ(result.error(), "this host has no menus");
}

// prevented and exit_codes are separate expectations because a close without a tray has both: the
// close is prevented and the program still ends, through request_exit.
struct WindowCase {
    const char* name;
    std::string label;
    WindowEventKind kind;
    bool tray_shown;
    bool prevented;
    Log expected;
    std::vector<int> exit_codes;
};
void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

class WindowEvents : public ::testing::TestWithParam<WindowCase> {};

// The handler tests the event kind and the exact label before anything else, so the rows for
// "Main", "settings" and the other kinds expect no prevention, no log and no exit, whether or not
// a tray is shown. A plain FakeHost is enough, as closing never touches the icon.
TEST_P(WindowEvents, OnlyAMainCloseRequestIsPreventedAndHidden) {
    const WindowCase& c = GetParam();
    FakeHost app;
    app.tray_shown = c.tray_shown;
    FakeWindow& window = app.add_window(c.label);
    bool prevented = false;
    // The callback stands for the host's means of stopping the close; the flag records that the
    // handler called it.
    nrv::shell::on_window_event(window, WindowEvent{c.kind, [&] { prevented = true; }});
    EXPECT_EQ(prevented, c.prevented);
    EXPECT_EQ(app.log, c.expected);
    EXPECT_EQ(app.exit_codes, c.exit_codes);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, WindowEvents,
    ::testing::Values(WindowCase{"MainCloseIsHidden", "main", WindowEventKind::CloseRequested, true, true, {"hide"}, {}},
                      WindowCase{"OtherLabelClosesNormally", "settings", WindowEventKind::CloseRequested, true, false, {}, {}},
                      WindowCase{"LabelIsExact", "Main", WindowEventKind::CloseRequested, true, false, {}, {}},
                      WindowCase{"MainDestroyed", "main", WindowEventKind::Destroyed, true, false, {}, {}},
                      WindowCase{"MainFocused", "main", WindowEventKind::Focused, true, false, {}, {}},
                      WindowCase{"MainResized", "main", WindowEventKind::Resized, true, false, {}, {}},
                      // No icon on the desktop to bring it back: closing is quitting.
                      WindowCase{"WithoutATrayMainCloseQuits", "main", WindowEventKind::CloseRequested, false, true, page_goes, {0}},
                      WindowCase{"WithoutATrayOtherLabelClosesNormally", "settings", WindowEventKind::CloseRequested, false, false, {}, {}},
                      WindowCase{"WithoutATrayMainFocused", "main", WindowEventKind::Focused, false, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(WindowEvent, CloseIsPreventedEvenWhenHidingFails) {
    FakeHost app;
    FakeWindow& window = app.add_window("main");
    window.failing = {"hide"};
    bool prevented = false;
    // The close is prevented before the hide is tried, so a failed hide cannot let the window be
    // destroyed. Nor does the failure turn the close into a quit: the tray icon is shown, and the
    // program stays reachable through it.
    nrv::shell::on_window_event(window, WindowEvent{WindowEventKind::CloseRequested, [&] { prevented = true; }});
    EXPECT_TRUE(prevented);
    EXPECT_EQ(app.log, Log{"hide"});
    EXPECT_TRUE(app.exit_codes.empty());
}

// The tray can come and go while the program runs (a panel restarted).
TEST(WindowEvent, EachCloseAsksWhetherTheTrayShowsTheIcon) {
    FakeHost app;
    FakeWindow& main = app.add_window("main");
    const WindowEvent close{WindowEventKind::CloseRequested, [] {}};
    nrv::shell::on_window_event(main, close);
    EXPECT_FALSE(main.visible);
    // Only the tray's state changes between the two closes. The same event on the same window, by
    // now hidden, has to take the quit path, which it would miss if the handler had remembered the
    // first answer.
    app.tray_shown = false;
    nrv::shell::on_window_event(main, close);
    EXPECT_EQ(app.exit_codes, std::vector<int>{0});
}

// A page that has put off a write (its kept copy) makes it when it goes:
// the program ends only after that, or once the page has had its time.
TEST(QuitOrder, TheProgramEndsOnlyOnceThePageHasGone) {
    // quit takes both the app and the window, because the menu acts on the first and a close
    // request on the second.
    struct Row {
        const char* name;
        std::function<void(IconHost&, FakeWindow&)> quit;
    };
    const Row rows[] = {
        {"the tray's quit", [](IconHost& app, FakeWindow&) { nrv::shell::on_tray_menu_event(app, MenuEvent{"quit"}); }},
        {"a close without a tray",
         [](IconHost& app, FakeWindow& main) {
             app.tray_shown = false;
             nrv::shell::on_window_event(main, WindowEvent{WindowEventKind::CloseRequested, [] {}});
         }},
    };
    for (const Row& row : rows) {
        IconHost app;
        // An hour cannot run out during the test, so only page_left can let the exit through.
        app.set_page_leave_bound(std::chrono::hours(1));
        FakeWindow& main = app.add_window("main");
        // Makes the page keep the exit waiting until page_left is called or the bound has passed.
        main.page_holds = true;
        row.quit(app, main);
        // The window hides at once, though the exit is still pending: the user sees the program go
        // while the page finishes.
        EXPECT_EQ(app.log, page_goes) << row.name;
        EXPECT_FALSE(main.visible) << row.name;
        EXPECT_TRUE(app.exit_codes.empty()) << row.name << ": ended before the page had gone";
        // A second request while the page goes changes nothing.
        row.quit(app, main);
        // Two requests were made by now, yet exactly one exit code and one hide and leave_page may
        // follow.
        main.page_left();
        EXPECT_EQ(app.exit_codes, std::vector<int>{0}) << row.name;
        EXPECT_EQ(app.log, page_goes) << row.name;
    }
}

TEST(QuitOrder, AHungPageHoldsTheTraysQuitOnlyUntilTheBound) {
    IconHost app;
    // The opposite of the hour above: page_left is never called, so the exit can come only from
    // the bound of one millisecond.
    app.set_page_leave_bound(std::chrono::milliseconds(1));
    FakeWindow& main = app.add_window("main");
    main.page_holds = true;
    nrv::shell::on_tray_menu_event(app, MenuEvent{"quit"});
    // Also stops when the host has no sources left to wait for, so that a lost bound fails the
    // check below instead of looping forever.
    while (app.exit_codes.empty() && app.sources() > 0)
        app.iterate(true);
    EXPECT_EQ(app.exit_codes, std::vector<int>{0});
}

struct SecondInstanceCase {
    const char* name;
    Start start;
    std::set<std::string> failing;
};
void PrintTo(const SecondInstanceCase& c, std::ostream* out) { *out << c.name; }

class SecondInstance : public ::testing::TestWithParam<SecondInstanceCase> {};

TEST_P(SecondInstance, BringsMainForwardAndIgnoresTheArguments) {
    IconHost app;
    FakeWindow& main = app.add_window("main");
    prepare(main, GetParam().start);
    // Adds to whatever prepare has put in the set; an assignment would drop it.
    main.failing.insert(GetParam().failing.begin(), GetParam().failing.end());
    // Arbitrary values: none of them may show up in the log or change it.
    nrv::shell::on_second_instance(app, {"/usr/bin/norvalis-hub", "--x", "a|b"}, "/elsewhere");
    EXPECT_EQ(app.log, bring_forward);
    // With every step refused, only the log counts: it shows that all three were tried, while the
    // window's flags need not have changed.
    if (GetParam().failing.empty()) {
        EXPECT_TRUE(main.visible);
        EXPECT_FALSE(main.minimized);
        EXPECT_TRUE(main.focused);
    }
    EXPECT_TRUE(app.exit_codes.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, SecondInstance,
                         ::testing::Values(SecondInstanceCase{"Hidden", Start::Hidden, {}},
                                           SecondInstanceCase{"Minimized", Start::MinimizedVisible, {}},
                                           SecondInstanceCase{"EveryStepFails", Start::Hidden,
                                                              {"show", "unminimize", "set_focus"}}),
                         [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(SecondInstanceWithoutMain, DoesNothing) {
    IconHost app;
    // Another window is present, so a handler that brought forward whichever window it found would
    // leave entries in the log.
    app.add_window("settings");
    nrv::shell::on_second_instance(app, {}, "");
    EXPECT_TRUE(app.log.empty());
}

} // namespace
