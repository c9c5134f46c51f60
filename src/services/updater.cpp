#include "services/updater.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <malloc.h>

#include "host/arguments.hpp"
#include "config/deployment_settings.hpp"
#include "core/own_executable.hpp"
#include "core/program_arguments.hpp"
#include "services/services.hpp"
#include "update/download.hpp"
#include "update/install.hpp"
#include "update/minisign.hpp"
#include "update/resources.hpp"
#include "update/trust_store.hpp"
#include "update/worker.hpp"

#ifndef NORVALIS_DEPLOYMENT_UPDATE_MAX_PACKAGE_BYTES
#define NORVALIS_DEPLOYMENT_UPDATE_MAX_PACKAGE_BYTES 536870912
#endif

namespace nrv::services {
namespace {

using update::Json;

struct Settings {
    std::vector<std::string> endpoints;
    std::string pubkey;
    update::InstallMode mode = update::InstallMode::Passive;
    std::vector<std::string> installer_arguments;
};

struct State {
    UpdaterDeps deps;
    Settings settings;
    SemVer current_version;
    std::string product_name;
    std::vector<std::string> arguments;
    update::DownloadTurns downloads;
};

using Page = update::ResourceTables::Page;

// A web view's latest update and package are kept under these slots of its
// table: a newer check replaces both, a newer download the package, so that
// a page that checks and downloads again and again holds one of each.
constexpr std::string_view update_slot = "updater.update";
constexpr std::string_view package_slot = "updater.package";

// The answer of a call whose page was replaced while it ran; that page is
// gone, and what it found is not put into the next page's table.
const std::string page_gone_text = "The page that asked for this has been replaced.";

using Bytes = std::vector<std::uint8_t>;

// The scheme of a configured endpoint, read without the URL library: the
// updater loads that on its first check, not at start-up. A scheme is a
// letter, then letters, digits, "+", "-" or ".", up to the first colon.
Result<std::string> endpoint_scheme(const std::string& text) {
    const auto colon = text.find(':');
    const auto is_scheme_char = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    };
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])) ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), is_scheme_char))
        return make_error("invalid URL `" + text + "`: Bad scheme");
    std::string scheme = text.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

Result<Settings> read_settings(const config::Configuration& configuration) {
    Settings settings;
    auto found = configuration.plugins.find("updater");
    if (found == configuration.plugins.end())
        return settings;
    const Json& json = found->second;
    if (!json.is_object())
        return make_error("invalid type for the updater settings, expected a map");
    if (auto endpoints = json.find("endpoints"); endpoints != json.end() && !endpoints->is_null()) {
        if (!endpoints->is_array())
            return make_error("invalid type for `endpoints`, expected a sequence");
        for (const auto& endpoint : *endpoints) {
            if (!endpoint.is_string())
                return make_error("invalid type for an endpoint, expected a string");
            settings.endpoints.push_back(endpoint.get<std::string>());
        }
    }
    if (auto pubkey = json.find("pubkey"); pubkey != json.end() && pubkey->is_string())
        settings.pubkey = pubkey->get<std::string>();
    if (auto windows = json.find("windows"); windows != json.end() && windows->is_object()) {
        std::optional<std::string> mode;
        if (auto value = windows->find("installMode"); value != windows->end() && value->is_string())
            mode = value->get<std::string>();
        auto parsed = update::parse_install_mode(mode);
        if (!parsed)
            return make_error(parsed.error());
        settings.mode = parsed.value();
        if (auto args = windows->find("installerArgs"); args != windows->end() && args->is_array())
            for (const auto& arg : *args)
                if (arg.is_string())
                    settings.installer_arguments.push_back(arg.get<std::string>());
    }
    for (const auto& endpoint : settings.endpoints) {
        auto scheme = endpoint_scheme(endpoint);
        if (!scheme)
            return make_error(scheme.error());
        if (scheme.value() != "https")
            return make_error("The configured updater endpoint must use a secure protocol like `https`.");
    }
    return settings;
}

using host::invalid_argument;

Result<std::optional<update::Headers>> read_headers(const host::Invocation& call) {
    const Json* value = host::find_argument(call, "headers");
    if (!value)
        return std::optional<update::Headers>{};
    update::Headers headers;
    bool ok = value->is_array();
    for (const auto& pair : ok ? *value : Json::array()) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            ok = false;
            break;
        }
        headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
    if (!ok)
        return invalid_argument(call.command, "headers", "expected a list of [name, value] text pairs");
    return std::optional<update::Headers>{std::move(headers)};
}

