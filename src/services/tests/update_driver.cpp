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
#include "host/testing/fake_host.hpp"
#include "services/updater.hpp"

namespace {

using nrv::update::Json;
std::mutex output;

void print(Json line) {
    std::lock_guard lock(output);
    std::cout << line.dump() << std::endl;
}

using nrv::host::testing::FakeHost;

nrv::config::ApplicationContext context_with(const std::string& endpoint) {
    // Packages are signed with the tests' key.
    nrv::config::BuildVariant variant;
    variant.update_pubkey = NORVALIS_UPDATE_PUBKEY_TEXT;
    auto context = nrv::config::buildApplicationContext({}, variant);
    context.configuration.plugins["updater"]["endpoints"] = Json::array({endpoint});
    return context;
}

Json call(FakeHost& app, nrv::host::Service& service, const std::string& command, Json arguments) {
    std::promise<Json> answer;
    nrv::host::Invocation invocation;
    invocation.key = "plugin:updater|" + command;
    invocation.command = command;
    invocation.arguments = std::move(arguments);
    invocation.window_label = "main";
    invocation.webview_label = "main";
    invocation.resolve = [&answer](Json value) { answer.set_value(Json{{"resolved", std::move(value)}}); };
    invocation.reject = [&answer](std::string text) { answer.set_value(Json{{"rejected", text}}); };
    invocation.send_channel = [](std::uint32_t id, Json message) { print({{"channel", id}, {"message", message}}); };
    for (auto& [name, handler] : service.commands)
        if (name == command) {
            handler(app, std::move(invocation));
            break;
        }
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
    FakeHost app(context_with(argv[1]));
    auto service = nrv::services::updater_service(deps);
    app.cleanup = [&app, &service] {
        if (service.on_exit)
            service.on_exit(app);
        print({{"cleanup", true}});
    };
    if (auto started = service.initialize(app); !started) {
        print({{"start", started.error()}});
        return 101;
    }
    Json check = call(app, service, "check", Json::object());
    if (!check.contains("resolved") || check["resolved"].is_null())
        return 1;
    call(app, service, "download_and_install", {{"rid", check["resolved"]["rid"]}, {"onEvent", "__CHANNEL__:1"}});
    return 1;
}
