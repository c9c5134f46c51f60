/*
 * Decides each launch from the times of recent launches and a count of those since the last user
 * input, letting only the first drop of a run be reported.
 */
#include "host/launches.hpp"

namespace nrv::host {

void LaunchLimiter::note_user_input() {
    m_unprompted = 0;
    m_unprompted_reported = false;
}

LaunchDecision LaunchLimiter::ask(Clock::time_point now, Prompt prompt) {
    if (prompt == Prompt::ByUser)
        note_user_input();
    // A launch exactly one window old no longer counts: with the defaults, user launches at 0, 100
    // and 200 ms block one at 999 ms but not at 1000.
    while (!m_launches.empty() && now - m_launches.front() >= m_window)
        m_launches.pop_front();
    if (m_dropping && now - m_last_drop >= m_window)
        m_dropping = false;
    if (m_launches.size() >= m_most) {
        const bool first = !m_dropping;
        m_dropping = true;
        m_last_drop = now;
        return first ? LaunchDecision::DropAndReport : LaunchDecision::Drop;
    }
    if (m_unprompted >= m_most_unprompted) {
        const bool first = !m_unprompted_reported;
        m_unprompted_reported = true;
        return first ? LaunchDecision::DropUnpromptedAndReport : LaunchDecision::Drop;
    }
    m_launches.push_back(now);
    ++m_unprompted;
    return LaunchDecision::Launch;
}

} // namespace nrv::host
