/*
 * Carries a host from service start-up to the end of the process. Exit and restart requests go to
 * the exit sequence, which later hands its ending to end(). That either runs a last step and ends
 * the process on the spot, or stores the code and the restart wish and stops the loop, leaving
 * finish() to act on them.
 */
#include "host/basic_app.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/fatal.hpp"
#include "host/restart.hpp"

namespace nrv::host {

BasicApp::BasicApp(Builder builder, config::ApplicationContext context)
    : m_builder(std::move(builder)), m_context(std::move(context)) {}

void BasicApp::request_exit(int code) { m_exit.request({code, AfterExit::End, nullptr}); }

void BasicApp::request_restart() { m_exit.request({0, AfterExit::Restart, nullptr}); }

void BasicApp::end(Ending ending) {
    if (ending.last_step) {
        tell_services_of_exit();
        ending.last_step();
        // _Exit flushes no streams and runs no atexit handlers or static destructors, so buffered
        // output has to be written out first.
        std::fflush(nullptr);
        std::_Exit(ending.code);
    }
    m_exit_code = ending.code;
    m_restart_requested = ending.after == AfterExit::Restart;
    stop_loop();
}

void BasicApp::initialize_services() {
    for (auto& service : m_builder.services) {
        if (!service.initialize)
            continue;
        if (auto result = service.initialize(*this); !result)
            fatal("error while running Norvalis Hub application: " + service.name + ": " + result.error());
    }
}

void BasicApp::tell_services_of_exit() {
    for (auto& service : m_builder.services)
        if (service.on_exit)
            service.on_exit(*this);
}

void BasicApp::finish() {
    tell_services_of_exit();
    // The services have let go (the single-instance guard too), so the new
    // process starts as the running instance.
    if (m_restart_requested) {
        start_own_executable();
        m_exit_code = 0;
    }
    std::fflush(stdout);
    std::exit(m_exit_code);
}

} // namespace nrv::host
