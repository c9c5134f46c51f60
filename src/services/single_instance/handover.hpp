#pragma once
// The hand-over from a second launch to the running instance: the names both
// sides derive from the application identifier, the message marker and the
// payload "working directory|argument|argument..." followed by one NUL.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nrv::services::single_instance {

struct Names {
    std::string mutex;        // marks that an instance runs
    std::string window_class; // the receiver's class ...
    std::string window_name;  // ... and name, together its address
};

Names names_for(std::string_view identifier);

// A message carrying any other marker is answered and ignored.
inline constexpr std::uint64_t handover_marker = 1542;
inline constexpr std::int64_t message_handled = 1;

// A working directory that is not valid UTF-8 is sent as an empty text; the
// arguments are sent as UTF-8, invalid bytes replaced. Nothing is escaped, so
// an argument containing "|" arrives as two.
std::string encode_payload(std::string_view working_directory, const std::vector<std::string>& arguments);

struct Handover {
    std::string working_directory;
    std::vector<std::string> arguments;
    bool operator==(const Handover&) const = default;
};

// Reads up to the first NUL (or the end of the bytes received), decodes it
// leniently and splits it at every "|"; empty pieces stay.
Handover decode_payload(std::string_view payload);

using HandoverCallback = std::function<void(std::vector<std::string> arguments, std::string working_directory)>;

// The receiver's reaction to one message; always answers message_handled.
std::int64_t receive_message(std::uint64_t marker, std::string_view payload, const HandoverCallback& callback);

// What this process would hand over: its working directory and its arguments
// (the program path first).
std::string current_working_directory();
std::vector<std::string> current_arguments();

} // namespace nrv::services::single_instance
