#pragma once
// What the host's toasts decide without the toolkit: the body text as the
// notification server reads it, and the queue in front of the one worker
// that shows them.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "host/host.hpp"

namespace nrv::host {

// A server that takes markup in bodies would read a "<b>" or "&" of a chat
// text as markup; one that takes none shows the text as it is.
std::string toast_body(std::string_view text, bool server_takes_markup);

// Toasts wait here while the worker shows the ones before (a server that is
// slow to answer holds each for long). A burst beyond the bound pushes out
// the oldest waiting ones: the newest are the ones worth showing.
class ToastQueue {
public:
    static constexpr std::size_t default_bound = 32;
    explicit ToastQueue(std::size_t bound = default_bound) : m_bound(bound > 0 ? bound : 1) {}

    // False when an older toast was pushed out to make room.
    bool push(Toast toast);
    // Waits for the next toast.
    Toast pop();

private:
    std::size_t m_bound;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Toast> m_toasts;
};

} // namespace nrv::host
