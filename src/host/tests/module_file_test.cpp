/*
 * Checks that the descriptor from sealed_module_file holds the given bytes and lets nobody alter
 * them. The single test first reads the seals and the close-on-exec flag, then tries each kind of
 * change on the open file. The bytes are read back after those attempts, so the comparison also
 * shows that none of them left a mark.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/module_file.hpp"

namespace nrv::host {
namespace {

TEST(ModuleFile, IsSealedAgainstEveryChangeBeforeItIsMapped) {
    const std::string bytes = "\x7f"
                              "ELF and the rest of the module";
    auto fd = sealed_module_file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(fd.ok()) << fd.error();
    const int file = fd.value();

    // Compared for equality, so a missing seal and an extra one both fail. F_SEAL_SEAL closes the
    // set itself.
    EXPECT_EQ(fcntl(file, F_GET_SEALS), F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    EXPECT_TRUE(fcntl(file, F_GETFD) & FD_CLOEXEC);

    // Each entry makes its attempt and returns true when the kernel turned it down.
    struct Change {
        const char* name;
        bool (*refused)(int file);
    } changes[] = {
        {"write", [](int f) { return pwrite(f, "x", 1, 0) < 0 && errno == EPERM; }},
        {"grow", [](int f) { return ftruncate(f, 1 << 20) < 0 && errno == EPERM; }},
        {"shrink", [](int f) { return ftruncate(f, 0) < 0 && errno == EPERM; }},
        {"unseal by a new seal",
         [](int f) { return fcntl(f, F_ADD_SEALS, F_SEAL_FUTURE_WRITE) < 0 && errno == EPERM; }},
        {"shared writable mapping",
         [](int f) { return mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, f, 0) == MAP_FAILED; }},
    };
    for (const auto& change : changes)
        EXPECT_TRUE(change.refused(file)) << change.name;

    std::string read_back(bytes.size(), '\0');
    ASSERT_EQ(pread(file, read_back.data(), read_back.size(), 0), static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(read_back, bytes);

    // The mapping names what it is.
    char target[512] = {};
    // readlink writes no terminating zero: the zero-filled buffer and the byte held back supply
    // it.
    const std::string link = "/proc/self/fd/" + std::to_string(file);
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), std::string("/memfd:") + module_file_name + " (deleted)");
    close(file);
}

} // namespace
} // namespace nrv::host