Result<std::optional<std::chrono::milliseconds>> read_timeout(const host::Invocation& call) {
    const Json* value = host::find_argument(call, "timeout");
    if (!value)
        return std::optional<std::chrono::milliseconds>{};
    if (!value->is_number_unsigned() && !(value->is_number_integer() && value->get<std::int64_t>() >= 0))
        return invalid_argument(call.command, "timeout", "expected a number of milliseconds");
    return std::optional<std::chrono::milliseconds>{std::chrono::milliseconds(value->get<std::uint64_t>())};
}

struct Held {
    std::uint32_t rid = 0;
    std::shared_ptr<const update::PendingUpdate> update;
};

// The pending update that a check left under the rid named, or the refusal.
Result<Held> pending_update(host::App& app, const Page& page, const host::Invocation& call, const char* name) {
    auto rid = host::read_resource_id(call, name);
    if (!rid)
        return make_error(rid.error());
    auto pending = app.resources().get<update::PendingUpdate>(page, rid.value());
    if (!pending)
        return make_error(update::invalid_rid_text(rid.value()));
    return Held{rid.value(), std::move(pending)};
}

// Downloads and verifies the pending update's package, once the web view's
// download under way (if any) has stopped and let go of its bytes.
Result<Bytes> fetch_verified(State& state, host::App& app, const Page& page, const host::Invocation& call,
                             const update::PendingUpdate& update, std::unique_ptr<update::DownloadTurns::Turn>& turn) {
    auto headers = read_headers(call);
    if (!headers)
        return make_error(headers.error());
    auto timeout = read_timeout(call);
    if (!timeout)
        return make_error(timeout.error());
    auto channel = host::read_channel(call, "onEvent");
    if (!channel)
        return make_error(channel.error());
    auto emit = [&call, id = channel.value()](Json message) {
        if (!call.send_channel)
            return;
        try {
            call.send_channel(id, std::move(message));
        } catch (...) {
            // A message that cannot be delivered is dropped.
        }
    };
    turn = state.downloads.take(call.webview_label);
    if (!turn)
        return make_error(update::replaced_download_text);
    // The package an earlier download left goes now, not once this one ends.
    app.resources().let_go(page, package_slot);
    auto client = state.deps.make_client();
    update::DownloadOptions options{headers.value(), timeout.value(), state.deps.max_package_bytes,
                                    state.deps.download_deadline, [&turn] { return turn->replaced(); }};
    auto bytes = update::download_package(*client, update, options, emit);
    if (!bytes)
        return make_error(bytes.error());
    if (auto verified = update::verify_package(state.settings.pubkey, update.signature, bytes.value()); !verified)
        return make_error(verified.error());
    if (turn->replaced())
        return make_error(update::replaced_download_text);
    return std::move(bytes).value();
}

// Puts the installer in place, then clean-up, launch and exit 0. Returns
// only on failure.
Error install(State& state, host::App& app, const update::PendingUpdate& update, const Bytes& bytes) {
    update::InstallRequest request{update.product_name,
                                   update.version.to_string(),
                                   state.settings.mode,
                                   state.settings.installer_arguments,
                                   update.arguments,
                                   state.deps.temp_root(),
                                   state.deps.environment("SYSTEMROOT")};
    auto launch = update::prepare_installer(bytes, request);
    if (!launch)
        return make_error(launch.error());
    app.exit_after_cleanup(0,
                           [&state, launch = launch.value()] { state.deps.open(launch.program, launch.parameters()); });
    return make_error("the installer could not be started"); // a host whose exit returned
}

void check(State& state, host::App& app, const Page& page, host::Invocation call) {
    update::CheckOptions options;
    auto headers = read_headers(call);
    auto timeout = read_timeout(call);
    auto proxy = host::read_text(call, "proxy");
    auto target = host::read_text(call, "target");
    for (const std::string* failure : {headers ? nullptr : &headers.error(), timeout ? nullptr : &timeout.error(),
                                       proxy ? nullptr : &proxy.error(), target ? nullptr : &target.error()})
        if (failure)
            return call.reject(*failure);
    options.headers = headers.value().value_or(update::Headers{});
    options.timeout = timeout.value();
    options.proxy = proxy.value();
    options.target = target.value();
    if (const Json* downgrades = host::find_argument(call, "allowDowngrades")) {
        if (!downgrades->is_boolean())
            return call.reject(invalid_argument(call.command, "allowDowngrades", "expected a boolean").message);
        options.allow_downgrades = downgrades->get<bool>();
    }
    update::CheckEnvironment environment{state.settings.endpoints, state.current_version,
                                         state.deps.target,        state.product_name,
                                         state.arguments,          state.deps.current_exe().has_value(),
                                         state.deps.check_deadline};
    auto client = state.deps.make_client();
    auto found = update::check_for_update(*client, environment, options);
    if (!found)
        return call.reject(found.error());
    if (!found.value())
        return call.resolve(nullptr);
    auto pending = std::make_shared<const update::PendingUpdate>(std::move(*found.value()));
    auto rid = app.resources().keep(page, update_slot, pending, {package_slot});
    if (!rid)
        return call.reject(page_gone_text);
    call.resolve(update::update_metadata(*rid, *pending));
}

