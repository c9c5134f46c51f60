#pragma once
// What every real host does alike, toolkit or not: it keeps the builder and
// the context, starts the services in order and runs the exit sequence.
#include "host/exit_sequence.hpp"
#include "host/host.hpp"

namespace nrv::host {

class BasicApp : public App {
public:
    BasicApp(Builder builder, config::ApplicationContext context);
    BasicApp(const BasicApp&) = delete;
    BasicApp& operator=(const BasicApp&) = delete;

    const config::ApplicationContext& context() const override { return m_context; }
    // Both let every page go first; on the loop's thread.
    void request_exit(int code) override;
    void request_restart() override;

    // Each service's start in order; a failed one ends the process (101).
    void initialize_services();
    // Tells every service of the exit, starts the program again if a restart
    // was asked for, and ends the process with the exit code.
    [[noreturn]] void finish();

protected:
    // Ends the event loop, after which finish() runs; a loop that does not
    // run calls finish() itself.
    virtual void stop_loop() = 0;
    void tell_services_of_exit();
    // The end of an exit sequence: an installer's last step ends the process
    // here, any other ending stops the loop.
    void end(Ending ending);

    Builder m_builder;
    config::ApplicationContext m_context;

    ExitSequence m_exit{*this, [this](Ending ending) { end(std::move(ending)); }};

private:
    int m_exit_code = 0;
    bool m_restart_requested = false;
};

} // namespace nrv::host
