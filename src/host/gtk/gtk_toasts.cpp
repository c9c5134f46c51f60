#include "host/gtk/gtk_toasts.hpp"

#include <libnotify/notify.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace nrv::host::gtk {
namespace {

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

void show_toast(Toast toast) {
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
}

} // namespace nrv::host::gtk
