/*
 * Takes a bridge call from admission to the service command that answers it. run_call either sends
 * back the answer admission already gave or passes the admitted call to dispatch, which finds the
 * service by area and the handler by command name. The handler gets an Invocation whose resolve
 * and reject share one flag and one responder, so it may keep them and answer after dispatch has
 * returned.
 */
#include "host/dispatch.hpp"

#include <atomic>
#include <memory>

#include "host/arguments.hpp"
#include "host/host.hpp"

namespace nrv::host {

using bridge::Answer;
using bridge::Json;

// The table keeps pointers into the vector, so the vector must outlive it and must not grow or be
// reassigned meanwhile. If two services share a name, emplace keeps the first.
ServiceTable::ServiceTable(const std::vector<Service>& services) {
    for (const auto& service : services)
        m_services.emplace(service.name, &service);
}

const Service* ServiceTable::find(std::string_view area) const {
    auto found = m_services.find(area);
    return found == m_services.end() ? nullptr : found->second;
}

namespace {

// The host's own command of its resources area: a page lets go of an object
// it holds by number.
void close_resource(App& app, const bridge::Call& call, const bridge::Sender& sender,
                    const bridge::Responder& respond) {
    // The body is wrapped in an Invocation with just the two fields read_resource_id needs, so a
    // bad rid is refused in the same words as in other commands.
    Invocation arguments;
    arguments.command = "close";
    arguments.arguments = call.body;
    auto rid = read_resource_id(arguments, "rid");
    if (!rid) {
        respond({false, Json(rid.error())});
        return;
    }
    // The sender's webview label goes along with the number, so the lookup is made for the calling
    // view and not by number alone.
    if (!app.resources().close(sender.webview_label, rid.value())) {
        respond({false, Json(update::invalid_rid_text(rid.value()))});
        return;
    }
    respond({true, nullptr});
}

} // namespace

void dispatch(App& app, const ServiceTable& services, bridge::Call call, const bridge::Sender& sender,
              const bridge::Admitted& admitted, bridge::Responder respond, bridge::ChannelSender channel) {
    // Tested before the table is consulted: a service registered as "resources" would not receive
    // "close", but would still receive its other commands.
    if (admitted.area == "resources" && admitted.command == "close") {
        close_resource(app, call, sender, respond);
        return;
    }
    const Service* service = services.find(admitted.area);
    if (!service) {
        respond({false, Json("plugin " + admitted.area + " not found")});
        return;
    }
    const CommandHandler* handler = nullptr;
    for (const auto& [name, command] : service->commands)
        if (name == admitted.command)
            handler = &command;
    if (!handler) {
        respond({false, Json("Command " + admitted.command + " not found")});
        return;
    }

    // A command may answer from any thread; only its first answer counts.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Both callbacks below hold this one responder through the shared pointer, which keeps it
    // alive for as long as either of them is kept.
    auto shared_respond = std::make_shared<bridge::Responder>(std::move(respond));
    Invocation invocation;
    invocation.key = std::move(call.key);
    invocation.command = admitted.command;
    invocation.arguments = std::move(call.body);
    invocation.window_label = sender.window_label;
    invocation.webview_label = sender.webview_label;
    invocation.resolve = [answered, shared_respond](config::Json value) {
        // exchange returns the old value and sets the flag in one atomic step, so of two threads
        // answering together just one sees false and sends.
        if (!answered->exchange(true))
            (*shared_respond)({true, std::move(value)});
    };
    invocation.reject = [answered, shared_respond](std::string message) {
        if (!answered->exchange(true))
            (*shared_respond)({false, Json(std::move(message))});
    };
    invocation.send_channel = std::move(channel);
    try {
        (*handler)(app, std::move(invocation));
    } catch (const std::exception& error) {
        // A handler may throw after it has answered. If it resolved first, exchange returns true
        // here and the exception's text is dropped; otherwise the text becomes the rejection.
        if (!answered->exchange(true))
            (*shared_respond)({false, Json(std::string(error.what()))});
    }
}

void run_call(bridge::Bridge& bridge, App& app, const ServiceTable& services, bridge::Call call,
              const bridge::Sender& sender, const bridge::CallOrigin& origin, bridge::Responder respond,
              bridge::ChannelSender channel) {
    bridge::Verdict verdict = bridge::admit_call(bridge, call, sender, origin);
    if (auto* answer = std::get_if<Answer>(&verdict)) {
        respond(std::move(*answer));
        return;
    }
    dispatch(app, services, std::move(call), sender, std::get<bridge::Admitted>(verdict), std::move(respond),
             std::move(channel));
}

} // namespace nrv::host
