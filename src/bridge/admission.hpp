#pragma once
// The native side of the bridge: a call is checked (invoke key, page origin,
// access list) and either answered at once or handed on for the service of
// its area, which the host runs. Independent of the toolkit; the transport
// only carries calls in and answers out.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/message.hpp"
#include "config/authority.hpp"
#include "config/url_pattern.hpp"

namespace nrv::bridge {

struct Sender {
    std::string window_label;
    std::string webview_label;
};

struct Answer {
    bool success = false;
    Json value; // the success value, or the failure value (a text for refusals)
};
using Responder = std::function<void(Answer)>;
// Delivers one message of a channel; the transport numbers them.
using ChannelSender = std::function<void(std::uint32_t channel_id, Json message)>;

// Where a call comes from, read once from its page address.
struct CallOrigin {
    bool local = false;
    std::optional<config::UrlParts> page; // nothing for an address that does not parse
};

// Channel messages too large for their answer script, until the page fetches them.
struct ParkedMessages {
    std::mutex lock;
    std::map<std::string, Json> messages;
};

struct Bridge {
    std::string invoke_key;
    const config::RuntimeAuthority* authority = nullptr;
    std::mutex authority_lock;
    ParkedMessages parked;
    // Where the line about a dropped call goes.
    std::function<void(const std::string&)> error_line;
};

// Local: exactly the local origin's scheme and host. Everything else,
// http and https included whatever their host, is remote.
CallOrigin classify(std::string_view page_url);

// True for a page the access list knows: the local origin, or an address
// that a remote entry's pattern admits. Only such pages get the bridge.
bool page_known(const config::RuntimeAuthority& authority, const CallOrigin& origin);

// The match patterns of the pages the bridge's scripts go into, in the web
// view's own form ("scheme://host/*"): the local origin and the hosts of the
// access list's remote patterns.
std::vector<std::string> script_allow_list(const config::RuntimeAuthority& authority);

// The key's admitting grant entries in stored order, or nothing.
std::optional<std::vector<config::GrantEntry>> resolve_grant(const config::RuntimeAuthority& authority,
                                                             std::string_view key, std::string_view window_label,
                                                             std::string_view webview_label, const CallOrigin& origin);

// Writes one line about a call dropped unanswered (to the error stream unless
// the bridge names another place).
void report_dropped(const Bridge& bridge, const std::string& line);

// The invoke key check, before anything else looks at the call; a wrong key
// is reported with the received value only.
bool invoke_key_accepted(const Bridge& bridge, const Call& call);

// A call for the service of its area, with the grant entries that admit it.
struct Admitted {
    std::string area;
    std::string command;
    std::vector<config::GrantEntry> grants;
};

// What admission makes of a call whose invoke key was accepted, from the page
// it came from: its answer now (a refusal, a key without a command, a fetched
// channel message), or the service's to give. Runs on the main thread.
using Verdict = std::variant<Answer, Admitted>;
Verdict admit_call(Bridge& bridge, const Call& call, const Sender& sender, const CallOrigin& origin);

// What the page's channel callback receives for message number index: the
// message itself, or a ticket to fetch it when it is too large.
Json channel_delivery(ParkedMessages& parked, std::uint32_t index, Json message, std::size_t inline_limit);

} // namespace nrv::bridge
