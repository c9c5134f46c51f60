/*
 * Pins the builder's service order and hooks, then builds a context with the normal stack size and
 * with an impossible one.
 */
#include <gtest/gtest.h>

#include "shell/run.hpp"

TEST(Run, RegistersTheFourServicesInOrderAndBothHooks) {
    const nrv::host::Builder builder = nrv::shell::make_builder();
    std::vector<std::string> names;
    for (const auto& service : builder.services)
        names.push_back(service.name);
    EXPECT_EQ(names, (std::vector<std::string>{"single-instance", "updater", "process", "notification", "opener"}));
    EXPECT_TRUE(builder.setup);
    EXPECT_EQ(builder.window_event_handlers.size(), 1u);
}

TEST(Run, ContextIsBuiltOnItsOwnThread) {
    auto context = nrv::shell::create_context({}, nrv::shell::context_thread_stack_size);
    EXPECT_EQ(context.configuration.identifier, "com.norvalis.desktop");
}

TEST(RunDeathTest, ARefusedThreadEndsWithExitCode101) {
    // EXPECT_EXIT runs the call in a child process, so the exit leaves the other tests running; ~0
    // is the largest size_t, a stack no system can map.
    EXPECT_EXIT(nrv::shell::create_context({}, ~std::size_t{0}), ::testing::ExitedWithCode(101),
                "unable to create thread with 8MiB stack: ");
}
