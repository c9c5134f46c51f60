#pragma once
// Outside addresses handed to the default browser. A page can ask for one
// per turn of a script loop; the user's browser gets at most a few a second,
// and the rest are dropped.
#include <chrono>
#include <cstddef>
#include <deque>

namespace nrv::host {

enum class LaunchDecision {
    Launch,
    Drop,
    // Dropped, the first of a run of drops: the one to report.
    DropAndReport,
};

class LaunchLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // At most `most` launches within any `window`. A run of drops ends once
    // a whole window passes without one.
    explicit LaunchLimiter(std::size_t most = 3, Clock::duration window = std::chrono::seconds(1))
        : m_most(most), m_window(window) {}

    LaunchDecision ask(Clock::time_point now);

private:
    std::size_t m_most;
    Clock::duration m_window;
    std::deque<Clock::time_point> m_launches; // within the last window
    bool m_dropping = false;
    Clock::time_point m_last_drop;
};

} // namespace nrv::host
