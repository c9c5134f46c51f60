#include "host/gtk/gtk_toasts.hpp"

#include <libnotify/notify.h>

#include <memory>
#include <thread>

#include "host/toasts.hpp"

// libnotify declares no holder of its own.
G_DEFINE_AUTOPTR_CLEANUP_FUNC(NotifyNotification, g_object_unref)

namespace nrv::host::gtk {
namespace {

struct StringListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_free); }
};

// Asked for each toast: the server may have been replaced since the last.
bool server_takes_body_markup() {
    const std::unique_ptr<GList, StringListFree> capabilities(notify_get_server_caps());
    return g_list_find_custom(capabilities.get(), "body-markup", reinterpret_cast<GCompareFunc>(g_strcmp0)) != nullptr;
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
            g_autoptr(NotifyNotification) note = notify_notification_new(
                toast.title.c_str(), body.c_str(), toast.icon.empty() ? nullptr : toast.icon.c_str());
            // No caller waits for the outcome: the call has already answered.
            notify_notification_show(note, nullptr);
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
