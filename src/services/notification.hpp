#pragma once
// The desktop notification service over the freedesktop notification
// interface. Toasts are shown on a worker so that a call answers at once.
#include <functional>
#include <string>

#include "host/host.hpp"

namespace nrv::services {

struct Toast {
    std::string title;
    std::string body;
    std::string icon;
};
// Queues one toast; must not block the caller.
using ShowToast = std::function<void(Toast)>;

bridge::Service notification_service_with(ShowToast show);
// Shows toasts with libnotify on a worker thread of its own.
ShowToast desktop_toasts();

} // namespace nrv::services
