#pragma once
#include "assets/asset_table.hpp"
#include "config/context.hpp"
#include "host/host.hpp"

namespace nrv::shell {

// The host builder with the services and hooks in their order.
host::Builder make_builder();

// Builds the context on a thread of its own with an 8 MiB stack, joined at
// once. A failed build ends the process with exit code 101.
config::ApplicationContext create_context(assets::AssetTable table, std::size_t stack_size,
                                          config::BuildVariant variant = {});

inline constexpr std::size_t context_thread_stack_size = std::size_t{8} * 1024 * 1024;

// The program: never returns.
[[noreturn]] void run();

} // namespace nrv::shell
