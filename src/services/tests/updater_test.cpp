#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "config/context.hpp"
#include "host/testing/fake_host.hpp"
#include "services/updater.hpp"
#include "update/tests/support.hpp"

namespace nrv::services {
namespace {

using update::Json;
using update::testing::FakeClient;
using update::testing::Scripted;
using update::testing::SigningKey;

const std::string endpoint = "https://norvalis.test/releases/desktop/latest.json";
const std::string package_url = "https://norvalis.test/releases/desktop/Norvalis-1.0.0.zip";

// The host's context with the updater's endpoints.
config::ApplicationContext context_with(std::vector<std::string> endpoints) {
    // Packages are signed with the tests' key.
    config::BuildVariant variant;
    variant.update_pubkey = NORVALIS_UPDATE_PUBKEY_TEXT;
    auto context = config::buildApplicationContext({}, variant);
    context.configuration.plugins["updater"]["endpoints"] = endpoints;
    return context;
}

// Hands every request to one scripted client the test keeps.
struct SharedClient final : update::HttpClient {
    std::shared_ptr<FakeClient> inner;
    Result<void> stream(const update::HttpRequest& request, update::StreamHandlers& handlers) override {
        return inner->stream(request, handlers);
    }
};

struct Answer {
    bool ok;
    Json value;
};

struct Harness {
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    std::vector<std::string> opened;
    std::vector<Json> messages;
    std::mutex mutex;
    UpdaterDeps deps;
    bridge::Service service;
    host::testing::FakeHost app;

    explicit Harness(std::uint64_t cap = 1 << 20, std::vector<std::string> endpoints = {endpoint})
        : app(context_with(std::move(endpoints))) {
        // In a death test's child: the order of clean-up, launch and exit shows on the error stream.
        app.cleanup = [] { std::fprintf(stderr, "cleanup\n"); };
        deps = default_updater_deps();
        deps.make_client = [this] {
            auto shared = std::make_unique<SharedClient>();
            shared->inner = client;
            return shared;
        };
        deps.program_arguments = [] { return std::vector<std::string>{"/opt/nrv/norvalis-hub", "--flag=a b"}; };
        deps.open = [this](const std::string& program, const std::string& parameters) {
            std::fprintf(stderr, "open %s %s\n", program.c_str(), parameters.c_str());
            std::lock_guard lock(mutex);
            opened.push_back(program + " " + parameters);
        };
        deps.max_package_bytes = cap;
        service = updater_service(deps);
    }

    Result<void> start() { return service.initialize(app); }

    Answer call(const std::string& command, Json arguments, const std::string& webview = "main") {
        std::promise<Answer> answer;
        bridge::Invocation invocation;
        invocation.key = "plugin:updater|" + command;
        invocation.command = command;
        invocation.arguments = std::move(arguments);
        invocation.window_label = "main";
        invocation.webview_label = webview;
        invocation.resolve = [&answer](Json value) { answer.set_value({true, std::move(value)}); };
        invocation.reject = [&answer](std::string text) { answer.set_value({false, Json(text)}); };
        invocation.send_channel = [this](std::uint32_t channel, Json message) {
            std::fprintf(stderr, "channel %u %s\n", channel, message.dump().c_str());
            std::lock_guard lock(mutex);
            messages.push_back(std::move(message));
        };
        for (auto& [name, handler] : service.commands)
            if (name == command) {
                handler(app, std::move(invocation));
                break;
            }
        return answer.get_future().get();
    }

