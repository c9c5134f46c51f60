#pragma once
// The package download with its progress messages.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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
    // True once a newer download has taken this one's place: it stops
    // within about a second and fails with replaced_download_text.
    std::function<bool()> replaced;
};

inline constexpr const char* replaced_download_text = "The download was replaced by a newer one.";

// One download under way per web view. The whole package is held in memory
// while it comes, so a newer download asks the one under way to stop and
// waits until it has ended: however many a page starts at once, its web view
// holds one package, and they hold no workers that other calls need.
class DownloadTurns {
public:
    class Turn {
    public:
        Turn(DownloadTurns& turns, std::string webview, std::uint64_t ticket)
            : m_turns(turns), m_webview(std::move(webview)), m_ticket(ticket) {}
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();
        // A newer download in the same web view asks for its turn.
        bool replaced() const;

    private:
        DownloadTurns& m_turns;
        std::string m_webview;
        std::uint64_t m_ticket;
    };

    // Waits until the web view's download under way has ended; null when a
    // newer one asked meanwhile (this one is replaced before it began).
    std::unique_ptr<Turn> take(const std::string& webview);

private:
    struct Lane {
        std::uint64_t newest = 0;
        bool busy = false;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, Lane> m_lanes;
};

// Content-Length as a decimal number with an optional leading "+".
std::optional<std::uint64_t> parse_content_length(std::string_view text);

// Streams the package into memory. Only an https address is fetched. `emit` gets each progress message
// ({"event": "Started" | "Progress" | "Finished", ...}) in order.
Result<std::vector<std::uint8_t>> download_package(HttpClient& client, const PendingUpdate& update,
                                                   const DownloadOptions& options,
                                                   const std::function<void(Json)>& emit);

} // namespace nrv::update
