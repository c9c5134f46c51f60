#pragma once
#include <string>
#include <string_view>

namespace nrv::bridge {

// The script placed in every top-level page before its own scripts: the
// bridge object, the shell flag and the page's Notification constructor.
// The invoke key lives only inside the script's closure.
std::string page_script(std::string_view invoke_key, std::string_view window_label, std::string_view webview_label);

} // namespace nrv::bridge
