#include "update/http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace nrv::update {

Result<HttpResponse> fetch(HttpClient& client, const HttpRequest& request, std::size_t max_body) {
    HttpResponse response;
    const auto too_large = [&] {
        return make_error("error reading a body from connection for url (" + request.url +
                          "): the body is larger than " + std::to_string(max_body) + " bytes");
    };
    StreamHandlers handlers{
        [&](int status, const Headers& headers) -> Result<void> {
            response.status = status;
            response.headers = headers;
            if (auto text = find_header(headers, "Content-Length"))
                if (auto length = std::strtoull(text->c_str(), nullptr, 10); length > max_body)
                    return too_large();
            return {};
        },
        [&](std::string_view chunk) -> Result<void> {
            if (chunk.size() > max_body - response.body.size())
                return too_large();
            response.body.append(chunk);
            return {};
        },
    };
    if (auto result = client.stream(request, handlers); !result)
        return make_error(result.error());
    return response;
}

std::chrono::milliseconds download_deadline(std::uint64_t max_package_bytes) {
    return std::chrono::seconds(60) + std::chrono::seconds(max_package_bytes / download_floor_bytes_per_second);
}

std::chrono::milliseconds request_time_limit(std::optional<std::chrono::milliseconds> asked,
                                             std::chrono::milliseconds left) {
    // 1 ms at least: curl reads 0 as no limit at all.
    const auto limit = asked && *asked < left ? *asked : left;
    return std::max(limit, std::chrono::milliseconds(1));
}

std::optional<std::string> find_header(const Headers& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return value;
    }
    return std::nullopt;
}

std::string status_text(int status) {
    static const std::pair<int, const char*> phrases[] = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Payload Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Entity"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {507, "Insufficient Storage"},
        {511, "Network Authentication Required"},
    };
    for (const auto& [code, phrase] : phrases)
        if (code == status)
            return std::to_string(status) + " " + phrase;
    return std::to_string(status) + " <unknown status code>";
}

Result<void> validate_header(const std::string& name, const std::string& value) {
    static const std::string_view token_extra = "!#$%&'*+-.^_`|~";
    bool name_ok = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || token_extra.find(c) != std::string_view::npos;
    });
    if (!name_ok)
        return make_error("invalid HTTP header name: " + name);
    bool value_ok = std::all_of(value.begin(), value.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte != 0x7f);
    });
    if (!value_ok)
        return make_error("failed to parse header value");
    return {};
}

namespace {

struct Transfer {
    StreamHandlers* handlers;
    Headers headers;
    CURL* curl;
    bool head_sent = false;
    std::optional<std::string> callback_error;

    bool send_head() {
        if (head_sent)
            return true;
        head_sent = true;
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (auto result = handlers->on_head(static_cast<int>(status), headers); !result) {
            callback_error = result.error();
            return false;
        }
        return true;
    }
};

size_t on_header(char* data, size_t size, size_t count, void* pointer) {
    auto* transfer = static_cast<Transfer*>(pointer);
    std::string_view line(data, size * count);
    // Every response of a redirect chain starts with its status line.
    if (line.starts_with("HTTP/")) {
        transfer->headers.clear();
        return size * count;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return size * count;
    auto trim = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() &&
               (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
            text.remove_suffix(1);
        return text;
    };
    transfer->headers.emplace_back(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
    return size * count;
}

size_t on_body(char* data, size_t size, size_t count, void* pointer) {
    auto* transfer = static_cast<Transfer*>(pointer);
    if (!transfer->send_head())
        return CURL_WRITEFUNC_ERROR;
    if (auto result = transfer->handlers->on_chunk(std::string_view(data, size * count)); !result) {
        transfer->callback_error = result.error();
        return CURL_WRITEFUNC_ERROR;
    }
    return size * count;
}

// Called about once a second while the transfer is idle, and more often while
// bytes arrive.
int on_progress(void* pointer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(pointer);
    if (!transfer->handlers->stopped())
        return 0;
    transfer->callback_error = "the transfer was stopped";
    return 1;
}

class CurlClient final : public HttpClient {
public:
    explicit CurlClient(CurlOptions options) : m_options(std::move(options)) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    Result<void> stream(const HttpRequest& request, StreamHandlers& handlers) override {
        CURL* curl = curl_easy_init();
        if (!curl)
            return make_error("error sending request for url (" + request.url + "): the HTTP client cannot start");
        Transfer transfer{&handlers, {}, curl};
        char message[CURL_ERROR_SIZE] = {};
        curl_slist* header_list = nullptr;
        for (const auto& [name, value] : request.headers)
            header_list = curl_slist_append(header_list, (name + ": " + value).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent);
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        // Manifests and packages come over TLS only, redirects included: the
        // answer must come from a server whose certificate was checked.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_options.connect_timeout.count()));
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, m_options.low_speed_bytes);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_options.low_speed_time.count()));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        if (handlers.stopped) {
            curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
            curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        }
        if (m_options.ca_file)
            curl_easy_setopt(curl, CURLOPT_CAINFO, m_options.ca_file->c_str());
        if (request.timeout)
            curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout->count()));
        if (request.proxy)
            curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy->c_str());

        CURLcode code = curl_easy_perform(curl);
        Result<void> result;
        if (transfer.callback_error) { // NOLINT(bugprone-branch-clone): the last branch reads the same reason
            result = make_error(*transfer.callback_error);
        } else if (code != CURLE_OK) {
            std::string detail = message[0] ? message : curl_easy_strerror(code);
            const char* what = transfer.head_sent ? "error reading a body from connection" : "error sending request";
            result = make_error(std::string(what) + " for url (" + request.url + "): " + detail);
        } else if (!transfer.send_head()) { // send_head leaves its reason in callback_error
            result = make_error(*transfer.callback_error);
        }
        curl_slist_free_all(header_list);
        curl_easy_cleanup(curl);
        return result;
    }

private:
    CurlOptions m_options;
};

} // namespace

std::unique_ptr<HttpClient> make_curl_client(CurlOptions options) {
    return std::make_unique<CurlClient>(std::move(options));
}

} // namespace nrv::update
