#include "shell/run.hpp"

namespace nrv::shell {

void run() {
    host::Builder builder = make_builder();
#ifdef NORVALIS_FAULT_THREAD
    // Test build: a stack size the system refuses.
    const std::size_t stack_size = ~std::size_t{0};
#else
    const std::size_t stack_size = context_thread_stack_size;
#endif
    config::ApplicationContext context = create_context(assets::embedded_table(), stack_size);
    host::build_and_run(std::move(builder), std::move(context));
}

} // namespace nrv::shell
