/*
 * Both returned functions share one lock, one set of counters and one ended flag. They post while
 * holding that lock, so the order in which threads take it is the order in which their deliveries
 * are posted. The channels named in the call's body are read up front, so the answer can close
 * them all without keeping the call.
 */
#include "bridge/call_sequence.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace nrv::bridge {
namespace {

// Numbers one call's channel messages and ends its channels when it answers.
struct CallChannels {
    std::mutex lock;
    std::map<std::uint32_t, std::uint32_t> next_index;
    bool ended = false;
};

} // namespace

CallReplies sequence_call(const Call& call, PostDelivery post, ParkedMessages& parked, PendingDeliveries& pending,
                          std::size_t inline_limit) {
    auto channels = std::make_shared<CallChannels>();
    auto shared_post = std::make_shared<PostDelivery>(std::move(post));
    // Counted before it is posted, so a post that finishes at once cannot take the count below
    // zero.
    auto deliver = [shared_post, pending = &pending](Delivery delivery) {
        pending->posted();
        (*shared_post)(std::move(delivery), [pending] { pending->delivered(); });
    };
    const auto named_channels = channels_in(call.body);
    const std::uint32_t callback = call.callback, error = call.error;

    ChannelSender send = [channels, deliver, parked = &parked, inline_limit](std::uint32_t channel, Json message) {
        std::lock_guard guard(channels->lock);
        if (channels->ended)
            return;
        const std::uint32_t index = channels->next_index[channel]++;
        deliver({channel, channel_delivery(*parked, index, std::move(message), inline_limit)});
    };
    Responder respond = [channels, deliver, named_channels, callback, error](Answer answer) {
        std::lock_guard guard(channels->lock);
        if (channels->ended)
            return;
        channels->ended = true;
        // The end carries the number of messages sent: after 0, 1 and 2 it is 3. A channel never
        // written to gets 0, the value operator[] creates.
        for (std::uint32_t channel : named_channels)
            deliver({channel, Json{{"end", true}, {"index", channels->next_index[channel]}}});
        deliver({answer.success ? callback : error, std::move(answer.value)});
    };
    return {std::move(respond), std::move(send)};
}

} // namespace nrv::bridge
