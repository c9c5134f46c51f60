/*
 * Handlers that leave every event without effect; the tray setup reports success.
 */
#include "lib/handlers.hpp"

namespace nrv::shell {

Result<void> setup_tray(host::App&) { return {}; }

void on_window_event(host::Window&, const host::WindowEvent&) {}

void on_second_instance(host::App&, std::vector<std::string>, std::string) {}

} // namespace nrv::shell