    void serve_release(const std::string& package, const std::string& signature) {
        Json manifest = {{"version", "1.0.0"},
                         {"notes", "Новая версия"},
                         {"platforms", {{"windows-x86_64", {{"url", package_url}, {"signature", signature}}}}}};
        client->routes[endpoint] = update::testing::json_answer(manifest.dump());
        client->routes[package_url] = Scripted{
            200, {{"Content-Length", std::to_string(package.size())}}, {package.substr(0, 10), package.substr(10)}};
    }
};

std::string zip_with_installer() {
    // One stored entry "setup.exe": a zip written by hand keeps the test free of a packer.
    const std::string name = "setup.exe", data = "#!/bin/sh\n";
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    auto le32 = [&](std::uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); };
    std::uint32_t crc = 0xffffffff;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    crc ^= 0xffffffff;
    std::string local = "PK\x03\x04" + le16(20) + le16(0) + le16(0) + le16(0) + le16(0) + le32(crc) +
                        le32(data.size()) + le32(data.size()) + le16(name.size()) + le16(0) + name + data;
    std::string central = "PK\x01\x02" + le16(20) + le16(20) + le16(0) + le16(0) + le16(0) + le16(0) + le32(crc) +
                          le32(data.size()) + le32(data.size()) + le16(name.size()) + le16(0) + le16(0) + le16(0) +
                          le16(0) + le32(0) + le32(0) + name;
    std::string end =
        "PK\x05\x06" + le16(0) + le16(0) + le16(1) + le16(1) + le32(central.size()) + le32(local.size()) + le16(0);
    return local + central + end;
}

TEST(UpdaterService, StartChecksEveryEndpoint) {
    struct Case {
        std::vector<std::string> endpoints;
        std::string error; // empty: starts
    } cases[] = {
        {{endpoint}, ""},
        {{}, ""},
        {{endpoint, "http://norvalis.test/latest.json"},
         "The configured updater endpoint must use a secure protocol like `https`."},
        {{"HTTPS://norvalis.test/latest.json"}, ""},
        {{"ftp://norvalis.test/latest.json"},
         "The configured updater endpoint must use a secure protocol like `https`."},
        {{"norvalis.test/latest.json"}, "invalid URL `norvalis.test/latest.json`: Bad scheme"},
    };
    for (const auto& c : cases) {
        Harness harness(1 << 20, c.endpoints);
        auto started = harness.start();
        EXPECT_EQ(started ? std::string() : started.error(), c.error);
    }
}

TEST(UpdaterService, RegistersItsFourCommands) {
    Harness harness;
    std::vector<std::string> names;
    for (const auto& [name, handler] : harness.service.commands)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"check", "download_and_install", "download", "install"}));
    EXPECT_EQ(harness.service.name, "updater");
}

TEST(UpdaterService, CheckKeepsEachUpdateInTheCallersTable) {
    Harness harness;
    ASSERT_TRUE(harness.start().ok());
    harness.serve_release("PK\x03\x04 package bytes", "c2ln");
    Answer first = harness.call("check", Json::object());
    ASSERT_TRUE(first.ok) << first.value;
    EXPECT_EQ(first.value["version"], "1.0.0");
    EXPECT_EQ(first.value["currentVersion"], "0.1.13");
    EXPECT_EQ(first.value["body"], "Новая версия");
    Answer second = harness.call("check", Json::object());
    EXPECT_NE(first.value["rid"], second.value["rid"]);

    // A rid means nothing in another web view's table.
    Answer elsewhere =
        harness.call("download_and_install", {{"rid", first.value["rid"]}, {"onEvent", "__CHANNEL__:4"}}, "other");
    EXPECT_FALSE(elsewhere.ok);
    EXPECT_EQ(elsewhere.value, "The resource id " + first.value["rid"].dump() + " is invalid.");

    harness.client->routes[endpoint] = Scripted{204, {}, {}};
    EXPECT_EQ(harness.call("check", Json::object()).value, nullptr);
    EXPECT_EQ(harness.call("check", {{"allowDowngrades", "yes"}}).value,
              "invalid args `allowDowngrades` for command `check`: expected a boolean");
}

TEST(UpdaterService, ArgumentFailures) {
    Harness harness;
    ASSERT_TRUE(harness.start().ok());
    struct Case {
        const char* command;
        Json arguments;
        std::string error;
    } cases[] = {
        {"download_and_install",
         {{"onEvent", "__CHANNEL__:1"}},
         "invalid args `rid` for command `download_and_install`: command download_and_install missing required key "
         "rid"},
        {"download_and_install", {{"rid", 99}, {"onEvent", "__CHANNEL__:1"}}, "The resource id 99 is invalid."},
        {"download", {{"rid", -1}}, "invalid args `rid` for command `download`: expected a resource id"},
        {"install", {{"updateRid", 5}, {"bytesRid", 6}}, "The resource id 5 is invalid."},
        {"check",
         {{"headers", {{"X-A"}}}},
         "invalid args `headers` for command `check`: expected a list of [name, value] text pairs"},
        {"check",
         {{"timeout", "soon"}},
         "invalid args `timeout` for command `check`: expected a number of milliseconds"},
    };
    for (const auto& c : cases) {
        Answer answer = harness.call(c.command, c.arguments);
        EXPECT_FALSE(answer.ok);
        EXPECT_EQ(answer.value, c.error) << c.command;
    }
}

