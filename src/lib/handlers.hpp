#pragma once
// The shell's own handlers, called by the host on the main thread.
#include <string>
#include <vector>

#include "host/host.hpp"

namespace nrv::shell {

Result<void> setup_tray(host::App& app);
void on_window_event(host::Window& window, const host::WindowEvent& event);
void on_second_instance(host::App& app, std::vector<std::string> arguments, std::string working_directory);

} // namespace nrv::shell
