/*
 * Checks how the process service turns the page's exit and restart commands into calls on the
 * host. The run helper invokes one command and returns the rejection text, while the effects are
 * read from the exit codes, restart count and log of the fake host. The last test holds the page
 * open to show that neither command takes effect until the page has left.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "host/testing/fake_host.hpp"
#include "services/services.hpp"

namespace {

using nrv::config::Json;

using nrv::host::testing::FakeHost;

// An empty result means only that nothing was rejected; an unknown command gives the same. The
// service is destroyed on return, so an exit still waiting for the page must not depend on it.
std::optional<std::string> run(FakeHost& app, const std::string& command, Json arguments) {
    auto service = nrv::services::process_service();
    std::optional<std::string> rejected;
    nrv::host::Invocation call;
    call.command = command;
    call.arguments = std::move(arguments);
    call.resolve = [](Json) {};
    call.reject = [&](std::string text) { rejected = std::move(text); };
    for (auto& [name, handler] : service.commands)
        if (name == command) {
            handler(app, std::move(call));
            break;
        }
    return rejected;
}

} // namespace

TEST(ProcessService, ExitWithTheRequestedCode) {
    struct Row {
        Json arguments;
        // Empty when the code must be refused.
        std::optional<int> code;
    };
    // Codes the system cannot pass on whole are refused, not wrapped.
    const Row rows[] = {{Json{{"code", 3}}, 3},
                        {Json{{"code", 0}}, 0},
                        {Json{{"code", 255}}, 255},
                        {Json::object(), 0},
                        {Json{{"code", nullptr}}, 0},
                        {Json{{"code", -1}}, std::nullopt},
                        {Json{{"code", 256}}, std::nullopt},
                        {Json{{"code", 18446744073709551615ull}}, std::nullopt},
                        {Json{{"code", -9223372036854775807ll - 1}}, std::nullopt},
                        {Json{{"code", "3"}}, std::nullopt},
                        {Json{{"code", 1.5}}, std::nullopt},
                        {Json{{"code", 3.0}}, std::nullopt},
                        {Json{{"code", 4294967296}}, std::nullopt}};
    for (const auto& row : rows) {
        FakeHost app;
        auto rejected = run(app, "exit", row.arguments);
        // Comparing whole vectors also catches a second exit, or one made despite a refusal.
        EXPECT_EQ(app.exit_codes, row.code ? std::vector<int>{*row.code} : std::vector<int>{}) << row.arguments.dump();
        EXPECT_EQ(rejected.value_or(""),
                  row.code ? "" : "invalid args `code` for command `exit`: expected an exit code from 0 to 255")
            << row.arguments.dump();
        EXPECT_EQ(app.restarts, 0);
    }
}

TEST(ProcessService, RestartGoesThroughTheHostsExit) {
    FakeHost app;
    run(app, "restart", Json::object());
    EXPECT_EQ(app.restarts, 1);
    EXPECT_TRUE(app.exit_codes.empty()) << "the host ends the loop itself after starting the new process";
}

// After an update that returns, the page asks for the restart: the new
// process starts only once the page has gone (and written what it kept).
TEST(ProcessService, RestartAndExitWaitForThePageToGo) {
    for (const char* command : {"restart", "exit"}) {
        FakeHost app;
        // Long enough that the time limit cannot end the wait during the test, leaving page_left
        // as the only trigger.
        app.set_page_leave_bound(std::chrono::hours(1));
        auto& main = app.add_window("main");
        main.page_holds = true;
        run(app, command, Json::object());
        // The exact log fixes the order, hiding before the page is asked to leave, and shows that
        // nothing further has happened yet.
        EXPECT_EQ(app.log, (std::vector<std::string>{"hide", "leave_page"})) << command;
        EXPECT_EQ(app.restarts, 0) << command;
        EXPECT_TRUE(app.exit_codes.empty()) << command;
        main.page_left();
        // One check serves both commands: restart gives 1 + 0 and exit gives 0 + 1.
        EXPECT_EQ(app.restarts + static_cast<int>(app.exit_codes.size()), 1) << command;
    }
}
