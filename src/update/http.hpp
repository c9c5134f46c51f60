#pragma once
// The HTTP client the updater talks through. The service uses libcurl; the
// unit tests script answers with a fake.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.hpp"

namespace nrv::update {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string url;
    Headers headers;
    std::optional<std::chrono::milliseconds> timeout;
    std::optional<std::string> proxy;
};

// Callbacks of one streamed GET. on_head runs once, before the first chunk
// (or after the transfer for an empty body); an error from either callback
// stops the transfer and becomes the result of stream().
struct StreamHandlers {
    std::function<Result<void>(int status, const Headers& headers)> on_head;
    std::function<Result<void>(std::string_view chunk)> on_chunk;
    // Asked now and then while the transfer waits or runs, chunks or none;
    // true stops it, and stream() then fails.
    std::function<bool()> stopped;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // A transport failure comes back as the client's own text.
    virtual Result<void> stream(const HttpRequest& request, StreamHandlers& handlers) = 0;
};

struct HttpResponse {
    int status = 0;
    Headers headers;
    std::string body;
};

// A whole GET into memory (the manifest), refused once the body would grow
// past max_body bytes.
Result<HttpResponse> fetch(HttpClient& client, const HttpRequest& request, std::size_t max_body);

// The first header of that name, compared without regard to case.
std::optional<std::string> find_header(const Headers& headers, std::string_view name);

// "404 Not Found": the code and its standard reason phrase.
std::string status_text(int status);

// Header names are tokens; values hold no control characters but tab.
Result<void> validate_header(const std::string& name, const std::string& value);

// The product token sent as User-Agent with every updater request.
inline constexpr const char* user_agent = "norvalis-updater/1.0.0";

// A check ends within this time whatever the server does: a manifest is at
// most max_manifest_bytes (1 MiB), which a working connection brings in a
// fraction of it.
inline constexpr std::chrono::seconds check_deadline{60};
// A download may take a minute, plus the time the largest package allowed
// takes at download_floor_bytes_per_second.
inline constexpr std::uint64_t download_floor_bytes_per_second = std::uint64_t{64} * 1024;
std::chrono::milliseconds download_deadline(std::uint64_t max_package_bytes);

// The time limit of one request: the caller's, but never beyond what is left
// of the deadline.
std::chrono::milliseconds request_time_limit(std::optional<std::chrono::milliseconds> asked,
                                             std::chrono::milliseconds left);

struct CurlOptions {
    // Extra roots to trust; set only by test builds (see trust_store.hpp).
    std::optional<std::string> ca_file;
    // Reaching the server, TLS handshake included.
    std::chrono::milliseconds connect_timeout{30'000};
    // A transfer that moves fewer than low_speed_bytes a second for this long
    // has stalled and fails; one that trickles on ends at its request's time
    // limit (the deadlines above).
    std::chrono::seconds low_speed_time{60};
    long low_speed_bytes = 1;
};
std::unique_ptr<HttpClient> make_curl_client(CurlOptions options);

} // namespace nrv::update
