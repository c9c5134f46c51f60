// The single-instance guard as a shell service. It is initialised first,
// before the host opens its display: a second launch hands over and ends here
// with exit code 0, before any window or tray icon exists. The first instance
// serves hand-overs from the main loop, one message per connection.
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
using host::SourceId;
using host::Watch;

// At most this many hand-overs are read at once; a new connection beyond
// them ends the oldest, so that idle peers cannot keep a real launch out.
constexpr std::size_t max_connections = 64;
// After accept fails for want of descriptors or memory, listening rests.
constexpr std::chrono::milliseconds accept_backoff{200};

struct Connection;

struct GuardState {
    SecondInstanceCallback callback;
    host::App* app = nullptr;
    Claim claim;
    SourceId listen_source = 0;
    SourceId backoff_source = 0;
    std::list<Connection*> connections; // oldest first
};

struct Connection {
    std::shared_ptr<GuardState> state;
    host::App& app; // outlives the service's exit, unlike state->app
    int fd = -1;
    std::string buffer;
    SourceId read_source = 0;
    SourceId deadline_source = 0;
};

void watch_listener(const std::shared_ptr<GuardState>& state);

void close_connection(Connection* connection) {
    if (connection->read_source)
        connection->app.remove_source(connection->read_source);
    if (connection->deadline_source)
        connection->app.remove_source(connection->deadline_source);
    close(connection->fd);
    connection->state->connections.remove(connection);
    delete connection;
}

Watch on_connection_readable(Connection* connection) {
    const int fd = connection->fd;
    char chunk[4096];
    while (true) {
        const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return Watch::Continue;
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
    connection->read_source = 0; // ended by answering Stop
    close_connection(connection);
    return Watch::Stop;
}

Watch on_listen_readable(const std::shared_ptr<GuardState>& state) {
    host::App& app = *state->app;
    while (true) {
        const int client = accept4(state->claim.listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return Watch::Continue;
            // Out of descriptors or memory: the waiting connection stays
            // queued and would wake this watch at once, so rest a while.
            state->listen_source = 0;
            state->backoff_source = app.run_after(accept_backoff, [state] {
                state->backoff_source = 0;
                if (state->claim.listen_fd >= 0)
                    watch_listener(state);
            });
            return Watch::Stop;
        }
        // Only our own user's launches may hand over.
        if (!peer_is_same_user(client)) {
            close(client);
            continue;
        }
        if (state->connections.size() >= max_connections)
            close_connection(state->connections.front());
        auto* connection = new Connection{state, app, client, {}};
        state->connections.push_back(connection);
        connection->read_source =
            app.watch_readable(client, [connection] { return on_connection_readable(connection); });
        connection->deadline_source = app.run_after(connection_deadline, [connection] {
            connection->deadline_source = 0;
            close_connection(connection);
        });
    }
}

void watch_listener(const std::shared_ptr<GuardState>& state) {
    state->listen_source =
        state->app->watch_readable(state->claim.listen_fd, [state] { return on_listen_readable(state); });
}

} // namespace

host::Service single_instance_service(SecondInstanceCallback callback) {
    auto state = std::make_shared<GuardState>();
    state->callback = std::move(callback);
    host::Service service;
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
    service.on_exit = [state](host::App& app) {
        for (SourceId* source : {&state->listen_source, &state->backoff_source})
            if (*source) {
                app.remove_source(*source);
                *source = 0;
            }
        release(state->claim);
        state->app = nullptr;
    };
    return service;
}

} // namespace nrv::services
