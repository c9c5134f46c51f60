// The program's start. Each executable compiles this file with its own
// definitions: a test build chooses here what it changes of the release
// build (its update endpoint and key, a broken version text, its own pages,
// a context thread the system refuses).
#include "shell/run.hpp"

namespace nrv::shell {
namespace {

config::BuildVariant build_variant() {
    config::BuildVariant variant;
#ifdef NORVALIS_VERSION_TEXT
    variant.version_text = NORVALIS_VERSION_TEXT;
#endif
#ifdef NORVALIS_UPDATE_ENDPOINT_TEXT
    variant.update_endpoint = NORVALIS_UPDATE_ENDPOINT_TEXT;
#endif
#ifdef NORVALIS_UPDATE_PUBKEY_TEXT
    // Test builds verify packages against the fixture key.
    variant.update_pubkey = NORVALIS_UPDATE_PUBKEY_TEXT;
#endif
#ifdef NORVALIS_AUTOMATION
    // The window tests show their own pages (and the fixture backend's
    // sign-on page) from loopback.
    variant.window_pages.push_back("http://127.0.0.1:*/*");
#endif
    return variant;
}

} // namespace

void run() {
    host::Builder builder = make_builder();
#ifdef NORVALIS_FAULT_THREAD
    // Test build: a stack size the system refuses.
    const std::size_t stack_size = ~std::size_t{0};
#else
    const std::size_t stack_size = context_thread_stack_size;
#endif
    config::ApplicationContext context = create_context(assets::embedded_table(), stack_size, build_variant());
    host::build_and_run(std::move(builder), std::move(context));
}

} // namespace nrv::shell
