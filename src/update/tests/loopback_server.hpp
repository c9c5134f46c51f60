/*
 * Accepts connections on a port picked by the system and gives each one a worker thread, which
 * reads a single request head and passes its path and a stream to the test's handler. The acceptor
 * and the destructor share the lists of sockets and workers under a mutex, while a stop flag ends
 * the waits of handlers. Client sockets stay open until destruction, which first ends the
 * acceptor, then wakes and joins the workers, and only then closes the descriptors.
 */
#pragma once
// A server on loopback for the tests of the real HTTP client: plain HTTP or
// TLS with a certificate made for the run, one thread per connection, a
// handler per request path. Stops (and lets stalled handlers go) when it is
// destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nrv::update::testing {

// libcurl keeps its timers in whole milliseconds and may fire within the last
// one: a cut at a deadline is at it, give or take that millisecond.
constexpr std::chrono::milliseconds timer_grain{1};

// A self-signed certificate for 127.0.0.1 that doubles as the CA to trust.
struct Certificate {
    std::string folder;
    std::string cert_file() const { return folder + "/cert.pem"; }
    std::string key_file() const { return folder + "/key.pem"; }

    // The certificate is made on the first call and shared by later servers in the process.
    // Initialization of a local static is thread-safe, and if it throws, the next call tries
    // again.
    static const Certificate& shared() {
        static const Certificate certificate = [] {
            char pattern[] = "/tmp/nrv-tls-XXXXXX";
            Certificate made{mkdtemp(pattern)};
            // The key is left unencrypted so that it loads without a passphrase prompt. The
            // address is also given as a subject alternative name, because clients check an IP
            // address against that and not just the common name.
            const std::string command =
                "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=127.0.0.1 "
                "-addext subjectAltName=IP:127.0.0.1 -keyout " +
                made.key_file() + " -out " + made.cert_file() + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                throw std::runtime_error("openssl could not make the test certificate");
            return made;
        }();
        return certificate;
    }
};

class LoopbackServer {
public:
    // What a handler writes to; false once the client has gone.
    class Stream {
    public:
        // A send may take only part of the data, so the loop drops what was sent and goes on with
        // the rest. An empty text succeeds without touching the connection.
        bool write(std::string_view bytes) {
            while (!bytes.empty()) {
                const int sent = m_ssl ? SSL_write(m_ssl, bytes.data(), static_cast<int>(bytes.size()))
                                       : static_cast<int>(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
                if (sent <= 0)
                    return false;
                bytes.remove_prefix(static_cast<std::size_t>(sent));
            }
            return true;
        }
        // Waits, or returns false at once when the server stops.
        bool pause(std::chrono::milliseconds time) {
            // The wait is cut into 10 ms sleeps, so a handler pausing for minutes still notices
            // the stop flag almost at once and does not hold up the destructor.
            const auto until = std::chrono::steady_clock::now() + time;
            while (std::chrono::steady_clock::now() < until) {
                if (m_server->m_stopping)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return !m_server->m_stopping;
        }
        // The headers are pasted in just before Content-Length, so each one must bring its own
        // line end, as in "ETag: x\r\n"; an empty string adds none. The connection is announced as
        // closing because a worker serves one request only.
        bool answer(int status, const std::string& headers, const std::string& body) {
            return write("HTTP/1.1 " + std::to_string(status) + " X\r\n" + headers +
                         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        }

    private:
        friend class LoopbackServer;
        LoopbackServer* m_server = nullptr;
        int m_fd = -1;
        SSL* m_ssl = nullptr;
    };
    using Handler = std::function<void(const std::string& path, Stream& stream)>;

    // Both TLS kinds give https addresses, but only Tls loads a certificate.
    enum class Kind { Plain, Tls, SilentTls };

    // SilentTls accepts connections and never answers the TLS handshake.
    LoopbackServer(Kind kind, Handler handler) : m_kind(kind), m_handler(std::move(handler)) {
        // TLS writes to a client that has gone raise SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        // Close-on-exec keeps the socket out of child processes started while the server runs;
        // they could otherwise hold the port open.
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        // The port is still zero at bind, which lets the system choose a free one; getsockname
        // then overwrites the address with the real port for url().
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listen, 16) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("the loopback server cannot listen");
        m_port = ntohs(address.sin_port);
        if (kind == Kind::Tls) {
            const Certificate& certificate = Certificate::shared();
            m_context = SSL_CTX_new(TLS_server_method());
            if (SSL_CTX_use_certificate_file(m_context, certificate.cert_file().c_str(), SSL_FILETYPE_PEM) != 1 ||
                SSL_CTX_use_PrivateKey_file(m_context, certificate.key_file().c_str(), SSL_FILETYPE_PEM) != 1)
                throw std::runtime_error("the loopback server cannot load its certificate");
        }
        // Started last, because workers may use the TLS context as soon as the first client
        // connects.
        m_acceptor = std::thread([this] { accept_loop(); });
    }
    // The threads hold a pointer to this object, so it can be neither copied nor moved.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    ~LoopbackServer() {
        // Set before any join, so that paused handlers return; otherwise joining their workers
        // could take as long as the pause.
        m_stopping = true;
        ::shutdown(m_listen, SHUT_RDWR);
        // Once the acceptor has ended, no socket or worker can be added, so the worker list can be
        // walked below without the lock.
        m_acceptor.join();
        {
            std::lock_guard lock(m_mutex);
            for (int fd : m_open)
                ::shutdown(fd, SHUT_RDWR);
        }
        for (auto& worker : m_workers)
            worker.join();
        // Closed only after the joins: a descriptor number freed earlier could be given to another
        // file while a worker still used it.
        for (int fd : m_open)
            close(fd);
        close(m_listen);
        if (m_context)
            SSL_CTX_free(m_context);
    }

