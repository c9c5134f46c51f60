#pragma once
// Desktop toasts of the GTK host over the freedesktop notification interface.
#include "host/host.hpp"

namespace nrv::host::gtk {

// Queues the toast for a worker thread of its own, so that it never blocks.
void show_toast(Toast toast);

} // namespace nrv::host::gtk
