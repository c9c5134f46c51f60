/*
 * Checks the order and numbering of what a call sends back to its page: channel messages, one end
 * mark per channel, then the answer. sequence_call receives a function that takes each delivery
 * with a done callback. FakeLoop stores both, so a test decides when the page counts as having run
 * a delivery. The parked messages and the pending count belong to the fixture and are passed in,
 * which lets the tests watch them from outside.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/call_sequence.hpp"

namespace {

using nrv::bridge::Answer;
using nrv::bridge::Call;
using nrv::bridge::Delivery;
using nrv::bridge::Json;

// Stands in for the main loop: deliveries queue in posting order and reach
// the page when run.
struct FakeLoop {
    std::vector<Delivery> posted;
    std::vector<std::function<void()>> delivered;

    // The returned function captures this FakeLoop, which must therefore outlive the replies that
    // post through it.
    nrv::bridge::PostDelivery post() {
        return [this](Delivery delivery, std::function<void()> done) {
            posted.push_back(std::move(delivery));
            delivered.push_back(std::move(done));
        };
    }
    // Only the callbacks are dropped after the run, so none runs twice; posted keeps its values
    // for later checks.
    void run_all() {
        for (auto& done : delivered)
            done();
        delivered.clear();
    }
};

// Each id becomes a body argument, because sequence_call finds a call's channels there: {7, 9}
// gives "on0": "__CHANNEL__:7" and "on1": "__CHANNEL__:9".
Call call_with_channels(std::vector<std::uint32_t> channels) {
    Call call;
    call.key = "plugin:updater|download";
    call.callback = 1;
    call.error = 2;
    Json body = Json::object();
    for (std::size_t i = 0; i < channels.size(); ++i)
        body["on" + std::to_string(i)] = "__CHANNEL__:" + std::to_string(channels[i]);
    call.body = body;
    return call;
}

struct Sequence : ::testing::Test {
    FakeLoop loop;
    nrv::bridge::ParkedMessages parked;
    nrv::bridge::PendingDeliveries pending;
};

TEST_F(Sequence, MessagesAreNumberedPerChannelThenEachChannelEndsBeforeTheAnswer) {
    auto replies = nrv::bridge::sequence_call(call_with_channels({7, 9}), loop.post(), parked, pending);
    replies.send(7, Json("a"));
    replies.send(9, Json("b"));
    replies.send(7, Json("c"));
    replies.respond(Answer{true, Json("done")});

    // Each channel counts for itself, and its end mark takes the next number. Channel 7 sends 0
    // and 1 and ends with 2; channel 9 sends 0 and ends with 1. The answer goes to callback 1
    // without an index.
    const std::vector<std::pair<std::uint32_t, Json>> expected = {
        {7, {{"message", "a"}, {"index", 0}}}, {9, {{"message", "b"}, {"index", 0}}},
        {7, {{"message", "c"}, {"index", 1}}}, {7, {{"end", true}, {"index", 2}}},
        {9, {{"end", true}, {"index", 1}}},    {1, "done"},
    };
    ASSERT_EQ(loop.posted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(loop.posted[i].callback, expected[i].first) << i;
        EXPECT_EQ(loop.posted[i].value, expected[i].second) << i;
    }
}

TEST_F(Sequence, AFailureGoesToTheErrorCallback) {
    auto replies = nrv::bridge::sequence_call(call_with_channels({}), loop.post(), parked, pending);
    replies.respond(Answer{false, Json("refused")});
    ASSERT_EQ(loop.posted.size(), 1u);
    EXPECT_EQ(loop.posted[0].callback, 2u);
    EXPECT_EQ(loop.posted[0].value, Json("refused"));
}

TEST_F(Sequence, NothingTravelsAfterTheAnswer) {
    auto replies = nrv::bridge::sequence_call(call_with_channels({5}), loop.post(), parked, pending);
    replies.respond(Answer{true, Json(nullptr)});
    replies.send(5, Json("late"));
    replies.respond(Answer{false, Json("twice")});
    // The late message and the second answer are dropped. What remains is the end mark, numbered 0
    // as the channel had sent nothing, and the first answer.
    ASSERT_EQ(loop.posted.size(), 2u);
    EXPECT_EQ(loop.posted[0].value, (Json{{"end", true}, {"index", 0}}));
    EXPECT_EQ(loop.posted[1].callback, 1u);
}

TEST_F(Sequence, PendingCountsWhatThePageHasNotRunYet) {
    auto replies = nrv::bridge::sequence_call(call_with_channels({3}), loop.post(), parked, pending);
    EXPECT_EQ(pending.count(), 0);
    replies.send(3, Json(1));
    replies.send(3, Json(2));
    EXPECT_EQ(pending.count(), 2);
    replies.respond(Answer{true, Json(nullptr)});
    EXPECT_EQ(pending.count(), 4); // two messages, the end, the answer
    loop.delivered.front()();
    EXPECT_EQ(pending.count(), 3);
    // This callback has already run; left in the list, run_all would count the same delivery down
    // twice.
    loop.delivered.erase(loop.delivered.begin());
    loop.run_all();
    EXPECT_EQ(pending.count(), 0);
}

TEST_F(Sequence, ALargeMessageTravelsAsATicketAndIsParked) {
    // The limit of 16 is far below the 64 characters sent, so the message is parked under the id
    // that the ticket names.
    auto replies = nrv::bridge::sequence_call(call_with_channels({4}), loop.post(), parked, pending, 16);
    replies.send(4, Json(std::string(64, 'x')));
    ASSERT_EQ(loop.posted.size(), 1u);
    const Json& ticket = loop.posted[0].value;
    EXPECT_EQ(ticket["index"], 0);
    ASSERT_TRUE(ticket.contains("fetch"));
    EXPECT_FALSE(ticket.contains("message"));
    std::lock_guard guard(parked.lock);
    ASSERT_EQ(parked.messages.count(ticket["fetch"].get<std::string>()), 1u);
}

TEST_F(Sequence, MessagesFromAnotherThreadKeepTheirOrderAndNumbers) {
    std::mutex loop_lock;
    std::vector<Json> values;
    auto replies = nrv::bridge::sequence_call(
        call_with_channels({8}),
        [&](Delivery delivery, std::function<void()> done) {
            // done runs inside the post call, before it returns, so the sequence has to cope with
            // a delivery that finishes at once.
            std::lock_guard guard(loop_lock);
            values.push_back(std::move(delivery.value));
            done();
        },
        parked, pending);
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            replies.send(8, Json(i));
        replies.respond(Answer{true, Json(nullptr)});
    });
    // The join comes before values is read, so the checks below need no lock.
    worker.join();
    // 200 messages, one end mark and one answer.
    ASSERT_EQ(values.size(), 202u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(values[i], (Json{{"message", i}, {"index", i}}));
    EXPECT_EQ(values[200], (Json{{"end", true}, {"index", 200}}));
    EXPECT_EQ(pending.count(), 0);
}

} // namespace
