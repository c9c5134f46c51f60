/*
 * Escapes toast bodies for servers that read markup, and hands toasts from the pushing threads to
 * a popping one. One mutex guards the deque, and the condition variable wakes a pop that waits on
 * an empty queue.
 */
#include "host/toasts.hpp"

namespace nrv::host {

std::string toast_body(std::string_view text, bool server_takes_markup) {
    if (!server_takes_markup)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    // One pass over the input, so the "&" of an entity just written is not escaped again.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool ToastQueue::push(Toast toast) {
    bool kept_all = true;
    {
        std::lock_guard lock(m_mutex);
        // The bound is at least 1, so there is a toast to drop whenever this loop runs.
        while (m_toasts.size() >= m_bound) {
            m_toasts.pop_front();
            kept_all = false;
        }
        m_toasts.push_back(std::move(toast));
    }
    m_ready.notify_one();
    return kept_all;
}

Toast ToastQueue::pop() {
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping too, so a toast pushed earlier is not missed.
    m_ready.wait(lock, [this] { return !m_toasts.empty(); });
    Toast toast = std::move(m_toasts.front());
    m_toasts.pop_front();
    return toast;
}

} // namespace nrv::host