    std::string url(const std::string& path) const {
        return std::string(m_kind == Kind::Plain ? "http" : "https") + "://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Counts complete request heads only; a failed handshake or a connection dropped halfway is
    // not included.
    int requests() const { return m_requests; }

private:
    void accept_loop() {
        while (!m_stopping) {
            const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            // The destructor shuts the listening socket down, which makes a blocked accept fail
            // and ends the loop here.
            if (fd < 0)
                return;
            // The lock covers both lists, so the destructor sees a socket together with its
            // worker.
            std::lock_guard lock(m_mutex);
            m_open.push_back(fd);
            m_workers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        // The client's bytes are never read; the connection just stays open for five minutes or
        // until the server stops, so that a client's handshake timeout can be tested.
        if (m_kind == Kind::SilentTls) {
            Stream idle;
            idle.m_server = this;
            idle.pause(std::chrono::minutes(5));
            return;
        }
        SSL* ssl = nullptr;
        if (m_kind == Kind::Tls) {
            ssl = SSL_new(m_context);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                return;
            }
        }
        std::string request;
        char buffer[4096];
        // The whole text is searched after each read, since the blank line that ends the head may
        // arrive split over two reads. The size limit stops a client that never sends one.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int got =
                ssl ? SSL_read(ssl, buffer, sizeof buffer) : static_cast<int>(recv(fd, buffer, sizeof buffer, 0));
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        if (request.find("\r\n\r\n") != std::string::npos) {
            ++m_requests;
            // For "GET /a HTTP/1.1" the first space is at 3, so the path starts at 4 and runs to
            // the space at 6, giving "/a". A query string stays part of the path.
            const auto start = request.find(' ') + 1;
            Stream stream;
            stream.m_server = this;
            stream.m_fd = fd;
            stream.m_ssl = ssl;
            m_handler(request.substr(start, request.find(' ', start) - start), stream);
        }
        // The TLS goodbye must go out before the socket is shut down. Freeing the session does not
        // close the descriptor, which the destructor still owns.
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::shutdown(fd, SHUT_RDWR);
    }

    Kind m_kind;
    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    SSL_CTX* m_context = nullptr;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_requests{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    // Finished connections stay listed, so the destructor's shutdown cannot hit a number that was
    // reused for something else.
    std::vector<int> m_open;
    std::vector<std::thread> m_workers;
};

} // namespace nrv::update::testing
