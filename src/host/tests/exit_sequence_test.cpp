/*
 * Follows a request to exit or restart from the first hidden window to the recorded end, using the
 * fake host. A test holds a page with page_holds and lets it go with page_left. The bound is one
 * hour where the timer must not interfere and one millisecond where it has to fire.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "host/testing/fake_host.hpp"

namespace {

using namespace std::chrono_literals;
using nrv::host::testing::FakeHost;
using nrv::host::testing::FakeWindow;
using nrv::host::testing::Log;

// Turns the fake loop until the end is recorded or nothing is left to run.
void turn_until_ended(FakeHost& app) {
    // The check for sources keeps this from spinning: with none left, iterate(true) returns at
    // once and nothing could change any more.
    while (app.exit_codes.empty() && app.restarts == 0 && app.sources() > 0)
        app.iterate(true);
}

TEST(ExitSequence, WithoutWindowsTheEndComesAtOnce) {
    FakeHost app;
    app.request_exit(3);
    EXPECT_EQ(app.exit_codes, std::vector<int>{3});
    EXPECT_TRUE(app.log.empty());
    EXPECT_EQ(app.sources(), 0u);
}

TEST(ExitSequence, EveryWindowLeavesTheScreenAndItsPageGoesBeforeTheEnd) {
    FakeHost app;
    app.set_page_leave_bound(1h);
    FakeWindow& main = app.add_window("main");
    FakeWindow& other = app.add_window("other");
    main.page_holds = other.page_holds = true;
    app.request_exit(0);
    // Both pages are told to go before either has gone, and each window is hidden before its own
    // page is told.
    EXPECT_EQ(app.log, (Log{"hide", "leave_page", "hide", "leave_page"}));
    EXPECT_FALSE(main.visible);
    EXPECT_FALSE(other.visible);
    EXPECT_TRUE(app.exit_codes.empty()) << "no end while a page is still going";

    // Two pages are awaited, so counting both reports from main would end the app while other
    // still holds its page.
    main.page_left();
    main.page_left(); // a page reported twice counts once
    EXPECT_TRUE(app.exit_codes.empty());
    other.page_left();
    EXPECT_EQ(app.exit_codes, std::vector<int>{0});
    EXPECT_EQ(app.sources(), 0u) << "the bound's timer goes with the end";
}

TEST(ExitSequence, AHungPageHoldsTheEndOnlyUntilTheBound) {
    FakeHost app;
    app.set_page_leave_bound(1ms);
    FakeWindow& main = app.add_window("main");
    main.page_holds = true;
    app.request_restart();
    // Holds even if the millisecond has already passed, because the timer can only run inside
    // iterate().
    EXPECT_EQ(app.restarts, 0);
    turn_until_ended(app);
    EXPECT_EQ(app.restarts, 1);
    main.page_left(); // too late: nothing more happens
    EXPECT_EQ(app.restarts, 1);
    EXPECT_TRUE(app.exit_codes.empty());
}

// Quit 0, restart, quit 4 must leave the codes {0} and no restart; the reverse order must leave
// one restart and no code.
TEST(ExitSequence, TheFirstWayOutDecidesAndEndsOnce) {
    struct Row {
        const char* name;
        bool restart_first;
        std::vector<int> exit_codes;
        int restarts;
    };
    for (const Row& row :
         {Row{"quit, then restart and quit", false, {0}, 0}, Row{"restart, then quit and restart", true, {}, 1}}) {
        FakeHost app;
        app.set_page_leave_bound(1h);
        FakeWindow& main = app.add_window("main");
        main.page_holds = true;
        if (row.restart_first) {
            app.request_restart();
            app.request_exit(4);
            app.request_restart();
        } else {
            app.request_exit(0);
            app.request_restart();
            app.request_exit(4);
        }
        EXPECT_EQ(app.log, (Log{"hide", "leave_page"})) << row.name << ": the page is let go once";
        main.page_left();
        app.request_exit(5); // after the end
        EXPECT_EQ(app.exit_codes, row.exit_codes) << row.name;
        EXPECT_EQ(app.restarts, row.restarts) << row.name;
    }
}

// The threadsafe style runs the dying code in a freshly started copy of the test program instead
// of a bare fork.
class ExitSequenceInstall : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// An installer that is ready runs even when a quit was under way: the
// clean-up and the installer come once the page has gone.
TEST_F(ExitSequenceInstall, TheInstallerTakesOverAQuitUnderWayAndRunsAfterThePage) {
    // Runs in a child process, since exit_after_cleanup never returns. Nobody calls page_left, so
    // the bound lets the page go. The anchored pattern allows one clean-up, then the installer,
    // and nothing else on stderr.
    EXPECT_EXIT(
        {
            FakeHost app;
            app.set_page_leave_bound(1ms);
            FakeWindow& main = app.add_window("main");
            main.page_holds = true;
            app.cleanup = [&app] {
                // Each step is followed by a space, which is why the expected text has one before
                // its first line break.
                std::string log;
                for (const auto& step : app.log)
                    log += step + " ";
                std::fprintf(stderr, "cleanup after %s\n", log.c_str());
            };
            app.request_exit(0);
            app.exit_after_cleanup(0, [] { std::fprintf(stderr, "installer\n"); });
        },
        ::testing::ExitedWithCode(0), "^cleanup after hide leave_page \ninstaller\n$");
}

} // namespace
