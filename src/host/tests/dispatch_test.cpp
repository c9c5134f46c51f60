// An admitted call on its way to the service: what the service receives, and
// what the page gets when the area or the command is missing or the command
// answers more than once.
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/access_list_build.hpp"
#include "host/dispatch.hpp"
#include "host/testing/fake_host.hpp"

namespace nrv::host {
namespace {

using bridge::Answer;
using bridge::Json;

// Every call in these tests comes from this page; classify() turns the address into the origin
// that run_call receives.
const std::string local_page = "norvalis://hub.localhost/user/dashboard";

// Answers are counted apart from the last one, so that a second answer shows even if it equals the
// first.
struct Outcome {
    int answers = 0;
    Answer last;
    std::vector<Invocation> ran;
};

// Sends calls through run_call with the program's access list and a table of small services made
// for the tests. What the handlers received and what the page was answered both gather in outcome.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        authority = config::build_runtime_authority();
        // Keeps a copy of the call before answering, and answers at once on the same thread, which
        // call() relies on.
        auto record = [this](App&, Invocation call) {
            outcome.ran.push_back(call);
            call.resolve(Json{{"ran", call.command}});
        };
        // No handler for "batch": the row that expects "Command batch not found" depends on it.
        Service notification{"notification", nullptr, nullptr, {}};
        notification.commands = {{"notify", record}, {"show", record}, {"is_permission_granted", record}};
        Service updater{"updater", nullptr, nullptr, {}};
        // "check" answers three times on purpose, and "download" throws before it records or
        // answers anything.
        updater.commands = {
            {"check",
             [this](App&, Invocation call) {
                 outcome.ran.push_back(call);
                 call.resolve(Json("first"));
                 call.reject("second answer is dropped");
                 call.resolve(Json("third"));
             }},
            {"download", [](App&, Invocation) -> void { throw std::runtime_error("download failed"); }}};
        // The process area exists without commands and the window area does not exist at all; two
        // rows of the failure test rest on that difference.
        services = {Service{"single-instance", nullptr, nullptr, {}}, std::move(updater),
                    Service{"process", nullptr, nullptr, {}}, std::move(notification)};
        table.emplace(services);
        bridge.invoke_key = "0123456789abcdefghij";
        bridge.authority = &authority;
    }

    // Makes one call and returns a copy of its outcome. The copy is complete only because the
    // handlers here answer before run_call returns; a handler that answered later would need a
    // wait.
    Outcome call(const std::string& key, const std::string& page = local_page, Json body = Json::object()) {
        // Tests make several calls on one fixture, so counts and records of the previous call must
        // go first.
        outcome = {};
        bridge::Call call;
        call.key = key;
        call.invoke_key = bridge.invoke_key;
        call.page_url = page;
        call.body = std::move(body);
        run_call(
            bridge, app, *table, std::move(call), {"main", "main"}, bridge::classify(page),
            [this](Answer answer) {
                ++outcome.answers;
                outcome.last = std::move(answer);
            },
            [](std::uint32_t, Json) {});
        return outcome;
    }

    // Declared before bridge, which holds a pointer to it, so that it is destroyed after bridge.
    config::RuntimeAuthority authority;
    std::vector<Service> services;
    // Optional because it is built from services, which SetUp fills first.
    std::optional<ServiceTable> table;
    bridge::Bridge bridge;
    testing::FakeHost app;
    Outcome outcome;
};

