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
#include <memory>

#include "services/services.hpp"
#include "services/single_instance/guard.hpp"

namespace nrv::services {
namespace {

using namespace single_instance;

struct GuardState {
    SecondInstanceCallback callback;
    host::App* app = nullptr;
    Claim claim;
    guint listen_source = 0;
};

struct Connection {
    std::shared_ptr<GuardState> state;
    int fd = -1;
    std::string buffer;
};

gboolean on_connection_readable(gint fd, GIOCondition, gpointer data) {
    auto* connection = static_cast<Connection*>(data);
    bool done = false;
    char chunk[4096];
    while (!done) {
        const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return G_SOURCE_CONTINUE;
        if (got <= 0) {
            done = true; // the sender went away before its message was whole
            break;
        }
        connection->buffer.append(chunk, static_cast<std::size_t>(got));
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
            done = true;
        }
    }
    close(fd);
    delete connection;
    return G_SOURCE_REMOVE;
}

gboolean on_listen_readable(gint fd, GIOCondition, gpointer data) {
    auto& state = *static_cast<std::shared_ptr<GuardState>*>(data);
    while (true) {
        const int client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return G_SOURCE_CONTINUE;
        }
        // Only our own user's launches may hand over.
        if (!peer_is_same_user(client)) {
            close(client);
            continue;
        }
        auto* connection = new Connection{state, client, {}};
        g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_connection_readable,
                      connection);
    }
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
            // yet, so there is nothing else to clean up.
            (void)send_message(claim.connection_fd, handover_marker, payload);
            release(claim);
            std::fflush(nullptr);
            std::exit(0);
        }
        case Role::Plain:
            return {};
        case Role::Receiver:
            state->app = &app;
            state->claim = std::move(claim);
            if (state->claim.listen_fd >= 0)
                state->listen_source =
                    g_unix_fd_add_full(G_PRIORITY_DEFAULT, state->claim.listen_fd, G_IO_IN, on_listen_readable,
                                       new std::shared_ptr<GuardState>(state), [](gpointer data) {
                                           delete static_cast<std::shared_ptr<GuardState>*>(data);
                                       });
            return {};
        }
        return {};
    };
    service.on_exit = [state](host::App&) {
        if (state->listen_source) {
            g_source_remove(state->listen_source);
            state->listen_source = 0;
        }
        release(state->claim);
        state->app = nullptr;
    };
    return service;
}

} // namespace nrv::services
