#include "services/notification.hpp"

#include <libnotify/notify.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "bridge/arguments.hpp"
#include "services/services.hpp"

namespace nrv::services {
namespace {

using config::Json;

// Reads {options: {title, body, icon}}; the title is required.
Result<Toast> read_toast(const Json& arguments) {
    if (!arguments.is_object() || !arguments.contains("options") || !arguments["options"].is_object())
        return bridge::invalid_argument("notify", "options", "expected an object");
    const Json& options = arguments["options"];
    auto text = [&](const char* name, std::string& out) -> Result<void> {
        if (!options.contains(name) || options[name].is_null())
            return {};
        if (!options[name].is_string())
            return bridge::invalid_argument("notify", "options", "`" + std::string(name) + "` must be a string");
        out = options[name].get<std::string>();
        return {};
    };
    Toast toast;
    if (!options.contains("title"))
        return bridge::invalid_argument("notify", "options", "missing field `title`");
    for (auto [name, field] : {std::pair{"title", &toast.title}, {"body", &toast.body}, {"icon", &toast.icon}})
        if (auto result = text(name, *field); !result)
            return make_error(result.error());
    return toast;
}

void not_supported(host::App&, bridge::Invocation call) {
    call.reject("`" + call.command + "` is not supported on this platform");
}

// One worker for the whole run, started on first use; it is never joined,
// since the process ends with std::exit while it may be waiting.
struct ToastWorker {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Toast> queue;

    void loop() {
        notify_init("Norvalis Hub");
        for (;;) {
            Toast toast;
            {
                std::unique_lock guard(lock);
                ready.wait(guard, [&] { return !queue.empty(); });
                toast = std::move(queue.front());
                queue.pop_front();
            }
            NotifyNotification* note = notify_notification_new(toast.title.c_str(), toast.body.c_str(),
                                                               toast.icon.empty() ? nullptr : toast.icon.c_str());
            // No caller waits for the outcome: the call has already answered.
            notify_notification_show(note, nullptr);
            g_object_unref(note);
        }
    }
};

} // namespace

ShowToast desktop_toasts() {
    return [](Toast toast) {
        static ToastWorker* worker = [] {
            auto* created = new ToastWorker;
            std::thread([created] { created->loop(); }).detach();
            return created;
        }();
        {
            std::lock_guard guard(worker->lock);
            worker->queue.push_back(std::move(toast));
        }
        worker->ready.notify_one();
    };
}

bridge::Service notification_service_with(ShowToast show) {
    auto notify = [show](host::App&, bridge::Invocation call) {
        auto toast = read_toast(call.arguments);
        if (!toast) {
            call.reject(toast.error());
            return;
        }
        show(std::move(toast.value()));
        call.resolve(nullptr);
    };
    auto batch = [show](host::App&, bridge::Invocation call) {
        const Json& list = call.arguments.is_object() ? call.arguments.value("notifications", Json()) : Json();
        if (!list.is_array()) {
            call.reject(bridge::invalid_argument("batch", "notifications", "expected an array").message);
            return;
        }
        std::vector<Toast> toasts;
        for (const auto& item : list) {
            auto toast = read_toast(Json{{"options", item}});
            if (!toast) {
                call.reject(toast.error());
                return;
            }
            toasts.push_back(std::move(toast.value()));
        }
        for (auto& toast : toasts)
            show(std::move(toast));
        call.resolve(nullptr);
    };
    auto answer = [](Json value) {
        return [value](host::App&, bridge::Invocation call) { call.resolve(value); };
    };
    bridge::Service service{"notification", nullptr, nullptr, {}};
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

bridge::Service notification_service() { return notification_service_with(desktop_toasts()); }

} // namespace nrv::services
