// The desktop notification service: the page's notification calls, with the
// toasts shown by the host. A call answers before its toast is on screen.
#include "host/arguments.hpp"
#include "services/services.hpp"

namespace nrv::services {
namespace {

using config::Json;
using host::Toast;

// Reads {options: {title, body, icon}}; the title is required.
Result<Toast> read_toast(const Json& arguments) {
    // The order matters: looking up a key that a const Json lacks is undefined, so contains comes
    // before each lookup.
    if (!arguments.is_object() || !arguments.contains("options") || !arguments["options"].is_object())
        return host::invalid_argument("notify", "options", "expected an object");
    const Json& options = arguments["options"];
    // A missing or null field leaves the target as it was, here an empty string; a value of
    // another type is an error that names the field.
    auto text = [&](const char* name, std::string& out) -> Result<void> {
        if (!options.contains(name) || options[name].is_null())
            return {};
        if (!options[name].is_string())
            return host::invalid_argument("notify", "options", "`" + std::string(name) + "` must be a string");
        out = options[name].get<std::string>();
        return {};
    };
    Toast toast;
    if (!options.contains("title"))
        return host::invalid_argument("notify", "options", "missing field `title`");
    // Each pair ties a JSON name to the address of the toast's own member, which text() fills in
    // place. The first field of a wrong type ends the reading with its error.
    for (auto [name, field] : {std::pair{"title", &toast.title}, {"body", &toast.body}, {"icon", &toast.icon}})
        if (auto result = text(name, *field); !result)
            return make_error(result.error());
    return toast;
}

// The reply takes the name from the call, so one handler can stand behind several commands.
void not_supported(host::App&, host::Invocation call) {
    call.reject("`" + call.command + "` is not supported on this platform");
}

} // namespace

// Builds the table from command names to handlers. The handlers capture no reference to anything
// local, so they stay valid after this function returns.
host::Service notification_service() {
    auto notify = [](host::App& app, host::Invocation call) {
        auto toast = read_toast(call.arguments);
        if (!toast) {
            call.reject(toast.error());
            return;
        }
        // The toast is handed over before the call is resolved, and the answer says nothing about
        // how the showing went.
        app.show_toast(std::move(toast.value()));
        call.resolve(nullptr);
    };
    auto batch = [](host::App& app, host::Invocation call) {
        // Arguments that are no object, or lack the key, become a null value, which the array
        // check below refuses. The reference keeps the temporary alive until the handler ends.
        const Json& list = call.arguments.is_object() ? call.arguments.value("notifications", Json()) : Json();
        if (!list.is_array()) {
            call.reject(host::invalid_argument("batch", "notifications", "expected an array").message);
            return;
        }
        std::vector<Toast> toasts;
        // Everything is read before anything is shown: if the third of three items is bad, the
        // call is rejected and the first two do not appear either. An empty array shows nothing
        // and still resolves.
        for (const auto& item : list) {
            // Wrapped as the arguments of a single notify call, so both commands follow the same
            // rules for a toast.
            auto toast = read_toast(Json{{"options", item}});
            if (!toast) {
                call.reject(toast.error());
                return;
            }
            toasts.push_back(std::move(toast.value()));
        }
        for (auto& toast : toasts)
            app.show_toast(std::move(toast));
        call.resolve(nullptr);
    };
    // Makes a handler that keeps its own copy of the value and resolves every call with it,
    // whatever the arguments.
    auto answer = [](Json value) { return [value](host::App&, host::Invocation call) { call.resolve(value); }; };
    host::Service service{"notification", nullptr, nullptr, {}};
    service.commands = {
        {"notify", notify},
        {"show", notify},
        {"batch", batch},
        // Desktop toasts need no permission on this system.
        {"is_permission_granted", answer(true)},
        {"request_permission", answer("granted")},
        {"permission_state", answer("granted")},
        {"check_permissions", answer(Json{{"display", "granted"}})},
        // Shown toasts are not tracked, so there is nothing pending or active.
        {"get_pending", answer(Json::array())},
        {"get_active", answer(Json::array())},
        {"cancel", answer(nullptr)},
        {"remove_active", answer(nullptr)},
        {"register_action_types", not_supported},
        {"register_listener", not_supported},
        {"list_channels", not_supported},
        {"create_channel", not_supported},
        {"delete_channel", not_supported},
    };
    return service;
}

} // namespace nrv::services
