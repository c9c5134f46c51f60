#include "host/gtk/gtk_toasts.hpp"

#include <libnotify/notify.h>

#include <thread>

#include "host/toasts.hpp"

namespace nrv::host::gtk {
namespace {

// Asked for each toast: the server may have been replaced since the last.
bool server_takes_body_markup() {
    GList* capabilities = notify_get_server_caps();
    bool markup = g_list_find_custom(capabilities, "body-markup", reinterpret_cast<GCompareFunc>(g_strcmp0));
    g_list_free_full(capabilities, g_free);
    return markup;
}

// One worker for the whole run, started on first use; it is never joined,
// since the process ends with std::exit while it may be waiting.
struct ToastWorker {
    ToastQueue queue;

    void loop() {
        notify_init("Norvalis Hub");
        for (;;) {
            Toast toast = queue.pop();
            const std::string body = toast_body(toast.body, server_takes_body_markup());
            NotifyNotification* note = notify_notification_new(toast.title.c_str(), body.c_str(),
                                                               toast.icon.empty() ? nullptr : toast.icon.c_str());
            // No caller waits for the outcome: the call has already answered.
            notify_notification_show(note, nullptr);
            g_object_unref(note);
        }
    }
};

} // namespace

void show_toast(Toast toast) {
    static ToastWorker* worker = [] {
        auto* created = new ToastWorker;
        std::thread([created] { created->loop(); }).detach();
        return created;
    }();
    worker->queue.push(std::move(toast));
}

} // namespace nrv::host::gtk
