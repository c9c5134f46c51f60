/*
 * Copies a byte range into an anonymous memory file, seals it and returns the open descriptor; if
 * a step after creation fails, the descriptor is closed and the error names that step.
 */
#include "host/module_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace nrv::host {

Result<int> sealed_module_file(const unsigned char* bytes, std::size_t size) {
    const int fd = memfd_create(module_file_name, MFD_ALLOW_SEALING | MFD_CLOEXEC);
    if (fd < 0)
        return make_error(std::string("memfd_create: ") + std::strerror(errno));
    const auto fail = [fd](const char* step) {
        // Saved first, as close may overwrite errno.
        const int saved = errno;
        ::close(fd);
        return make_error(std::string(step) + ": " + std::strerror(saved));
    };
    const unsigned char* next = bytes;
    const unsigned char* end = bytes + size;
    while (next < end) {
        const ssize_t written = ::write(fd, next, static_cast<std::size_t>(end - next));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write is normal and the loop carries on with the rest; zero bytes counts as
        // failure, so it cannot spin for ever.
        if (written <= 0)
            return fail("write");
        next += written;
    }
    // What dlopen maps is what the executable carried: nothing in the process
    // can change the file once it is sealed.
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0)
        return fail("sealing");
    return fd;
}

} // namespace nrv::host
