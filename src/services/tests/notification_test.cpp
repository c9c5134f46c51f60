/*
 * Calls the notification service's handlers directly against a fake host, checking both the answer
 * and the toasts the host recorded. The run helper plays the page: it builds a call, looks the
 * handler up by name and returns what came back. It reads the reply as soon as the handler
 * returns, so the tests also require commands to answer synchronously. Each test has its own host
 * and so starts with no toasts.
 */
#include <gtest/gtest.h>

#include "host/testing/fake_host.hpp"
#include "services/services.hpp"

namespace {

using nrv::config::Json;

using nrv::host::testing::FakeHost;

// Answers counts resolve and reject together, so 0 means silence and 2 a double answer. Value
// holds the result on success and the error text otherwise.
struct Reply {
    int answers = 0;
    bool success = false;
    Json value;
};

// The callbacks refer to the local reply, so a handler must not keep them beyond its own return.
// An unknown command leaves answers at 0.
Reply run(FakeHost& app, nrv::host::Service& service, const std::string& command, Json arguments) {
    Reply reply;
    nrv::host::Invocation call;
    call.command = command;
    call.arguments = std::move(arguments);
    call.resolve = [&](Json value) {
        ++reply.answers;
        reply.success = true;
        reply.value = std::move(value);
    };
    call.reject = [&](std::string text) {
        ++reply.answers;
        reply.value = std::move(text);
    };
    for (auto& [name, handler] : service.commands)
        if (name == command) {
            // The call is moved away here, so the loop has to stop after the first match.
            handler(app, std::move(call));
            break;
        }
    return reply;
}

} // namespace

TEST(NotificationService, NotifyQueuesTheToastAndAnswersAtOnce) {
    FakeHost app;
    // A reference, not a copy: it shows one toast after notify and three after the batch of two.
    const auto& shown = app.toasts;
    auto service = nrv::services::notification_service();
    EXPECT_EQ(service.name, "notification");
    auto reply = run(app, service, "notify", Json{{"options", {{"title", "Норвалис"}, {"body", "Привет"}}}});
    EXPECT_EQ(reply.answers, 1);
    EXPECT_TRUE(reply.success);
    EXPECT_TRUE(reply.value.is_null());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Норвалис");
    EXPECT_EQ(shown[0].body, "Привет");
    // An icon left out of the options arrives as an empty string.
    EXPECT_EQ(shown[0].icon, "");

    run(app, service, "batch", Json{{"notifications", {{{"title", "a"}}, {{"title", "b"}, {"body", "c"}}}}});
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].body, "c");
}

TEST(NotificationService, BadOptionsAreRejectedAndShowNothing) {
    FakeHost app;
    auto service = nrv::services::notification_service();
    // In order: no options, options that are not an object, no title, a title that is a number, a
    // body that is a number.
    for (const Json& arguments :
         {Json::object(), Json{{"options", "x"}}, Json{{"options", Json::object()}}, Json{{"options", {{"title", 1}}}},
          Json{{"options", {{"title", "t"}, {"body", 2}}}}}) {
        auto reply = run(app, service, "notify", arguments);
        EXPECT_EQ(reply.answers, 1) << arguments.dump();
        EXPECT_FALSE(reply.success) << arguments.dump();
        EXPECT_TRUE(reply.value.is_string());
    }
    // The valid item comes first, so a service that showed items while still checking the list
    // would leave one toast behind.
    EXPECT_FALSE(
        run(app, service, "batch", Json{{"notifications", {{{"title", "a"}}, {{"body", "no title"}}}}}).success);
    EXPECT_TRUE(app.toasts.empty()) << "a batch with a bad item shows none";
}

// Answering may mean rejecting: with empty arguments, notify is refused for its missing options
// and still counts.
TEST(NotificationService, EveryGrantedCommandAnswers) {
    FakeHost app;
    auto service = nrv::services::notification_service();
    const std::vector<std::string> granted = {"batch",
                                              "cancel",
                                              "check_permissions",
                                              "create_channel",
                                              "delete_channel",
                                              "get_active",
                                              "get_pending",
                                              "is_permission_granted",
                                              "list_channels",
                                              "notify",
                                              "permission_state",
                                              "register_action_types",
                                              "register_listener",
                                              "remove_active",
                                              "request_permission",
                                              "show"};
    // Equal sizes, together with an answer for each distinct name below, mean the service has
    // exactly these commands. A command added to the service has to be added here too.
    ASSERT_EQ(service.commands.size(), granted.size());
    for (const auto& command : granted)
        EXPECT_EQ(run(app, service, command, Json::object()).answers, 1) << command;
    EXPECT_EQ(run(app, service, "is_permission_granted", Json::object()).value, Json(true));
    EXPECT_EQ(run(app, service, "request_permission", Json::object()).value, Json("granted"));
    auto unsupported = run(app, service, "create_channel", Json::object());
    EXPECT_FALSE(unsupported.success);
    EXPECT_EQ(unsupported.value, Json("`create_channel` is not supported on this platform"));
}
