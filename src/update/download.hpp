#pragma once
// The package download with its progress messages.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "update/check.hpp"
#include "update/http.hpp"

namespace nrv::update {

struct DownloadOptions {
    std::optional<Headers> headers; // replace the pending update's when given
    std::optional<std::chrono::milliseconds> timeout;
    // The whole package is held in memory: a larger one is refused.
    std::uint64_t max_bytes = 0;
    // The whole download ends by then, the caller's timeout notwithstanding;
    // none: download_deadline(max_bytes).
    std::optional<std::chrono::milliseconds> deadline;
};

// Content-Length as a decimal number with an optional leading "+".
std::optional<std::uint64_t> parse_content_length(std::string_view text);

// Streams the package into memory. Only an https address is fetched. `emit` gets each progress message
// ({"event": "Started" | "Progress" | "Finished", ...}) in order.
Result<std::vector<std::uint8_t>> download_package(HttpClient& client, const PendingUpdate& update,
                                                   const DownloadOptions& options,
                                                   const std::function<void(Json)>& emit);

} // namespace nrv::update
