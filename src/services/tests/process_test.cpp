#include <gtest/gtest.h>

#include <optional>

#include "host/testing/fake_host.hpp"
#include "services/services.hpp"

namespace {

using nrv::config::Json;

using nrv::host::testing::FakeHost;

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
        std::optional<int> code;
    };
    const Row rows[] = {{Json{{"code", 3}}, 3},
                        {Json{{"code", 0}}, 0},
                        {Json::object(), 0},
                        {Json{{"code", nullptr}}, 0},
                        {Json{{"code", -1}}, -1},
                        {Json{{"code", "3"}}, std::nullopt},
                        {Json{{"code", 1.5}}, std::nullopt},
                        {Json{{"code", 4294967296}}, std::nullopt}};
    for (const auto& row : rows) {
        FakeHost app;
        auto rejected = run(app, "exit", row.arguments);
        EXPECT_EQ(app.exit_codes, row.code ? std::vector<int>{*row.code} : std::vector<int>{}) << row.arguments.dump();
        EXPECT_EQ(rejected.has_value(), !row.code.has_value()) << row.arguments.dump();
        EXPECT_EQ(app.restarts, 0);
    }
}

TEST(ProcessService, RestartGoesThroughTheHostsExit) {
    FakeHost app;
    run(app, "restart", Json::object());
    EXPECT_EQ(app.restarts, 1);
    EXPECT_TRUE(app.exit_codes.empty()) << "the host ends the loop itself after starting the new process";
}
