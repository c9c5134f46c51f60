#include <gtest/gtest.h>

#include <optional>

#include "services/services.hpp"

namespace {

using nrv::config::Json;

class RecordingApp final : public nrv::host::App {
public:
    nrv::host::Window* get_window(std::string_view) override { return nullptr; }
    void request_exit(int code) override { exit_code = code; }
    void request_restart() override { restarted = true; }
    const nrv::config::ApplicationContext& context() const override { return m_context; }

    std::optional<int> exit_code;
    bool restarted = false;

private:
    nrv::config::ApplicationContext m_context;
};

std::optional<std::string> run(RecordingApp& app, const std::string& command, Json arguments) {
    auto service = nrv::services::process_service();
    std::optional<std::string> rejected;
    nrv::bridge::Invocation call;
    call.command = command;
    call.arguments = std::move(arguments);
    call.resolve = [](Json) {};
    call.reject = [&](std::string text) { rejected = std::move(text); };
    for (auto& [name, handler] : service.commands)
        if (name == command)
            handler(app, std::move(call));
    return rejected;
}

} // namespace

TEST(ProcessService, ExitWithTheRequestedCode) {
    struct Row {
        Json arguments;
        std::optional<int> code;
    };
    const Row rows[] = {{Json{{"code", 3}}, 3},        {Json{{"code", 0}}, 0},    {Json::object(), 0},
                        {Json{{"code", nullptr}}, 0},  {Json{{"code", -1}}, -1},  {Json{{"code", "3"}}, std::nullopt},
                        {Json{{"code", 1.5}}, std::nullopt}, {Json{{"code", 4294967296}}, std::nullopt}};
    for (const auto& row : rows) {
        RecordingApp app;
        auto rejected = run(app, "exit", row.arguments);
        EXPECT_EQ(app.exit_code, row.code) << row.arguments.dump();
        EXPECT_EQ(rejected.has_value(), !row.code.has_value()) << row.arguments.dump();
        EXPECT_FALSE(app.restarted);
    }
}

TEST(ProcessService, RestartGoesThroughTheHostsExit) {
    RecordingApp app;
    run(app, "restart", Json::object());
    EXPECT_TRUE(app.restarted);
    EXPECT_FALSE(app.exit_code) << "the host ends the loop itself after starting the new process";
}
