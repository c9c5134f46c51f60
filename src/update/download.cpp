/*
 * Streams a pending update's package into memory and reports progress as it comes. DownloadTurns
 * hands out one turn at a time per web view by ticket number, and a turn's replaced() tells when a
 * newer ticket exists; given as options.replaced, such a test makes download_package stop. All
 * turns of one DownloadTurns share its mutex and condition variable.
 */
#include "update/download.hpp"

#include "core/digits.hpp"
#include "update/manifest.hpp"

namespace nrv::update {

std::optional<std::uint64_t> parse_content_length(std::string_view text) {
    if (text.starts_with('+'))
        text.remove_prefix(1);
    return parse_digits(text);
}

std::unique_ptr<DownloadTurns::Turn> DownloadTurns::take(const std::string& webview) {
    std::unique_lock lock(m_mutex);
    Lane& lane = m_lanes[webview];
    const std::uint64_t ticket = ++lane.newest;
    m_changed.notify_all(); // the one under way, and any still waiting, are replaced
    // The wait gives up the mutex, so the running turn can end and newer calls can come in. Say
    // ticket 1 runs and 2 waits: when 3 arrives, 2 wakes and returns null, and 3 waits for 1 to
    // end.
    m_changed.wait(lock, [&] { return !lane.busy || lane.newest != ticket; });
    if (lane.newest != ticket)
        return nullptr;
    lane.busy = true;
    return std::make_unique<Turn>(*this, webview, ticket);
}

bool DownloadTurns::Turn::replaced() const {
    std::lock_guard lock(m_turns.m_mutex);
    return m_turns.m_lanes[m_webview].newest != m_ticket;
}

DownloadTurns::Turn::~Turn() {
    {
        // Clearing busy under the mutex keeps a waiter from missing the change between its test
        // and its sleep. The DownloadTurns must outlive its turns.
        std::lock_guard lock(m_turns.m_mutex);
        m_turns.m_lanes[m_webview].busy = false;
    }
    m_turns.m_changed.notify_all();
}

Result<std::vector<std::uint8_t>> download_package(HttpClient& client, const PendingUpdate& update,
                                                   const DownloadOptions& options,
                                                   const std::function<void(Json)>& emit) {
    Headers headers = options.headers.value_or(update.headers);
    for (const auto& [name, value] : headers)
        if (auto valid = validate_header(name, value); !valid)
            return make_error(valid.error());
    if (!find_header(headers, "Accept"))
        headers.emplace_back("Accept", "application/octet-stream");
    // Like the manifest, the package comes over TLS only.
    auto scheme = url_scheme(update.download_url);
    if (!scheme)
        return make_error(scheme.error());
    if (scheme.value() != "https")
        return make_error("error sending request for url (" + update.download_url +
                          "): the update package must be fetched over `https`, not `" + scheme.value() + "`");
    const auto deadline = options.deadline.value_or(download_deadline(options.max_bytes));
    HttpRequest request{update.download_url, headers, request_time_limit(options.timeout, deadline), update.proxy};

    const std::string too_large =
        "The update package is larger than the allowed " + std::to_string(options.max_bytes) + " bytes";
    std::vector<std::uint8_t> buffer;
    std::optional<std::uint64_t> length;
    bool started = false;
    const auto replaced = [&options] { return options.replaced && options.replaced(); };
    StreamHandlers handlers{
        [&](int status, const Headers& response_headers) -> Result<void> {
            if (status < 200 || status > 299)
                return make_error("Download request failed with status: " + status_text(status));
            if (auto text = find_header(response_headers, "Content-Length"))
                length = parse_content_length(*text);
            // Checked before the reserve, so a huge announced length is refused before memory is
            // asked for it.
            if (length && *length > options.max_bytes)
                return make_error(too_large);
            if (length)
                buffer.reserve(static_cast<std::size_t>(*length));
            return {};
        },
        [&](std::string_view chunk) -> Result<void> {
            if (replaced())
                return make_error(replaced_download_text);
            // The buffer never exceeds max_bytes, so the subtraction cannot wrap. With a limit of
            // 100 and 90 held, a chunk of 11 is refused; this also holds when no length was
            // announced or it was too low.
            if (chunk.size() > options.max_bytes - buffer.size())
                return make_error(too_large);
            // Started waits for the first chunk, so a download without chunks yields Finished
            // alone.
            if (!started) {
                started = true;
                emit(Json{{"event", "Started"}, {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
            }
            emit(Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
            buffer.insert(buffer.end(), chunk.begin(), chunk.end());
            return {};
        },
        options.replaced ? std::function<bool()>(replaced) : nullptr,
    };
    auto result = client.stream(request, handlers);
    // Asked before the result is looked at, so a stopped stream reports the replacement rather
    // than its own error, and a package that finished just as it was replaced is dropped.
    if (replaced())
        return make_error(replaced_download_text);
    if (!result)
        return make_error(result.error());
    emit(Json{{"event", "Finished"}});
    return buffer;
}

} // namespace nrv::update
