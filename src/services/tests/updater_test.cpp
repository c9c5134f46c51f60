/*
 * Drives the updater service through its command handlers, as a web view would, and checks the
 * answers, channel messages and installer launches. Most of the work goes through one harness,
 * which builds the service from replaceable dependencies, starts it against a fake host and turns
 * each command's resolve or reject into a future. The first tests script the HTTP client by URL;
 * the loopback ones use the real client against local TLS servers to test deadlines, replaced
 * downloads and memory use. A successful install ends the process, so those tests run in a child
 * and are judged by its exit code and error stream. Dependencies changed after the harness is
 * built need a new service before start().
 */
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "config/context.hpp"
#include "host/testing/fake_host.hpp"
#include "services/updater.hpp"
#include "update/tests/loopback_server.hpp"
#include "update/tests/support.hpp"

namespace nrv::services {
namespace {

using update::Json;
using update::testing::FakeClient;
using update::testing::Scripted;
using update::testing::SigningKey;

// Both addresses serve as keys of the scripted client's routes, so a request gets its scripted
// answer by matching the text exactly.
const std::string endpoint = "https://norvalis.test/releases/desktop/latest.json";
const std::string package_url = "https://norvalis.test/releases/desktop/Norvalis-1.0.0.zip";

// The host's context with the updater's endpoints.
config::ApplicationContext context_with(std::vector<std::string> endpoints) {
    // Packages are signed with the tests' key.
    config::BuildVariant variant;
    variant.update_pubkey = NORVALIS_UPDATE_PUBKEY_TEXT;
    auto context = config::buildApplicationContext({}, variant);
    // Replaces the configured endpoint list as a whole; an empty vector leaves an empty list,
    // which the service still accepts at start.
    context.configuration.plugins["updater"]["endpoints"] = endpoints;
    return context;
}

// Hands every request to one scripted client the test keeps, after the
// test's hook (which may hold it).
struct SharedClient final : update::HttpClient {
    // Shared with the harness, so a test can change the scripted routes after the service has made
    // its client.
    std::shared_ptr<FakeClient> inner;
    std::function<void(const update::HttpRequest&)> before;
    Result<void> stream(const update::HttpRequest& request, update::StreamHandlers& handlers) override {
        // The hook runs on the requesting thread before anything is answered, so a hook that
        // blocks keeps that one request in flight.
        if (before)
            before(request);
        return inner->stream(request, handlers);
    }
};

// What a command answered: ok tells a resolve from a reject. A rejection's text is stored as a
// JSON string, so tests compare value directly with the expected message.
struct Answer {
    bool ok;
    Json value;
};

// Owns the service under test with its fake surroundings and records what it does. The dependency
// callbacks capture this, so a harness must stay where it was built and outlive the commands it
// has started.
struct Harness {
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    std::function<void(const update::HttpRequest&)> before_request;
    // Program and parameters of each launch, joined by a space. Commands answer from worker
    // threads, so the callbacks take the mutex before adding here or to messages.
    std::vector<std::string> opened;
    std::vector<Json> messages;
    std::mutex mutex;
    UpdaterDeps deps;
    host::Service service;
    host::testing::FakeHost app;

    explicit Harness(std::uint64_t cap = 1 << 20, std::vector<std::string> endpoints = {endpoint})
        : app(context_with(std::move(endpoints))) {
        // In a death test's child: the order of clean-up, launch and exit shows on the error stream.
        app.cleanup = [] { std::fprintf(stderr, "cleanup\n"); };
        // Starts from the real defaults and replaces just the client, the program arguments, the
        // launcher and the size cap. Deadlines and the temporary folder keep their defaults unless
        // a test sets them and builds the service again.
        deps = default_updater_deps();
        deps.make_client = [this] {
            auto shared = std::make_unique<SharedClient>();
            // The hook is copied when a client is made, so a before_request set later does not
            // reach clients that already exist.
            shared->inner = client;
            shared->before = before_request;
            return shared;
        };
        // The first entry is the program itself and the install tests expect it to be left out.
        // The space in the second shows that an argument is quoted when handed on: /ARGS "--flag=a
        // b".
        deps.program_arguments = [] { return std::vector<std::string>{"/opt/nrv/norvalis-hub", "--flag=a b"}; };
        deps.open = [this](const std::string& program, const std::string& parameters) {
            // Nothing is launched. The line on the error stream is for the parent of a death test,
            // which cannot see the child's opened list; tests within one process read the list
            // instead.
            std::fprintf(stderr, "open %s %s\n", program.c_str(), parameters.c_str());
            std::lock_guard lock(mutex);
            opened.push_back(program + " " + parameters);
        };
        deps.max_package_bytes = cap;
        service = updater_service(deps);
    }