// The rows follow a call inward: the access list, the area, the command, then the handler itself.
// Each stop must give exactly one failed answer, and ran stays empty even for "download", whose
// handler throws without recording.
TEST_F(Dispatch, MissingAreasAndCommandsAndFailingCommands) {
    struct Row {
        std::string key;
        std::string failure;
    } rows[] = {
        // Refused by the access list before any service is looked up.
        {"plugin:window|show", "Command plugin:window|show not allowed by ACL"},
        // Granted, but no service of the area is part of the program.
        {"plugin:window|title", "plugin window not found"},
        // Granted, but the area's service lacks the command.
        {"plugin:notification|batch", "Command batch not found"},
        {"plugin:process|exit", "Command exit not found"},
        // The command throws: its text is the failure.
        {"plugin:updater|download", "download failed"},
    };
    for (const auto& row : rows) {
        auto result = call(row.key);
        EXPECT_EQ(result.answers, 1) << row.key;
        EXPECT_FALSE(result.last.success) << row.key;
        EXPECT_EQ(result.last.value, Json(row.failure)) << row.key;
        EXPECT_TRUE(result.ran.empty()) << row.key;
    }
}

// The full key is kept beside the bare command, so "plugin:notification|notify" also arrives as
// "notify", and the body arrives unchanged as the arguments.
TEST_F(Dispatch, TheServiceReceivesTheCall) {
    auto result = call("plugin:notification|notify", local_page, Json{{"options", {{"title", "x"}}}});
    ASSERT_EQ(result.ran.size(), 1u);
    const auto& invocation = result.ran[0];
    EXPECT_EQ(invocation.key, "plugin:notification|notify");
    EXPECT_EQ(invocation.command, "notify");
    EXPECT_EQ(invocation.arguments, (Json{{"options", {{"title", "x"}}}}));
    EXPECT_EQ(invocation.window_label, "main");
    EXPECT_EQ(invocation.webview_label, "main");
    EXPECT_TRUE(result.last.success);
    EXPECT_EQ(result.last.value, Json({{"ran", "notify"}}));
}

// The handler resolves "first", rejects, then resolves "third". One answer with "first" shows that
// a later rejection cannot turn a success into a failure.
TEST_F(Dispatch, OnlyTheFirstAnswerCounts) {
    auto result = call("plugin:updater|check");
    EXPECT_EQ(result.answers, 1);
    EXPECT_TRUE(result.last.success);
    EXPECT_EQ(result.last.value, Json("first"));
}

// The host's own resources area: a page lets go of what it holds by number,
// and only of its own web view's.
TEST_F(Dispatch, ClosingAResourceFreesIt) {
    auto object = std::make_shared<const std::string>("a pending update");
    // The same object goes in under two owners, so one count can show which entries still hold it.
    const std::uint32_t rid = app.resources().add("main", object);
    const std::uint32_t other = app.resources().add("other", object);
    // Three holders: the local pointer and the two entries. Closing the first entry must bring
    // this to 2.
    EXPECT_EQ(object.use_count(), 3);

    auto closed = call("plugin:resources|close", local_page, Json{{"rid", rid}});
    EXPECT_TRUE(closed.last.success) << closed.last.value;
    EXPECT_EQ(closed.last.value, nullptr);
    EXPECT_EQ(object.use_count(), 2) << "the table still holds it";
    EXPECT_FALSE(app.resources().get<std::string>("main", rid));

    // An id already closed and an id of another web view get the same text, so the page cannot
    // tell from the answer that the second one exists. The last two rows fail while the argument
    // is read, before any lookup.
    struct Row {
        Json arguments;
        std::string failure;
    } rows[] = {
        {Json{{"rid", rid}}, "The resource id " + std::to_string(rid) + " is invalid."},
        {Json{{"rid", other}}, "The resource id " + std::to_string(other) + " is invalid."},
        {Json::object(), "invalid args `rid` for command `close`: command close missing required key rid"},
        {Json{{"rid", "1"}}, "invalid args `rid` for command `close`: expected a resource id"},
    };
    for (const auto& row : rows) {
        auto result = call("plugin:resources|close", local_page, row.arguments);
        EXPECT_EQ(result.answers, 1);
        EXPECT_FALSE(result.last.success) << row.arguments;
        EXPECT_EQ(result.last.value, Json(row.failure)) << row.arguments;
    }
    EXPECT_TRUE(app.resources().get<std::string>("other", other)) << "another web view's resource was closed";
}

} // namespace
} // namespace nrv::host
