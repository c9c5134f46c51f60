#pragma once
// How the program ends, whichever way out was taken: the tray's "quit", a
// close with no tray to hide to, a restart, an update's installer, a signal
// that ends the program (a desktop session ending). Each window's page goes
// first, as a browser lets a closed tab go, so that it runs what it does when
// it is left (its pagehide handlers, where it writes or sends what it had put
// off); the windows leave the screen at once. A page that takes longer than
// the bound holds the end up no longer: a hung page cannot keep the program
// alive.
#include <chrono>
#include <cstddef>
#include <functional>

#include "host/host.hpp"

namespace nrv::host {

// Long enough for a page to write thousands of kept rows on a busy machine,
// or for the backend to answer what it sent as it went.
inline constexpr std::chrono::milliseconds page_leave_bound{5000};

enum class AfterExit { End, Restart };

struct Ending {
    int code = 0;
    AfterExit after = AfterExit::End;
    // An update's installer: started after the services' clean-up.
    std::function<void()> last_step;
};

class ExitSequence {
public:
    using End = std::function<void(Ending)>;

    // `end` runs once, on the loop's thread, with the ending asked for.
    ExitSequence(App& app, End end, std::chrono::milliseconds bound = page_leave_bound);
    ExitSequence(const ExitSequence&) = delete;
    ExitSequence& operator=(const ExitSequence&) = delete;

    // The first request lets the pages go and ends once all of them have, or
    // once the bound has passed. A later request while they go changes the
    // ending only when it carries a last step: an installer that is ready
    // runs, whatever way out was asked for before. After the end, nothing.
    void request(Ending ending);

    bool under_way() const { return m_state != State::Running; }
    bool pages_leaving() const { return m_state == State::PagesLeaving; }
    void set_bound(std::chrono::milliseconds bound) { m_bound = bound; }

private:
    enum class State { Running, PagesLeaving, Ended };
    void finish();

    App& m_app;
    End m_end;
    std::chrono::milliseconds m_bound;
    State m_state = State::Running;
    Ending m_ending;
    std::size_t m_pages_left = 0;
    SourceId m_timer = 0;
};

} // namespace nrv::host