    Result<void> start() { return service.initialize(app); }

    // Blocks until the command has answered, so a test that has to act while a command is held
    // must use call_async.
    Answer call(const std::string& command, Json arguments, const std::string& webview = "main") {
        return call_async(command, std::move(arguments), webview).get();
    }

    // Answers once the command has (the updater's run on its worker pool).
    std::future<Answer> call_async(const std::string& command, Json arguments, const std::string& webview = "main") {
        // The promise is shared because resolve and reject both hold it, and whichever runs first
        // sets the answer. A second answer would throw, since a promise can be set once.
        auto answer = std::make_shared<std::promise<Answer>>();
        auto future = answer->get_future();
        host::Invocation invocation;
        invocation.key = "plugin:updater|" + command;
        invocation.command = command;
        invocation.arguments = std::move(arguments);
        invocation.window_label = "main";
        invocation.webview_label = webview;
        invocation.resolve = [answer](Json value) { answer->set_value({true, std::move(value)}); };
        invocation.reject = [answer](std::string text) { answer->set_value({false, Json(text)}); };
        invocation.send_channel = [this](std::uint32_t channel, Json message) {
            // Messages are printed as well as stored, so that a death test can match their order
            // against the clean-up and launch lines.
            std::fprintf(stderr, "channel %u %s\n", channel, message.dump().c_str());
            std::lock_guard lock(mutex);
            messages.push_back(std::move(message));
        };
        // An unknown command name runs no handler. The promise is then destroyed unset and get()
        // on the future throws a broken promise error instead of hanging.
        for (auto& [name, handler] : service.commands)
            if (name == command) {
                handler(app, std::move(invocation));
                break;
            }
        return future;
    }

    // The real HTTP client, trusting the loopback servers' certificate.
    void use_loopback() {
        // Swaps out the scripted client, so routes set on it have no effect from here on. Call
        // this after changing other dependencies and before start(), because it replaces the
        // service.
        deps.make_client = [] {
            update::CurlOptions options;
            options.ca_file = update::testing::Certificate::shared().cert_file();
            return update::make_curl_client(options);
        };
        service = updater_service(deps);
    }

