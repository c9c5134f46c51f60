/*
 * Moves once from running through pages leaving to ended, then hands over the ending. The first
 * request hides the windows, asks their pages to leave and arms a timer. The last page's report or
 * the timer, whichever comes first, calls finish().
 */
#include "host/exit_sequence.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace nrv::host {

ExitSequence::ExitSequence(App& app, End end, std::chrono::milliseconds bound)
    : m_app(app), m_end(std::move(end)), m_bound(bound) {}

void ExitSequence::request(Ending ending) {
    if (m_state == State::Ended)
        return;
    if (m_state == State::PagesLeaving) {
        if (ending.last_step)
            m_ending = std::move(ending);
        return;
    }
    m_state = State::PagesLeaving;
    m_ending = std::move(ending);
    const std::vector<Window*> windows = m_app.windows();
    // Counted before any page is asked: a page may go at once, inside its call.
    m_pages_left = windows.size();
    if (m_pages_left == 0)
        return finish();
    // Armed before the pages are asked, so that finish() finds the timer to remove even when they
    // all go at once.
    m_timer = m_app.run_after(m_bound, [this] {
        // Cleared first, so finish() does not try to remove the source that is just firing.
        m_timer = 0;
        finish();
    });
    for (Window* window : windows) {
        (void)window->hide();
        // Counted once per page, however often the toolkit reports it.
        window->leave_page([this, counted = std::make_shared<bool>(false)] {
            if (*counted || m_state != State::PagesLeaving)
                return;
            *counted = true;
            if (--m_pages_left == 0)
                finish();
        });
    }
}

void ExitSequence::finish() {
    if (m_state != State::PagesLeaving)
        return;
    // Set before m_end runs, so a request made from inside it is ignored.
    m_state = State::Ended;
    if (m_timer != 0) {
        m_app.remove_source(m_timer);
        m_timer = 0;
    }
    m_end(std::move(m_ending));
}

} // namespace nrv::host
