#pragma once
// Outside addresses handed to the default browser. A page can ask for one
// per turn of a script loop; the user's browser gets at most a few a second,
// and only a few in all until the user next clicks or types in the window.
// The rest are dropped.
#include <chrono>
#include <cstddef>
#include <deque>

namespace nrv::host {

enum class LaunchDecision {
    Launch,
    Drop,
    // Dropped, the first of a run of drops for speed: the one to report.
    DropAndReport,
    // Dropped, the first refused for want of a click since the last launches:
    // the one to report.
    DropUnpromptedAndReport,
};

// Whether the user asked for a launch: a click or a key in the window, or a
// navigation the page made within such a gesture.
enum class Prompt { ByUser, ByPage };

class LaunchLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // At most `most` launches within any `window`, and at most
    // `most_unprompted` in a row that no user input came before. A run of
    // speed drops ends once a whole window passes without one.
    explicit LaunchLimiter(std::size_t most = 3, Clock::duration window = std::chrono::seconds(1),
                           std::size_t most_unprompted = 3)
        : m_most(most), m_window(window), m_most_unprompted(most_unprompted) {}

    // The user pressed a mouse button or a key in the window.
    void note_user_input();
    LaunchDecision ask(Clock::time_point now, Prompt prompt = Prompt::ByPage);

private:
    std::size_t m_most;
    Clock::duration m_window;
    std::size_t m_most_unprompted;
    std::deque<Clock::time_point> m_launches; // within the last window
    bool m_dropping = false;
    Clock::time_point m_last_drop;
    std::size_t m_unprompted = 0; // launches since the last user input
    bool m_unprompted_reported = false;
};

} // namespace nrv::host
