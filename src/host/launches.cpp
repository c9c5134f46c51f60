#include "host/launches.hpp"

namespace nrv::host {

LaunchDecision LaunchLimiter::ask(Clock::time_point now) {
    while (!m_launches.empty() && now - m_launches.front() >= m_window)
        m_launches.pop_front();
    if (m_dropping && now - m_last_drop >= m_window)
        m_dropping = false;
    if (m_launches.size() < m_most) {
        m_launches.push_back(now);
        return LaunchDecision::Launch;
    }
    const bool first = !m_dropping;
    m_dropping = true;
    m_last_drop = now;
    return first ? LaunchDecision::DropAndReport : LaunchDecision::Drop;
}

} // namespace nrv::host
