#pragma once
// The guard's transport on Linux. The "mutex" is an exclusive lock on a file
// named identifier + "-sim"; the receiver "window" is a Unix-domain socket
// named identifier + "-siw" in a folder identifier + "-sic". Both live in the
// user's runtime folder, and each side checks that the other runs as the same
// user. The kernel drops the lock with its process, so a crashed instance
// never keeps the next launch from becoming the receiver.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/single_instance/handover.hpp"

namespace nrv::services::single_instance {

enum class Role {
    Receiver, // holds the lock and (when it could be made) the socket; or,
              // when the lock could not be had for another reason than a
              // running instance, neither
    Sender,   // found a running receiver: hands over and ends
    Plain,    // the lock is held but no receiver answers: runs unreachable
};

// $XDG_RUNTIME_DIR, or a private folder under /tmp named from the identifier
// and the user id when that is not set; empty when that folder is not ours.
std::string runtime_directory(std::string_view identifier);

struct Claim {
    Role role = Role::Plain;
    int lock_fd = -1;       // receiver: the held lock
    int listen_fd = -1;     // receiver: non-blocking listening socket, or -1
    int connection_fd = -1; // sender: connected to the receiver
    std::string socket_path;
};

Claim claim_instance(const std::string& directory, const Names& names);

// Removes the socket, then drops the lock, so that a launch that takes the
// lock next finds no socket of ours to remove.
void release(Claim& claim);

// One message on a connection: the marker (8 bytes), the payload's length
// (4 bytes), both little-endian, then the payload; the answer is 8 bytes.
std::string frame_message(std::uint64_t marker, std::string_view payload);

// A command line is a few kilobytes; a payload past this is no hand-over.
inline constexpr std::size_t max_payload_bytes = std::size_t{2} * 1024 * 1024;
// How long a sender waits for the running instance (connecting, sending and
// the answer together), and how long the receiver gives one connection.
inline constexpr std::chrono::milliseconds sender_wait{5000};
inline constexpr std::chrono::milliseconds connection_deadline{2000};

// Sends and waits for the answer at most `limit`; nothing when the
// connection breaks or the time is up first.
std::optional<std::int64_t> send_message(int fd, std::uint64_t marker, std::string_view payload,
                                         std::chrono::milliseconds limit = sender_wait);

struct Message {
    std::uint64_t marker = 0;
    std::string payload;
};
// The message at the start of buffer, once all of it has arrived.
std::optional<Message> parse_message(std::string_view buffer);
// True once the header has arrived and announces more than max_payload_bytes.
bool announces_too_much(std::string_view buffer);

bool peer_is_same_user(int fd);

} // namespace nrv::services::single_instance
