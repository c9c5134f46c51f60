#pragma once
// The bridge's transport on WebKitGTK: a script message handler with reply
// carries calls in; answers and channel messages go back as calls of the
// bridge object's runCallback, always on the main thread.
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/navigation.hpp"

namespace nrv::host::gtk {

struct BridgeTransport;

// Made once per run, before any window exists. The rules judge each page
// once, when its load commits; they outlive the transport.
BridgeTransport* make_bridge_transport(App& app, const config::RuntimeAuthority& authority,
                                       const std::vector<Service>& services, const NavigationRules& rules);

// Runs done on the main thread once no answer or channel message is still on
// its way to a page, or once limit has passed. Callable from any thread.
void after_deliveries(BridgeTransport* transport, std::chrono::milliseconds limit, std::function<void()> done);

// Gives one web view the page script and the message handler. Call before
// the view loads its first page.
void attach_bridge(BridgeTransport* transport, WebKitUserContentManager* manager, WebKitWebView* view,
                   const std::string& window_label, const std::string& webview_label);

} // namespace nrv::host::gtk
