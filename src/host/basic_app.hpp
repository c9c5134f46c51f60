#pragma once
// What every real host does alike, toolkit or not: it keeps the builder and
// the context, starts the services in order and runs the exit sequence.
#include "host/host.hpp"

namespace nrv::host {

class BasicApp : public App {
public:
    BasicApp(Builder builder, config::ApplicationContext context);
    BasicApp(const BasicApp&) = delete;
    BasicApp& operator=(const BasicApp&) = delete;

    const config::ApplicationContext& context() const override { return m_context; }
    void request_restart() override;

    // Each service's start in order; a failed one ends the process (101).
    void initialize_services();
    // Tells every service of the exit, starts the program again if a restart
    // was asked for, and ends the process with the exit code.
    [[noreturn]] void finish();

protected:
    void note_exit(int code) { m_exit_code = code; }
    void tell_services_of_exit();

    Builder m_builder;
    config::ApplicationContext m_context;

private:
    int m_exit_code = 0;
    bool m_restart_requested = false;
};

} // namespace nrv::host
