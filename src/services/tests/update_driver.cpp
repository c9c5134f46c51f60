// Test program: runs the real updater service (libcurl, verification, the
// installer launch) without a window. It checks the endpoint given first,
// then downloads and installs what the check found, writing every answer and
// channel message to stdout as one JSON line. Arguments after "--" stand for
// the program's own command line.
//   norvalis-update-driver <endpoint> [-- args...]
#include <cstdio>
#include <future>
#include <iostream>
#include <mutex>

#include "config/context.hpp"
#include "services/updater.hpp"

namespace {

using nrv::update::Json;
std::mutex output;

void print(Json line) {
    std::lock_guard lock(output);
    std::cout << line.dump() << std::endl;
}

class DriverApp final : public nrv::host::App {
public:
    explicit DriverApp(std::string endpoint) : m_context(nrv::config::buildApplicationContext({})) {
        m_context.configuration.plugins["updater"]["endpoints"] = Json::array({endpoint});
    }
    nrv::host::Window* get_window(std::string_view) override { return nullptr; }
    void request_exit(int code) override { std::_Exit(code); }
    const nrv::config::ApplicationContext& context() const override { return m_context; }
    [[noreturn]] void exit_after_cleanup(int code, std::function<void()> last_step) override {
        for (auto& service : services)
            if (service.on_exit)
                service.on_exit(*this);
        print({{"cleanup", true}});
        last_step();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    std::vector<nrv::bridge::Service> services;

private:
    nrv::config::ApplicationContext m_context;
};

Json call(DriverApp& app, const std::string& command, Json arguments) {
    std::promise<Json> answer;
    nrv::bridge::Invocation invocation;
    invocation.key = "plugin:updater|" + command;
    invocation.command = command;
    invocation.arguments = std::move(arguments);
    invocation.window_label = "main";
    invocation.webview_label = "main";
    invocation.page_url = "norvalis://hub.localhost/";
    invocation.resolve = [&answer](Json value) { answer.set_value(Json{{"resolved", std::move(value)}}); };
    invocation.reject = [&answer](std::string text) { answer.set_value(Json{{"rejected", text}}); };
    invocation.send_channel = [](std::uint32_t id, Json message) { print({{"channel", id}, {"message", message}}); };
    for (auto& [name, handler] : app.services.front().commands)
        if (name == command)
            handler(app, std::move(invocation));
    Json result = answer.get_future().get();
    print({{command, result}});
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: norvalis-update-driver <endpoint> [-- args...]\n");
        return 2;
    }
    std::vector<std::string> program = {argv[0]};
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--") {
            program.insert(program.end(), argv + i + 1, argv + argc);
            break;
        }
    auto deps = nrv::services::default_updater_deps();
    deps.program_arguments = [program] { return program; };
    DriverApp app(argv[1]);
    app.services.push_back(nrv::services::updater_service(deps));
    if (auto started = app.services.front().initialize(app); !started) {
        print({{"start", started.error()}});
        return 101;
    }
    Json check = call(app, "check", Json::object());
    if (!check.contains("resolved") || check["resolved"].is_null())
        return 1;
    call(app, "download_and_install", {{"rid", check["resolved"]["rid"]}, {"onEvent", "__CHANNEL__:1"}});
    return 1;
}