void download_and_install(State& state, host::App& app, const Page& page, host::Invocation call) {
    auto pending = pending_update(app, page, call, "rid");
    if (!pending)
        return call.reject(pending.error());
    std::unique_ptr<update::DownloadTurns::Turn> turn;
    auto bytes = fetch_verified(state, app, page, call, *pending.value().update, turn);
    if (!bytes)
        return call.reject(bytes.error());
    // An install takes the update out of the table, whatever comes of it.
    app.resources().close(page, pending.value().rid);
    call.reject(install(state, app, *pending.value().update, bytes.value()).message);
}

void download(State& state, host::App& app, const Page& page, host::Invocation call) {
    auto pending = pending_update(app, page, call, "rid");
    if (!pending)
        return call.reject(pending.error());
    std::unique_ptr<update::DownloadTurns::Turn> turn;
    auto bytes = fetch_verified(state, app, page, call, *pending.value().update, turn);
    if (!bytes)
        return call.reject(bytes.error());
    auto stored = std::make_shared<const Bytes>(std::move(bytes).value());
    auto rid = app.resources().keep(page, package_slot, std::move(stored));
    if (!rid)
        return call.reject(page_gone_text);
    call.resolve(*rid);
}

void install_command(State& state, host::App& app, const Page& page, host::Invocation call) {
    auto update_rid = host::read_resource_id(call, "updateRid");
    if (!update_rid)
        return call.reject(update_rid.error());
    auto bytes_rid = host::read_resource_id(call, "bytesRid");
    if (!bytes_rid)
        return call.reject(bytes_rid.error());
    auto pending = app.resources().get<update::PendingUpdate>(page, update_rid.value());
    if (!pending)
        return call.reject(update::invalid_rid_text(update_rid.value()));
    auto bytes = app.resources().get<Bytes>(page, bytes_rid.value());
    if (!bytes)
        return call.reject(update::invalid_rid_text(bytes_rid.value()));
    // An install takes the update and the package out of the table, whatever
    // comes of it; what it still needs it holds itself.
    for (std::uint32_t rid : {update_rid.value(), bytes_rid.value()})
        app.resources().close(page, rid);
    call.reject(install(state, app, *pending, *bytes).message);
}

using Command = void (*)(State&, host::App&, const Page&, host::Invocation);

// Every command answers from the worker pool, so the window never waits. The
// page is read here, as the call arrives: the one that made it.
host::CommandHandler on_worker(std::shared_ptr<State> state, Command command) {
    return [state, command](host::App& app, host::Invocation call) {
        update::run_on_worker([state, command, app = &app, page = app.resources().current(call.webview_label),
                               call = std::move(call)]() mutable { command(*state, *app, page, std::move(call)); });
    };
}

} // namespace

UpdaterDeps default_updater_deps() {
    UpdaterDeps deps;
    deps.make_client = [] { return update::make_curl_client({update::extra_ca_file()}); };
    deps.program_arguments = nrv::program_arguments;
    deps.current_exe = own_executable;
    deps.temp_root = [] {
        std::error_code error;
        auto path = std::filesystem::temp_directory_path(error);
        return error ? std::filesystem::path("/tmp") : path;
    };
    deps.environment = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    deps.open = update::shell_open;
    deps.max_package_bytes = NORVALIS_DEPLOYMENT_UPDATE_MAX_PACKAGE_BYTES;
    return deps;
}

host::Service updater_service(UpdaterDeps deps) {
    // Packages are held whole in memory on worker threads. glibc raises its
    // mmap threshold after the first large block is freed, so later packages
    // would come from the threads' arenas and stay resident after they go; a
    // fixed threshold keeps every package in its own mapping, given back on free.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    auto state = std::make_shared<State>();
    state->deps = std::move(deps);
    host::Service service;
    service.name = "updater";
    service.initialize = [state](host::App& app) -> Result<void> {
        auto settings = read_settings(app.context().configuration);
        if (!settings)
            return make_error(settings.error());
        state->settings = std::move(settings).value();
        state->current_version = app.context().package_info.version;
        state->product_name = app.context().package_info.name;
        state->arguments = state->deps.program_arguments();
        return {};
    };
    service.commands = {
        {"check", on_worker(state, check)},
        {"download_and_install", on_worker(state, download_and_install)},
        {"download", on_worker(state, download)},
        {"install", on_worker(state, install_command)},
    };
    return service;
}

host::Service updater_service() { return updater_service(default_updater_deps()); }

} // namespace nrv::services
