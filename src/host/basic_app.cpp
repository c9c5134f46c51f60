#include "host/basic_app.hpp"

#include <cstdio>
#include <cstdlib>

#include "core/fatal.hpp"
#include "host/restart.hpp"

namespace nrv::host {

BasicApp::BasicApp(Builder builder, config::ApplicationContext context)
    : m_builder(std::move(builder)), m_context(std::move(context)) {}

void BasicApp::request_restart() {
    m_restart_requested = true;
    request_exit(0);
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
