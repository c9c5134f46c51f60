// Feeds one input to the message parser, the key split, the URL parser and
// patterns, the globs and the whole admission, and checks that no page other
// than the local origin or the web domain's https pages reaches a command.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/admission.hpp"
#include "bridge/names.hpp"
#include "host/dispatch.hpp"
#include "host/testing/fake_host.hpp"
#include "config/access_list_build.hpp"
#include "config/deployment_settings.hpp"

namespace {

using namespace nrv;
using host::testing::FakeHost;

// Set by either service's command and cleared before each call, so after the run it tells whether
// this very input reached a command.
bool ran_command = false;

// Authority, services and bridge for all inputs. The bridge points at the authority beside it, so
// the two must live equally long.
struct Fixture {
    config::RuntimeAuthority authority = config::build_runtime_authority();
    std::vector<host::Service> services;
    std::unique_ptr<host::ServiceTable> table;
    bridge::Bridge bridge;
    FakeHost app;

    Fixture() {
        host::Service notification{"notification", nullptr, nullptr, {}};
        notification.commands = {{"notify", [](host::App&, host::Invocation call) {
                                      ran_command = true;
                                      call.resolve(nullptr);
                                  }}};
        services.push_back(std::move(notification));
        host::Service updater{"updater", nullptr, nullptr, {}};
        updater.commands = {{"check", [](host::App&, host::Invocation call) {
                                 ran_command = true;
                                 // Sends on a channel before refusing, so a call that gets here
                                 // takes the channel path and the failure path, while the other
                                 // command takes the success path.
                                 call.send_channel(1, call.arguments);
                                 call.reject("x");
                             }}};
        services.push_back(std::move(updater));
        bridge.invoke_key = "0123456789abcdefghij";
        bridge.authority = &authority;
        bridge.error_line = [](const std::string&) {};
        table = std::make_unique<host::ServiceTable>(services);
    }
};

// The expectation that the last check holds admission to. It compares the host name directly
// instead of asking the access list's patterns, so a pattern that admits too much shows up as a
// difference.
bool admitted_page(std::string_view url) {
    if (bridge::classify(url).local)
        return true;
    auto parts = config::parse_page_url(url);
    if (!parts || parts->protocol != "https" || !parts->port.empty())
        return false;
    const std::string domain = NORVALIS_DEPLOYMENT_WEB_DOMAIN;
    const std::string& host = parts->hostname;
    // For a domain d.test, a.d.test passes, axd.test fails for want of the dot, and .d.test is too
    // short. The size test comes first because the subtraction after it would otherwise wrap below
    // zero.
    return host == domain || (host.size() > domain.size() + 1 &&
                              host.compare(host.size() - domain.size() - 1, std::string::npos, "." + domain) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept, so what one input changes in the bridge is still there
    // for the next.
    static Fixture fixture;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // The input as a page address and as a pattern or glob.
    auto url = config::parse_page_url(input);
    for (const auto& [key, entries] : fixture.authority.granted) {
        for (const auto& entry : entries)
            if (const auto* remote = std::get_if<config::RemoteContext>(&entry.context); remote && url)
                (void)config::matches(remote->pattern, *url);
        // Only the first key's entries are tried, which keeps the work per input small.
        break;
    }
    if (auto pattern = config::compile_url_pattern(input)) {
        (void)config::matches(*pattern, "https://norvalis.ru/a?b#c");
        (void)config::matches(*pattern, input);
    }
    if (auto glob = config::compile_glob(input))
        (void)config::matches(*glob, "main");
    (void)config::wildcard_match(input, input);

    // The input as a message; a line break splits off a page address.
    const std::size_t cut = input.find('\n');
    // Without a line break cut is npos, and substr then takes the whole input.
    const std::string_view message = input.substr(0, cut);
    const std::string page =
        cut == std::string_view::npos ? std::string("norvalis://hub.localhost/") : std::string(input.substr(cut + 1));
    auto parsed = bridge::parse_message(message);
    if (!parsed)
        return 0;
    // A JSON text holds no raw NUL: a message with one was read only in part.
    if (message.find('\0') != std::string_view::npos)
        std::abort();
    bridge::Call call = std::move(parsed.value());
    (void)bridge::split_key(call.key);
    (void)bridge::channels_in(call.body);
    call.page_url = page;
    // An input can hardly hit the whole key by chance. One starting with K is given the right key,
    // so inputs reach both sides of the key check.
    if (!call.invoke_key.empty() && call.invoke_key[0] == 'K')
        call.invoke_key = fixture.bridge.invoke_key;
    int answers = 0;
    ran_command = false;
    if (bridge::invoke_key_accepted(fixture.bridge, call)) {
        const bridge::CallOrigin origin = bridge::classify(page);
        // The call is moved away here; the checks below use page, which call.page_url only copied.
        host::run_call(
            fixture.bridge, fixture.app, *fixture.table, std::move(call), {"main", "main"}, origin,
            [&answers](bridge::Answer) { ++answers; }, [](std::uint32_t, bridge::Json) {});
    }
    // No answer is allowed, since a call with a wrong key is never run; a second answer is not.
    if (answers > 1)
        std::abort();
    // Checked in one direction only: an admitted page whose call is refused is no failure.
    if (ran_command && !admitted_page(page))
        std::abort();
    return 0;
}
