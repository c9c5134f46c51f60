#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "host/restart.hpp"

namespace {

std::string own_cmdline() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

// The restarted copy of this test binary runs this same test again and only
// writes down the arguments it was started with.
TEST(Restart, StartsOwnExecutableWithItsOwnArguments) {
    if (const char* probe = std::getenv("NRV_RESTART_PROBE")) {
        std::ofstream(std::string(probe) + ".tmp", std::ios::binary) << own_cmdline();
        std::filesystem::rename(std::string(probe) + ".tmp", probe);
        std::_Exit(0);
    }
    const auto probe = std::filesystem::temp_directory_path() / ("nrv-restart-" + std::to_string(getpid()));
    std::filesystem::remove(probe);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("NRV_RESTART_PROBE", probe.c_str(), 1);
        nrv::host::start_own_executable();
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Only a hang takes a minute: a busy machine may start the copy late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!std::filesystem::exists(probe) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(probe)) << "the new process did not start";
    std::ifstream file(probe, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, own_cmdline());
    std::filesystem::remove(probe);
}
