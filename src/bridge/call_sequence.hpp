#pragma once
// What one call sends back to its page, in order: its channel messages, each
// channel's numbered from 0, then once it answers, the end of every channel
// it was given and the answer last. Nothing of the call travels after its
// answer. The toolkit only carries each delivery to the page.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "bridge/admission.hpp"
#include "bridge/names.hpp"

namespace nrv::bridge {

// One script for the page: run the callback with the value.
struct Delivery {
    std::uint32_t callback = 0;
    Json value;
};

// Deliveries posted and not yet run by their page; the installer's hand-over
// waits for none to be left.
class PendingDeliveries {
public:
    void posted() { m_count++; }
    void delivered() { m_count--; }
    int count() const { return m_count.load(); }

private:
    std::atomic<int> m_count{0};
};

// Carries a delivery to the page on the main thread; deliveries run in the
// order posted. delivered is called once the page has run it, or could not.
using PostDelivery = std::function<void(Delivery delivery, std::function<void()> delivered)>;

struct CallReplies {
    Responder respond;
    ChannelSender send;
};

// The answer and channel functions of one call, callable from any thread.
// parked and pending must outlive them.
CallReplies sequence_call(const Call& call, PostDelivery post, ParkedMessages& parked, PendingDeliveries& pending,
                          std::size_t inline_limit = channel_inline_limit);

} // namespace nrv::bridge