    // Scripts a manifest and the package it points to. Calling it again overwrites both routes,
    // which lets a test repair a bad package while keeping the update it has already found.
    void serve_release(const std::string& package, const std::string& signature) {
        Json manifest = {{"version", "1.0.0"},
                         {"notes", "Новая версия"},
                         {"platforms", {{"windows-x86_64", {{"url", package_url}, {"signature", signature}}}}}};
        client->routes[endpoint] = update::testing::json_answer(manifest.dump());
        // The body comes in two chunks, the first of 10 bytes, so progress is reported twice. A
        // package shorter than 10 bytes would make substr(10) throw.
        client->routes[package_url] = Scripted{
            200, {{"Content-Length", std::to_string(package.size())}}, {package.substr(0, 10), package.substr(10)}};
    }
};

// One stored entry: a zip written by hand keeps the test free of a packer.
std::string zip_with_entry(const std::string& name) {
    // Ten bytes that stand for the installer. They need not be runnable, because the harness's
    // launcher just records the call.
    const std::string data = "#!/bin/sh\n";
    // Zip fields are little-endian, so the low byte goes first: 20 becomes 0x14 0x00. le32 writes
    // its low half and then its high half by the same rule.
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    auto le32 = [&](std::uint32_t v) { return le16(v & 0xffff) + le16(v >> 16); };
    // The CRC-32 that zip requires, worked out bit by bit. The subtraction gives a mask of all
    // ones when the low bit is set and zero otherwise, so the polynomial is mixed in without a
    // branch.
    std::uint32_t crc = 0xffffffff;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    crc ^= 0xffffffff;
    // Local header with method 0, meaning stored: the compressed and plain sizes are therefore
    // equal and the data follows the name unchanged. For setup.exe this is 30 + 9 + 10 = 49 bytes.
    std::string local = "PK\x03\x04" + le16(20) + le16(0) + le16(0) + le16(0) + le16(0) + le32(crc) +
                        le32(data.size()) + le32(data.size()) + le16(name.size()) + le16(0) + name + data;
    // The directory entry repeats the CRC, sizes and name, which must agree with the local header.
    // Its last number is the offset of that header, 0 because the entry opens the file.
    std::string central = "PK\x01\x02" + le16(20) + le16(20) + le16(0) + le16(0) + le16(0) + le16(0) + le32(crc) +
                          le32(data.size()) + le32(data.size()) + le16(name.size()) + le16(0) + le16(0) + le16(0) +
                          le16(0) + le32(0) + le32(0) + name;
    // The end record gives one entry, the directory's size and its offset, which equals the local
    // part's length. For setup.exe the whole archive is 49 + 55 + 22 = 126 bytes.
    std::string end =
        "PK\x05\x06" + le16(0) + le16(0) + le16(1) + le16(1) + le32(central.size()) + le32(local.size()) + le16(0);
    return local + central + end;
}

std::string zip_with_installer() { return zip_with_entry("setup.exe"); }

TEST(UpdaterService, StartChecksEveryEndpoint) {
    // One bad endpoint in a list is enough to fail the start, even behind a good one. The scheme
    // is compared without regard to case, and an address without a scheme gets a parse error, not
    // the secure protocol one.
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
        // A start that succeeds is mapped to an empty text, so one comparison covers both
        // outcomes.
        EXPECT_EQ(started ? std::string() : started.error(), c.error);
    }
}

TEST(UpdaterService, RegistersItsFourCommands) {
    Harness harness;
    std::vector<std::string> names;
    for (const auto& [name, handler] : harness.service.commands)
        names.push_back(name);
    // Comparing vectors also fixes the order of registration, so a command that is moved fails
    // here just as a missing one does.
    EXPECT_EQ(names, (std::vector<std::string>{"check", "download_and_install", "download", "install"}));
    EXPECT_EQ(harness.service.name, "updater");
}

TEST(UpdaterService, CheckKeepsEachUpdateInTheCallersTable) {
    Harness harness;
    ASSERT_TRUE(harness.start().ok());
    // This signature is not made with the tests' key, yet the check succeeds: finding an update
    // does not verify the package.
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

    // Status 204 means there is no update. The command resolves with JSON null then, which a page
    // must tell apart from a rejection.
    harness.client->routes[endpoint] = Scripted{204, {}, {}};
    EXPECT_EQ(harness.call("check", Json::object()).value, nullptr);
    EXPECT_EQ(harness.call("check", {{"allowDowngrades", "yes"}}).value,
              "invalid args `allowDowngrades` for command `check`: expected a boolean");
}

TEST(UpdaterService, ArgumentFailures) {
    Harness harness;
    ASSERT_TRUE(harness.start().ok());
    // No release is served here, so each of these must be refused from the arguments or the
    // resource table alone. A rid of the wrong kind (-1) and one that is merely unknown (99) give
    // different texts, and install reports the update's id before the bytes' id.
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

// The host drops a web view's table when its page is replaced, and the next
// page's ids count from 1 again: what the page before found or still finds
// stays out of the new table.
TEST(UpdaterService, APageReplacedBetweenTwoChecksKeepsNothingOfTheOnesTable) {
    Harness harness;
    std::promise<void> arrived, go;
    std::shared_future<void> going = go.get_future().share();
    std::atomic<bool> hold{false};
    // exchange(false) lets exactly one request through to the wait for each time hold is set.
    // Later requests pass freely, and arrived is not set twice, which would throw.
    harness.before_request = [&](const update::HttpRequest& request) {
        if (request.url == endpoint && hold.exchange(false)) {
            arrived.set_value();
            going.wait();
        }
    };
    harness.service = updater_service(harness.deps);
    ASSERT_TRUE(harness.start().ok());
    const std::string package = "MZ\x90 an installer";
    harness.serve_release(package, SigningKey::fixture().sign(package));

    Answer before = harness.call("check", Json::object());
    ASSERT_TRUE(before.ok) << before.value;
    // Stands for the page being replaced: the host discards the table kept under that web view's
    // label.
    harness.app.resources().discard("main");
    Answer check = harness.call("check", Json::object());
    ASSERT_TRUE(check.ok) << check.value;
    EXPECT_EQ(check.value["rid"], before.value["rid"]) << "the new table counts from 1 again";
    Answer bytes = harness.call("download", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:1"}});
    ASSERT_TRUE(bytes.ok) << bytes.value;

    // A check the page before made, answered after the next page's own.
    hold = true;
    auto late = harness.call_async("check", Json::object());
    // Waits until the old page's request is really in flight. Discarding the table earlier could
    // let the late check start under the new page, and it would then not be stale.
    arrived.get_future().wait();
    harness.app.resources().discard("main");
    Answer current = harness.call("check", Json::object());
    ASSERT_TRUE(current.ok) << current.value;
    // Released only after the new page has its own update, so the late answer arrives when a table
    // with the same label and the same first id exists.
    go.set_value();
    Answer stale = late.get();
    EXPECT_FALSE(stale.ok);
    EXPECT_EQ(stale.value, "The page that asked for this has been replaced.");
    // The new page's id must still lead to its own update, which shows that the stale result did
    // not take its place.
    Answer downloaded = harness.call("download", {{"rid", current.value["rid"]}, {"onEvent", "__CHANNEL__:1"}});
    EXPECT_TRUE(downloaded.ok) << downloaded.value;
}

class UpdaterInstall : public ::testing::Test {
protected:
    // The threadsafe style runs the test program afresh for the child instead of carrying on from
    // a fork, which matters because the updater starts worker threads.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(UpdaterInstall, DownloadAndInstallStreamsVerifiesCleansUpLaunchesAndExitsZero) {
    // The install is expected to exit with 0 before it answers, so codes 3 (no start) and 2 (the
    // install returned) mark failures. The 126-byte package gives progress of 10 and then 116. The
    // pattern ends in $, so output after the launch line fails the test too.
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

// The installer restarts the program: the page goes first (and writes what
// it had put off), then the clean-up, then the installer.
TEST_F(UpdaterInstall, ThePageGoesBeforeTheCleanUpAndTheInstaller) {
    // The clean-up prints the host's steps so far, so the match on hide and leave_page proves that
    // both came before it. The launch line must follow at once, and exit code 3 means that the
    // install returned.
    EXPECT_EXIT(
        {
            Harness harness;
            harness.start();
            harness.app.add_window("main");
            harness.app.cleanup = [&harness] {
                std::string log;
                for (const auto& step : harness.app.log)
                    log += step + " ";
                std::fprintf(stderr, "cleanup after %s\n", log.c_str());
            };
            const std::string package = "MZ\x90 an installer";
            harness.serve_release(package, SigningKey::fixture().sign(package, false));
            Answer check = harness.call("check", Json::object());
            harness.call("download_and_install", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:1"}});
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(0),
        "cleanup after hide leave_page \nopen /[^ ]*/Norvalis Hub-1.0.0-updater-[A-Za-z0-9]{6}/"
        "Norvalis Hub-1.0.0-installer.exe ");
}

// Splits the install in two: download answers with a number, the id under which the verified bytes
// are kept, and install takes that id with the update's own. A package starting with MZ is
// launched under a name built from the product and version, whereas a zip's entry keeps its own
// name.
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
    // The finished flag says whether the last channel message is Finished. A changed package
    // arrives whole and fails at verification, after that message; one over the cap is stopped
    // before it, since 126 bytes exceed 64.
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
        // With the good package served again the same rid works, except under the 64-byte cap,
        // where 64 >= 126 is false and the download must fail again.
        EXPECT_EQ(harness.call("download", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:3"}}).ok,
                  c.cap >= package.size())
            << c.name;
    }
}

TEST(UpdaterService, AFailedInstallLeavesNoFolderBehind) {
    // A writable array, because mkdtemp puts the chosen name over the X characters.
    char pattern[] = "/tmp/nrv-updater-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    Harness harness;
    // Gives the updater a root of its own, so that an empty folder at the end proves it removed
    // what it had made.
    harness.deps.temp_root = [root] { return root; };
    harness.service = updater_service(harness.deps);
    ASSERT_TRUE(harness.start().ok());
    // The archive is validly signed but holds no installer, so the failure comes after
    // verification, while the package is being unpacked.
    const std::string package = zip_with_entry("readme.txt");
    harness.serve_release(package, SigningKey::fixture().sign(package));
    Answer check = harness.call("check", Json::object());
    Answer install = harness.call("download_and_install", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:2"}});
    EXPECT_FALSE(install.ok);
    EXPECT_EQ(install.value, "binary for the current target not found in the archive");
    EXPECT_TRUE(harness.opened.empty());
    EXPECT_TRUE(std::filesystem::is_empty(root)) << "the folder it unpacked into is still there";
    std::filesystem::remove_all(root);
}

namespace loopback {

using namespace std::chrono_literals;
using update::testing::LoopbackServer;
using update::testing::timer_grain;
using Kind = LoopbackServer::Kind;
using Clock = std::chrono::steady_clock;

const std::string json_header = "Content-Type: application/json\r\n";

// How long a wait for an event may last: only a hang reaches it (a busy
// machine may be many times slower than a quiet one).
constexpr auto hang_limit = 60s;

// How many of the calls have been answered by now.
int answered(const std::vector<std::future<Answer>>& calls) {
    // Polls with a zero wait, which leaves the answers in their futures. Use it before get() is
    // called on them, as a consumed future may not be waited on.
    int ready = 0;
    for (const auto& call : calls)
        if (call.wait_for(0s) == std::future_status::ready)
            ++ready;
    return ready;
}

// The addresses depend on a running server, so the tests here fill in the manifest after starting
// one and before the first request.
std::string manifest_for(const std::string& package_url, const std::string& signature) {
    return Json{{"version", "1.0.0"},
                {"platforms", {{"windows-x86_64", {{"url", package_url}, {"signature", signature}}}}}}
        .dump();
}

// Sends a head that promises more, then one byte now and then: never idle
// long enough to count as stalled, never done.
void trickle(LoopbackServer::Stream& out) {
    // At one byte every 300 ms the promised 100000 bytes would take over eight hours, so a
    // transfer from this server ends by deadline, not by completion.
    if (!out.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n"))
        return;
    while (out.pause(300ms) && out.write("x")) {
    }
}

TEST(UpdaterOverLoopback, ATricklingServerIsCutAtTheDeadlineWhileOtherCallsAnswer) {
    LoopbackServer slow(Kind::Tls, [](const std::string&, auto& out) { trickle(out); });
    Harness harness(1 << 20, {slow.url("/latest.json")});
    harness.deps.check_deadline = 2s;
    harness.deps.download_deadline = 2s;
    harness.use_loopback();
    ASSERT_TRUE(harness.start().ok());

    // More held checks than the machine has cores, so than a fixed pool of
    // workers would have threads.
    const unsigned held = 2 * std::max(2u, std::thread::hardware_concurrency()) + 2;
    const auto start = Clock::now();
    std::vector<std::future<Answer>> checks;
    for (unsigned i = 0; i < held; ++i)
        checks.push_back(harness.call_async("check", Json::object()));
    // Wait until the server holds every one of them: a fixed pool never gets there.
    while (slow.requests() < static_cast<int>(held) && Clock::now() - start < hang_limit)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(slow.requests(), static_cast<int>(held)) << "the checks were not all asked for at once";
    // What asking for them took on this machine now.
    const auto asking = Clock::now() - start;
    std::printf("%u checks held by the server after %lld ms\n", held,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(asking).count()));

    // Another updater call is answered meanwhile, while the held ones are still held.
    auto other = harness.call_async("download", {{"rid", 99}, {"onEvent", "__CHANNEL__:1"}});
    ASSERT_EQ(other.wait_for(hang_limit), std::future_status::ready);
    // Counts the held checks at the moment the other call has answered: if all had been cut by
    // then, the answer would prove nothing about running side by side.
    EXPECT_LT(answered(checks), static_cast<int>(held)) << "another updater call waits behind the held checks";
    EXPECT_EQ(other.get().value, "The resource id 99 is invalid.");

    for (auto& check : checks) {
        ASSERT_EQ(check.wait_for(hang_limit), std::future_status::ready) << "a trickled check was not cut";
        Answer answer = check.get();
        EXPECT_FALSE(answer.ok);
        EXPECT_NE(answer.value.get<std::string>().find("(" + slow.url("/latest.json") + ")"), std::string::npos)
            << answer.value;
    }
    // Each is cut at its deadline, counted from when it was asked for, give or take a deadline.
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 2s - timer_grain);
    // The last check was asked for within the asking time and should end 2 s later; one more
    // deadline is allowed as slack. If asking took 0.5 s, the limit is 4.5 s.
    EXPECT_LT(took, asking + 2 * 2s);

    // A package that trickles is cut the same way.
    LoopbackServer feed(Kind::Tls, [&](const std::string&, auto& out) {
        out.answer(200, json_header, manifest_for(slow.url("/package.zip"), "c2ln"));
    });
    Harness downloads(1 << 20, {feed.url("/latest.json")});
    downloads.deps.download_deadline = 2s;
    downloads.use_loopback();
    ASSERT_TRUE(downloads.start().ok());
    Answer found = downloads.call("check", Json::object());
    ASSERT_TRUE(found.ok) << found.value;
    const auto download_start = Clock::now();
    auto download = downloads.call_async("download", {{"rid", found.value["rid"]}, {"onEvent", "__CHANNEL__:1"}});
    ASSERT_EQ(download.wait_for(hang_limit), std::future_status::ready) << "a trickled download was not cut";
    EXPECT_FALSE(download.get().ok);
    EXPECT_GE(Clock::now() - download_start, 2s - timer_grain);
}

// A figure of this process's memory from /proc/self/status ("VmRSS:"), in bytes.
std::size_t memory_figure(const std::string& field) {
    std::ifstream status("/proc/self/status");
    // The kernel writes lines such as "VmRSS:   5120 kB". stoull skips the blanks and stops at the
    // unit, and the factor 1024 turns the figure into bytes, here 5242880. A field that is not
    // found gives 0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stoull(line.substr(field.size())) * 1024;
    return 0;
}

// Resident memory of this process, in bytes, once the allocator has given
// back what it holds free (the loopback server's threads leave arenas behind).
std::size_t resident_bytes() {
    malloc_trim(0);
    return memory_figure("VmRSS:");
}

// An installer of that size whose bytes do not compress.
std::string installer_package(std::size_t size) {
    std::string package(size, '\0');
    // Takes bits 13 to 20 of the index times a large odd number, which scatters the bytes yet
    // gives the same package on each run; index 2 yields 119. The first two bytes are then
    // overwritten to mark it as an executable, leaving the size as asked.
    for (std::size_t i = 0; i < package.size(); ++i)
        package[i] = static_cast<char>(i * 2654435761u >> 13);
    package.replace(0, 2, "MZ");
    return package;
}

TEST(UpdaterOverLoopback, FiftyChecksAndDownloadsKeepMemoryFlat) {
    const std::size_t package_size = 4 << 20;
    const std::string package = installer_package(package_size);
    const std::string signature = SigningKey::fixture().sign(package);
    // Declared before the server, whose handler holds a reference to it, so that it outlives the
    // server. It is filled in below, before any request is made.
    std::string manifest;
    LoopbackServer server(Kind::Tls, [&](const std::string& path, auto& out) {
        if (path == "/latest.json")
            out.answer(200, json_header, manifest);
        else
            out.answer(200, "", package);
    });
    manifest = manifest_for(server.url("/package.exe"), signature);
    Harness harness(64 << 20, {server.url("/latest.json")});
    harness.use_loopback();
    ASSERT_TRUE(harness.start().ok());

    Json first_update;
    // An ASSERT inside the lambda leaves the lambda, not the test. The first rid is kept to show
    // later that its update has been dropped.
    auto loop = [&](int times) {
        for (int i = 0; i < times; ++i) {
            Answer check = harness.call("check", Json::object());
            ASSERT_TRUE(check.ok) << check.value;
            Answer bytes = harness.call("download", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:1"}});
            ASSERT_TRUE(bytes.ok) << bytes.value;
            if (first_update.is_null())
                first_update = check.value["rid"];
        }
    };
    loop(3); // the client's libraries, TLS and the allocator's pools settle
    const std::size_t before = resident_bytes();
    loop(50);
    const std::size_t after = resident_bytes();
    std::printf("resident memory before 50 checks and downloads of a %zu MiB package: %zu MiB, after: %zu MiB\n",
                package_size >> 20, before >> 20, after >> 20);
    // Allows growth of three packages, 12 MiB. Keeping each downloaded package would add 50 times
    // 4 MiB, or 200 MiB, far past the limit.
    EXPECT_LT(after, before + 3 * package_size) << "grew by " << ((after - before) >> 20) << " MiB";

    // Only the latest update is still held.
    Answer stale = harness.call("download", {{"rid", first_update}, {"onEvent", "__CHANNEL__:1"}});
    EXPECT_EQ(stale.value, "The resource id " + first_update.dump() + " is invalid.");
}

// Peak resident memory of this process since the last reset_peak().
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
std::size_t peak_bytes() { return memory_figure("VmHWM:"); }

TEST(UpdaterOverLoopback, DownloadsAskedForAtOnceHoldOnePackageAtATime) {
    const std::size_t package_size = 48 << 20;
    const std::string package = installer_package(package_size);
    const std::string signature = SigningKey::fixture().sign(package);
    std::string manifest;
    // The package comes in steps, so that every download is asked for while
    // the first still runs; the server sends from the one copy it has.
    LoopbackServer server(Kind::Tls, [&](const std::string& path, auto& out) {
        if (path == "/latest.json") {
            out.answer(200, json_header, manifest);
            return;
        }
        // A view, so that cutting steps out of the package does not copy it. The server shares
        // this process, and its copies would count towards the peak being measured.
        const std::string_view bytes = package;
        const std::size_t step = 1 << 20;
        bool open = out.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()) +
                              "\r\nConnection: close\r\n\r\n");
        // 48 steps of 1 MiB with 20 ms after each keep a full transfer going for about a second,
        // and the loop stops early once a write or pause reports failure.
        for (std::size_t at = 0; open && at < bytes.size(); at += step)
            open = out.write(bytes.substr(at, step)) && out.pause(20ms);
    });
    manifest = manifest_for(server.url("/package.exe"), signature);
    Harness harness(64 << 20, {server.url("/latest.json")});
    harness.use_loopback();
    ASSERT_TRUE(harness.start().ok());
    Answer check = harness.call("check", Json::object());
    ASSERT_TRUE(check.ok) << check.value;

    // Gives free memory back first; left in the baseline, it could be reused by the downloads and
    // hide their real cost.
    malloc_trim(0);
    reset_peak();
    const std::size_t before = peak_bytes();
    const int asked = 6;
    std::vector<std::future<Answer>> downloads;
    for (int i = 0; i < asked; ++i)
        downloads.push_back(
            harness.call_async("download", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:1"}}));
    int done = 0;
    for (auto& download : downloads) {
        ASSERT_EQ(download.wait_for(hang_limit), std::future_status::ready);
        Answer answer = download.get();
        // How many finish depends on timing, so each download may either succeed or be told it was
        // replaced; any other error fails the test.
        if (answer.ok)
            ++done;
        else
            EXPECT_EQ(answer.value, "The download was replaced by a newer one.");
    }
    const std::size_t peak = peak_bytes();
    std::printf("peak resident memory while %d downloads of a %zu MiB package were asked for at once: %zu MiB above "
                "the start\n",
                asked, package_size >> 20, (peak - before) >> 20);
    EXPECT_GE(done, 1) << "the newest download was not let through";
    // The limit is 96 MiB above the start, room for one 48 MiB package and its overhead. Six
    // packages held together would need 288 MiB.
    EXPECT_LT(peak, before + 2 * package_size) << "more than one package was held at once";
}

// Sends the head of the package, then two bytes every half second: held,
// never done, never idle long enough to count as stalled.
void hold_package(const std::string& path, const std::string& manifest, LoopbackServer::Stream& out) {
    if (path == "/latest.json") {
        out.answer(200, json_header, manifest);
        return;
    }
    // Two bytes every half second would need about seven hours for the promised length, so a
    // download is ended by being replaced or by its deadline.
    if (!out.write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n"))
        return;
    while (out.pause(500ms) && out.write("xx")) {
    }
}

TEST(UpdaterOverLoopback, DownloadsHeldByTheServerLeaveOtherUpdaterCallsAnswered) {
    std::string manifest;
    LoopbackServer server(Kind::Tls, [&](const std::string& path, auto& out) { hold_package(path, manifest, out); });
    manifest = manifest_for(server.url("/package.zip"), "c2ln");
    Harness harness(1 << 20, {server.url("/latest.json")});
    harness.deps.download_deadline = 4s;
    harness.use_loopback();
    ASSERT_TRUE(harness.start().ok());
    Answer check = harness.call("check", Json::object());
    ASSERT_TRUE(check.ok) << check.value;

    // As many as the worker pool has threads at most.
    const int held = 64;
    const auto start = Clock::now();
    std::vector<std::future<Answer>> downloads;
    for (int i = 0; i < held; ++i)
        downloads.push_back(
            harness.call_async("download", {{"rid", check.value["rid"]}, {"onEvent", "__CHANNEL__:1"}}));
    // The check's manifest, then a download's package.
    while (server.requests() < 2 && Clock::now() - start < hang_limit)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(server.requests(), 2) << "the package was never asked for";

    // Another updater call is answered while the newest download is still held.
    auto other = harness.call_async("install", {{"updateRid", 98}, {"bytesRid", 99}});
    ASSERT_EQ(other.wait_for(hang_limit), std::future_status::ready);
    EXPECT_LT(answered(downloads), held) << "another updater call waits behind held downloads";
    EXPECT_EQ(other.get().value, "The resource id 98 is invalid.");

    int replaced = 0;
    for (auto& download : downloads) {
        ASSERT_EQ(download.wait_for(hang_limit), std::future_status::ready);
        Answer answer = download.get();
        EXPECT_FALSE(answer.ok);
        if (answer.value == "The download was replaced by a newer one.")
            ++replaced;
    }
    // Of the 64 downloads 63 must be told they were replaced. The remaining one also fails, but
    // with another error, as the server never completes its package.
    EXPECT_EQ(replaced, held - 1) << "only the newest download runs on";
    // The surviving download has to run until its 4 s deadline, so a shorter total would mean that
    // it had been ended some other way.
    EXPECT_GE(Clock::now() - start, 4s - timer_grain) << "the newest download was not the one let through";
}

} // namespace loopback

} // namespace
} // namespace nrv::services
