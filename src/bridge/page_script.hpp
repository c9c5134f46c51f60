#pragma once
#include <string>
#include <string_view>

namespace nrv::bridge {

// The script placed in every access-listed top-level page before its own
// scripts: the bridge object, the shell flag and the page's Notification
// constructor. It holds no invoke key.
std::string page_script(std::string_view window_label, std::string_view webview_label);

// The script of the bridge's own world in the same pages: it takes calls
// from the bridge object, adds the invoke key and posts them to the shell.
// Calls wait until the page load's key has arrived.
std::string world_script();

// Evaluated in the bridge's world once a load has committed: hands over the
// load's invoke key.
std::string key_script(std::string_view invoke_key);

} // namespace nrv::bridge
