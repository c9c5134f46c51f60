#include "services/single_instance/guard.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace nrv::services::single_instance {
namespace {

constexpr std::size_t header_size = 12;

// A folder that only this user can reach (or that we were told to use).
bool private_directory(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

bool make_private_directory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return private_directory(path);
}

std::optional<sockaddr_un> socket_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void set_timeouts(int fd, std::chrono::milliseconds limit) {
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(limit).count();
    timeval time{static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &time, sizeof time);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &time, sizeof time);
}

int connect_receiver(const std::string& path) {
    const auto address = socket_address(path);
    if (!address)
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A receiver whose queue is full does not hold up the launch for ever:
    // the send time-out also bounds a Unix socket's connect.
    set_timeouts(fd, sender_wait);
    int result;
    do
        result = connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address));
    while (result != 0 && errno == EINTR);
    // Someone else's socket is no receiver of ours: our arguments stay with us.
    if (result != 0 || !peer_is_same_user(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Failures are not reported: the instance then runs without a receiver and
// later launches start as plain instances.
int open_receiver(const std::string& folder, const std::string& path) {
    const auto address = socket_address(path);
    if (!address || !make_private_directory(folder))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // Holding the lock, we own the name: whatever socket is there was left by
    // an instance that has ended.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(fd, SOMAXCONN) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::uint64_t read_le(std::string_view bytes, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return value;
}

void append_le(std::string& out, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::string runtime_directory(std::string_view identifier) {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/')
        return runtime;
    const std::string fallback = "/tmp/" + std::string(identifier) + "-" + std::to_string(geteuid());
    // A folder someone else made there is not ours to use.
    return make_private_directory(fallback) ? fallback : std::string();
}

Claim claim_instance(const std::string& directory, const Names& names) {
    Claim claim;
    if (directory.empty()) {
        // Nowhere to keep the names: run as a first instance that no one reaches.
        claim.role = Role::Receiver;
        return claim;
    }
    const std::string folder = directory + "/" + names.window_class;
    claim.socket_path = folder + "/" + names.window_name;
    const std::string lock_path = directory + "/" + names.mutex;

    const int lock_fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int locked = lock_fd < 0 ? -1 : flock(lock_fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && lock_fd >= 0 && errno == EINTR)
        locked = flock(lock_fd, LOCK_EX | LOCK_NB);
    if (locked != 0 && lock_fd >= 0 && errno == EWOULDBLOCK) {
        close(lock_fd);
        claim.connection_fd = connect_receiver(claim.socket_path);
        claim.role = claim.connection_fd >= 0 ? Role::Sender : Role::Plain;
        return claim;
    }
    // Taken, or the lock could not be had for another reason: either way this
    // process goes on as the first instance. Only the lock's holder owns the
    // socket's name: without it, a socket there may be a running instance's,
    // so this one makes none and removes none, and runs unreachable.
    claim.role = Role::Receiver;
    if (locked != 0) {
        if (lock_fd >= 0)
            close(lock_fd);
        return claim;
    }
    claim.lock_fd = lock_fd;
    claim.listen_fd = open_receiver(folder, claim.socket_path);
    return claim;
}

void release(Claim& claim) {
    if (claim.listen_fd >= 0) {
        unlink(claim.socket_path.c_str());
        close(claim.listen_fd);
        claim.listen_fd = -1;
    }
    if (claim.lock_fd >= 0) {
        flock(claim.lock_fd, LOCK_UN);
        close(claim.lock_fd);
        claim.lock_fd = -1;
    }
    if (claim.connection_fd >= 0) {
        close(claim.connection_fd);
        claim.connection_fd = -1;
    }
}

std::string frame_message(std::uint64_t marker, std::string_view payload) {
    std::string frame;
    frame.reserve(header_size + payload.size());
    append_le(frame, marker, 8);
    append_le(frame, payload.size(), 4);
    frame.append(payload);
    return frame;
}

std::optional<std::int64_t> send_message(int fd, std::uint64_t marker, std::string_view payload,
                                         std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    // Each call waits at most what is left of the whole wait.
    const auto time_left = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        set_timeouts(fd, left);
        return true;
    };
    if (payload.size() > UINT32_MAX)
        return std::nullopt;
    const std::string bytes = frame_message(marker, payload);
    std::string_view frame = bytes;
    while (!frame.empty()) {
        if (!time_left())
            return std::nullopt;
        const ssize_t written = send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return std::nullopt;
        frame.remove_prefix(static_cast<std::size_t>(written));
    }
    std::string answer;
    char buffer[8];
    while (answer.size() < sizeof(buffer)) {
        if (!time_left())
            return std::nullopt;
        const ssize_t got = recv(fd, buffer, sizeof(buffer) - answer.size(), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    return static_cast<std::int64_t>(read_le(answer, 8));
}

std::optional<Message> parse_message(std::string_view buffer) {
    if (buffer.size() < header_size)
        return std::nullopt;
    const std::uint64_t length = read_le(buffer.substr(8), 4);
    if (buffer.size() - header_size < length)
        return std::nullopt;
    return Message{read_le(buffer, 8), std::string(buffer.substr(header_size, length))};
}

bool announces_too_much(std::string_view buffer) {
    return buffer.size() >= header_size && read_le(buffer.substr(8), 4) > max_payload_bytes;
}

bool peer_is_same_user(int fd) {
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == geteuid();
}

} // namespace nrv::services::single_instance