class UpdaterInstall : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(UpdaterInstall, DownloadAndInstallStreamsVerifiesCleansUpLaunchesAndExitsZero) {
    EXPECT_EXIT(
        {
            Harness harness;
            if (!harness.start())
                std::_Exit(3);
            const std::string package = zip_with_installer();
            harness.serve_release(package, SigningKey::fixture().sign(package));
            Answer check = harness.call("check", Json::object());
            Answer install =
                harness.call("download_and_install", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:7"}});
            std::fprintf(stderr, "answered %s\n", install.value.dump().c_str());
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0),
        "channel 7 \\{\"event\":\"Started\",\"data\":\\{\"contentLength\":[0-9]+\\}\\}\n"
        "channel 7 \\{\"event\":\"Progress\",\"data\":\\{\"chunkLength\":10\\}\\}\n"
        "channel 7 \\{\"event\":\"Progress\",\"data\":\\{\"chunkLength\":[0-9]+\\}\\}\n"
        "channel 7 \\{\"event\":\"Finished\"\\}\n"
        "cleanup\n"
        "open /[^ ]*/Norvalis Hub-1.0.0-updater-[A-Za-z0-9]{6}/setup.exe /P /R /UPDATE /ARGS \"--flag=a b\"\n$");
}

TEST_F(UpdaterInstall, DownloadThenInstallByTheirRids) {
    EXPECT_EXIT(
        {
            Harness harness;
            harness.start();
            const std::string package = "MZ\x90 an installer";
            harness.serve_release(package, SigningKey::fixture().sign(package, false));
            Answer check = harness.call("check", Json::object());
            Answer bytes = harness.call("download", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:1"}});
            if (!bytes.ok || !bytes.value.is_number())
                std::_Exit(2);
            harness.call("install", {{"updateRid", check.value["rid"]}, {"bytesRid", bytes.value}});
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0),
        "cleanup\nopen /[^ ]*/Norvalis Hub-1.0.0-updater-[A-Za-z0-9]{6}/Norvalis Hub-1.0.0-installer.exe "
        "/P /R /UPDATE /ARGS \"--flag=a b\"\n$");
}

TEST(UpdaterService, NothingStartsWhenTheDownloadFails) {
    const std::string package = zip_with_installer();
    const std::string signature = SigningKey::fixture().sign(package);
    struct Case {
        const char* name;
        std::string served;
        std::uint64_t cap;
        std::string error;
        bool finished;
    } cases[] = {
        {"changed after signing", package.substr(0, package.size() - 1) + "!", 1 << 20,
         "The signature verification failed", true},
        {"larger than the cap", package, 64, "The update package is larger than the allowed 64 bytes", false},
    };
    for (const auto& c : cases) {
        Harness harness(c.cap);
        ASSERT_TRUE(harness.start().ok());
        harness.serve_release(c.served, signature);
        Answer check = harness.call("check", Json::object());
        Answer install =
            harness.call("download_and_install", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:3"}});
        EXPECT_FALSE(install.ok) << c.name;
        EXPECT_EQ(install.value, c.error) << c.name;
        const Json finished = {{"event", "Finished"}};
        EXPECT_EQ(!harness.messages.empty() && harness.messages.back() == finished, c.finished) << c.name;
        EXPECT_TRUE(harness.opened.empty()) << c.name;
        // The pending update stays usable after a failed download.
        harness.serve_release(package, signature);
        EXPECT_EQ(harness.call("download", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:3"}}).ok,
                  c.cap >= package.size())
            << c.name;
    }
}

} // namespace
} // namespace nrv::services
