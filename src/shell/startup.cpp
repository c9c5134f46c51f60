/*
 * Assembles the host builder and builds the application context on a thread whose stack size the
 * caller picks. The caller's own stack holds the one ContextJob: the thread writes its context,
 * and the caller reads it only after the join, so no lock is needed. A context still empty after
 * the join is how a failed build shows, and it ends the process.
 */
#include "shell/run.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/fatal.hpp"
#include "shell/handlers.hpp"
#include "services/services.hpp"

namespace nrv::shell {
namespace {

struct ContextJob {
    assets::AssetTable table;
    config::BuildVariant variant;
    std::optional<config::ApplicationContext> context;
};

void* build_context_thread(void* job_pointer) {
    auto* job = static_cast<ContextJob*>(job_pointer);
    try {
        // An exception that left a thread's start function would end in std::terminate. A
        // std::exception is printed here instead, and context stays empty for create_context to
        // find.
        job->context = config::buildApplicationContext(job->table, job->variant);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "thread 'nrv-generated-context' panicked:\n%s\n", error.what());
    }
    return nullptr;
}

} // namespace

host::Builder make_builder() {
    host::Builder builder;
    builder.services.push_back(services::single_instance_service(on_second_instance));
    builder.services.push_back(services::updater_service());
    builder.services.push_back(services::process_service());
    builder.services.push_back(services::notification_service());
    builder.services.push_back(services::opener_service());
    builder.setup = setup_tray;
    builder.window_event_handlers = {on_window_event};
    return builder;
}

config::ApplicationContext create_context(assets::AssetTable table, std::size_t stack_size,
                                          config::BuildVariant variant) {
    ContextJob job{table, std::move(variant), std::nullopt};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread{};
    // The pthread calls return their error number and leave errno alone, so this one variable
    // carries it to strerror. A refused stack size skips the creation.
    if (error == 0)
        error = pthread_create(&thread, &attributes, build_context_thread, &job);
    pthread_attr_destroy(&attributes);
    if (error != 0)
        fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
    // Linux allows a thread name 15 characters and the terminator; this one has exactly 15.
    pthread_setname_np(thread, "nrv-gen-context");
    pthread_join(thread, nullptr);
    if (!job.context) {
        std::fputs("norvalis-hub: the creation of the generated application context failed fatally\n", stderr);
        std::fflush(stderr);
        std::_Exit(startup_failure_exit_code);
    }
    return std::move(*job.context);
}

} // namespace nrv::shell
