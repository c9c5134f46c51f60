/*
 * Asks the endpoints in turn for a release manifest and turns the first usable one into a
 * PendingUpdate, or into nothing when that release is no update. check_for_update fills in each
 * endpoint's placeholders, fetches and parses the answer, compares versions and then picks the
 * package entry by platform key. One deadline is shared by all the endpoints, so a slow one leaves
 * less time for those after it.
 */
#include "update/check.hpp"

namespace nrv::update {
namespace {

// The search resumes after the inserted text, so a value that contains the placeholder itself is
// not expanded again and the loop ends. `from` must not be empty, or every position would match.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string keys_text(const std::vector<std::string>& keys) {
    std::string text = "[";
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += (i ? ", \"" : "\"") + keys[i] + "\"";
    return text + "]";
}

} // namespace

// The order is the preference: check_for_update stops at the first key the manifest has, so the
// installer's own package wins over the general one.
std::vector<std::string> platform_keys(const BuildTarget& target) {
    std::vector<std::string> keys;
    if (target.installer)
        keys.push_back(target.os + "-" + target.arch + "-" + *target.installer);
    keys.push_back(target.os + "-" + target.arch);
    return keys;
}

// With version 1.2.0 and no call target, "/{{target}}/{{arch}}/{{current_version}}" becomes
// "/windows/x86_64/1.2.0" for the default build: {{target}} is then the os alone, not a platform
// key.
std::string fill_endpoint(std::string endpoint, const SemVer& current, const BuildTarget& target,
                          const std::optional<std::string>& call_target) {
    const std::pair<const char*, std::string> values[] = {
        {"current_version", current.to_string()},
        {"target", call_target.value_or(target.os)},
        {"arch", target.arch},
        {"bundle_type", target.installer.value_or("unknown")},
    };
    for (const auto& [name, value] : values) {
        replace_all(endpoint, std::string("{{") + name + "}}", value);
        replace_all(endpoint, std::string("%7B%7B") + name + "%7D%7D", value);
    }
    return endpoint;
}

Result<std::optional<PendingUpdate>> check_for_update(HttpClient& client, const CheckEnvironment& environment,
                                                      const CheckOptions& options) {
    using Answer = std::optional<PendingUpdate>;
    if (environment.endpoints.empty())
        return make_error("Updater does not have any endpoints set.");
    if (!environment.program_path_known)
        return make_error("Failed to determine updater package extract path.");
    for (const auto& [name, value] : options.headers)
        if (auto valid = validate_header(name, value); !valid)
            return make_error(valid.error());

    Headers request_headers = options.headers;
    if (!find_header(request_headers, "Accept"))
        request_headers.emplace_back("Accept", "application/json");

    // The last failure is what the caller sees if no endpoint delivers. A status outside 2xx does
    // not set it, so with only such answers the general message after the loop is returned.
    std::optional<std::string> failure;
    std::optional<std::pair<Release, Json>> found;
    const auto end = std::chrono::steady_clock::now() + environment.deadline;
    for (const auto& endpoint : environment.endpoints) {
        // Rounded up: a floored limit let the last request stop a fraction of a millisecond short of the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds(0)) {
            failure = "error sending request for url (" + endpoint + "): the check ran out of its " +
                      std::to_string(environment.deadline.count()) + " ms";
            break;
        }
        HttpRequest request{fill_endpoint(endpoint, environment.current_version, environment.target, options.target),
                            request_headers, request_time_limit(options.timeout, left), options.proxy};
        auto response = fetch(client, request, max_manifest_bytes);
        if (!response) {
            failure = response.error();
            continue;
        }
        int status = response.value().status;
        // 204 means no update and ends the check at once, without asking the remaining endpoints.
        if (status == 204)
            return Answer{};
        if (status < 200 || status > 299)
            continue;
        auto body = parse_json_body(response.value().body);
        // A body that fails to parse ends the whole check, whereas one that parses but is no valid
        // manifest lets the next endpoint try.
        if (!body)
            return make_error(body.error());
        auto release = read_manifest(body.value());
        if (!release) {
            failure = release.error();
            continue;
        }
        // Forget what earlier endpoints failed with, or the test after the loop would turn this
        // success into an error.
        failure.reset();
        found.emplace(std::move(release).value(), std::move(body.value().json));
        break;
    }
    if (failure)
        return make_error(*failure);
    if (!found)
        return make_error("Could not fetch a valid release JSON from the remote");

    const Release& release = found->first;
    auto order = compare_semver(release.version, environment.current_version);
    // From 1.3.0, an offered 1.2.0 compares below zero and counts only with allow_downgrades; an
    // equal version is no update either way.
    bool update = options.allow_downgrades ? order != 0 : order > 0;
    if (!update)
        return Answer{};

    const PlatformEntry* entry = nullptr;
    // A target named by the caller is looked up as it stands, with no fallback key.
    if (options.target) {
        entry = release.entry(*options.target);
        if (!entry)
            return make_error("the platform `" + *options.target +
                              "` was not found in the response `platforms` object");
    } else {
        auto keys = platform_keys(environment.target);
        for (const auto& key : keys)
            if ((entry = release.entry(key)))
                break;
        if (!entry)
            return make_error("None of the fallback platforms `" + keys_text(keys) +
                              "` were found in the response `platforms` object");
    }

    // The caller's own headers are passed on, not request_headers, so that the download can add an
    // Accept of its own.
    PendingUpdate pending{
        environment.current_version,
        release.version,
        release.pub_date,
        release.notes,
        entry->url,
        entry->signature,
        std::move(found->second),
        options.headers,
        options.proxy,
        environment.product_name,
        environment.arguments,
    };
    return Answer{std::move(pending)};
}

Json update_metadata(std::uint32_t rid, const PendingUpdate& update) {
    Json metadata = Json::object();
    metadata["rid"] = rid;
    metadata["currentVersion"] = update.current_version.to_string();
    metadata["version"] = update.version.to_string();
    // A missing date or body still gets its member, as null.
    metadata["date"] = update.date ? Json(*update.date) : Json(nullptr);
    metadata["body"] = update.body ? Json(*update.body) : Json(nullptr);
    metadata["rawJson"] = update.raw_json;
    return metadata;
}

} // namespace nrv::update
