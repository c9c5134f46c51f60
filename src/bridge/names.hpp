#pragma once
// Names that the page side of the bridge and the web client share. The web
// client must use bridge_global to find the bridge object.
#include <string_view>

namespace nrv::bridge {

// The bridge object on every page's window: invoke, transformCallback,
// unregisterCallback, runCallback, metadata, Channel.
inline constexpr std::string_view bridge_global = "__NORVALIS_BRIDGE__";
// Read-only flag, true on every page the shell shows.
inline constexpr std::string_view shell_flag = "__NORVALIS_SHELL__";
// The web view's native message channel that carries calls. It exists only
// in a script world of its own, where page scripts and frames cannot reach
// it; that world's script adds the page load's invoke key to each call.
inline constexpr std::string_view message_handler = "norvalisBridge";
inline constexpr std::string_view script_world = "norvalis-bridge";
// DOM events between the page's bridge object and that world: a call's text
// ("errorId:json") goes out, a transport failure ("[errorId, text]") comes back.
inline constexpr std::string_view call_event = "norvalis-bridge-call";
inline constexpr std::string_view failure_event = "norvalis-bridge-failure";
// Either script may run first: each announces itself, and the bridge object
// holds its calls until the world has said it listens.
inline constexpr std::string_view hello_event = "norvalis-bridge-hello";
inline constexpr std::string_view ready_event = "norvalis-bridge-ready";
// Fetches a channel message that was too large to travel in its script.
inline constexpr std::string_view channel_fetch_key = "plugin:__channel|fetch";
// A channel travels inside arguments as this prefix and its callback id.
inline constexpr std::string_view channel_prefix = "__CHANNEL__:";
// Channel messages larger than this (serialised) are parked for fetching.
inline constexpr std::size_t channel_inline_limit = std::size_t{64} * 1024;

} // namespace nrv::bridge
