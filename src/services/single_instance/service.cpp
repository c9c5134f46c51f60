// The single-instance guard as a shell service. It is initialised first,
// before the host opens its display: a second launch hands over and ends here
// with exit code 0, before any window or tray icon exists. The first instance
// serves hand-overs from the main loop, one message per connection.
#include <glib-unix.h>
#include <glib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>

#include "services/services.hpp"
#include "services/single_instance/guard.hpp"

namespace nrv::services {
namespace {

using namespace single_instance;

// At most this many hand-overs are read at once; a new connection beyond
// them ends the oldest, so that idle peers cannot keep a real launch out.
constexpr std::size_t max_connections = 64;
// After accept fails for want of descriptors or memory, listening rests.
constexpr guint accept_backoff_ms = 200;

struct Connection;

struct GuardState {
    SecondInstanceCallback callback;
    host::App* app = nullptr;
    Claim claim;
    guint listen_source = 0;
    guint backoff_source = 0;
    std::list<Connection*> connections; // oldest first
};

struct Connection {
    std::shared_ptr<GuardState> state;
    int fd = -1;
    std::string buffer;
    guint read_source = 0;
    guint deadline_source = 0;
};

void watch_listener(const std::shared_ptr<GuardState>& state);

void close_connection(Connection* connection) {
    if (connection->read_source)
        g_source_remove(connection->read_source);
    if (connection->deadline_source)
        g_source_remove(connection->deadline_source);
    close(connection->fd);
    connection->state->connections.remove(connection);
    delete connection;
}

gboolean on_connection_readable(gint fd, GIOCondition, gpointer data) {
    auto* connection = static_cast<Connection*>(data);
    char chunk[4096];
    while (true) {
        const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return G_SOURCE_CONTINUE;
        if (got <= 0)
            break; // the sender went away before its message was whole
        connection->buffer.append(chunk, static_cast<std::size_t>(got));
        // A header that announces more than any command line ends the
        // connection before its bytes are kept.
        if (announces_too_much(connection->buffer))
            break;
        if (auto message = parse_message(connection->buffer)) {
            GuardState& state = *connection->state;
            const std::int64_t answer = receive_message(
                message->marker, message->payload, [&state](std::vector<std::string> arguments, std::string directory) {
                    if (state.callback && state.app)
                        state.callback(*state.app, std::move(arguments), std::move(directory));
                });
            std::string reply;
            for (int i = 0; i < 8; ++i)
                reply += static_cast<char>((static_cast<std::uint64_t>(answer) >> (8 * i)) & 0xFF);
            // Eight bytes always fit into a fresh socket's buffer.
            (void)send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
            break;
        }
    }
    connection->read_source = 0; // removed by returning G_SOURCE_REMOVE
    close_connection(connection);
    return G_SOURCE_REMOVE;
}

gboolean on_connection_deadline(gpointer data) {
    auto* connection = static_cast<Connection*>(data);
    connection->deadline_source = 0;
    close_connection(connection);
    return G_SOURCE_REMOVE;
}

gboolean on_listen_readable(gint fd, GIOCondition, gpointer data) {
    auto& state = *static_cast<std::shared_ptr<GuardState>*>(data);
    while (true) {
        const int client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return G_SOURCE_CONTINUE;
            // Out of descriptors or memory: the waiting connection stays
            // queued and would wake this watch at once, so rest a while.
            state->listen_source = 0;
            state->backoff_source = g_timeout_add_full(
                G_PRIORITY_DEFAULT, accept_backoff_ms,
                [](gpointer data) -> gboolean {
                    auto& state = *static_cast<std::shared_ptr<GuardState>*>(data);
                    state->backoff_source = 0;
                    if (state->claim.listen_fd >= 0)
                        watch_listener(state);
                    return G_SOURCE_REMOVE;
                },
                new std::shared_ptr<GuardState>(state),
                [](gpointer data) { delete static_cast<std::shared_ptr<GuardState>*>(data); });
            return G_SOURCE_REMOVE;
        }
        // Only our own user's launches may hand over.
        if (!peer_is_same_user(client)) {
            close(client);
            continue;
        }
        if (state->connections.size() >= max_connections)
            close_connection(state->connections.front());
        auto* connection = new Connection{state, client, {}};
        state->connections.push_back(connection);
        connection->read_source = g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                                on_connection_readable, connection);
        connection->deadline_source = g_timeout_add(static_cast<guint>(connection_deadline.count()),
                                                    on_connection_deadline, connection);
    }
}

void watch_listener(const std::shared_ptr<GuardState>& state) {
    state->listen_source =
        g_unix_fd_add_full(G_PRIORITY_DEFAULT, state->claim.listen_fd, G_IO_IN, on_listen_readable,
                           new std::shared_ptr<GuardState>(state),
                           [](gpointer data) { delete static_cast<std::shared_ptr<GuardState>*>(data); });
}

} // namespace

bridge::Service single_instance_service(SecondInstanceCallback callback) {
    auto state = std::make_shared<GuardState>();
    state->callback = std::move(callback);
    bridge::Service service;
    service.name = "single-instance";
    service.initialize = [state](host::App& app) -> Result<void> {
        const std::string& identifier = app.context().configuration.identifier;
        Claim claim = claim_instance(runtime_directory(identifier), names_for(identifier));
        switch (claim.role) {
        case Role::Sender: {
            const std::string payload = encode_payload(current_working_directory(), current_arguments());
            // Waits until the running instance has dealt with it; its answer
            // does not change what happens next. Nothing of the host exists
            // yet, so there is nothing else to clean up. A running instance
            // that does not answer (stopped, or stuck) must not hold every
            // later launch, so the wait is bounded.
            const bool answered = send_message(claim.connection_fd, handover_marker, payload).has_value();
            release(claim);
            if (!answered)
                std::fprintf(stderr,
                             "norvalis-hub: the running instance did not take the hand-over within %lld seconds; "
                             "it may be stopped or stuck\n",
                             static_cast<long long>(sender_wait.count() / 1000));
            std::fflush(nullptr);
            std::exit(answered ? 0 : 1);
        }
        case Role::Plain:
            return {};
        case Role::Receiver:
            state->app = &app;
            state->claim = std::move(claim);
            if (state->claim.listen_fd >= 0)
                watch_listener(state);
            return {};
        }
        return {};
    };
    service.on_exit = [state](host::App&) {
        for (guint* source : {&state->listen_source, &state->backoff_source})
            if (*source) {
                g_source_remove(*source);
                *source = 0;
            }
        release(state->claim);
        state->app = nullptr;
    };
    return service;
}

} // namespace nrv::services
