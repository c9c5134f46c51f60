/*
 * Looks up a command's arguments by name and turns them into typed values or an error of one
 * uniform shape. The readers all go through find_argument, so a missing key, a JSON null and
 * arguments that are not an object look alike to them. read_text takes that as an empty optional,
 * while the resource id and channel readers refuse it.
 */
#include "host/arguments.hpp"

#include "bridge/message.hpp"

namespace nrv::host {

Error invalid_argument(std::string_view command, std::string_view name, std::string_view reason) {
    return make_error("invalid args `" + std::string(name) + "` for command `" + std::string(command) +
                      "`: " + std::string(reason));
}

const config::Json* find_argument(const Invocation& call, std::string_view name) {
    if (!call.arguments.is_object())
        return nullptr;
    auto found = call.arguments.find(name);
    // The pointer leads into call.arguments, so it holds only while that invocation lives and its
    // arguments stay unchanged.
    return found == call.arguments.end() || found->is_null() ? nullptr : &*found;
}

Result<std::optional<std::string>> read_text(const Invocation& call, std::string_view name) {
    const config::Json* value = find_argument(call, name);
    if (!value)
        return std::optional<std::string>{};
    if (!value->is_string())
        return invalid_argument(call.command, name, "expected a string");
    return std::optional<std::string>{value->get<std::string>()};
}

namespace {

Error missing(const Invocation& call, std::string_view name) {
    return invalid_argument(call.command, name,
                            "command " + call.command + " missing required key " + std::string(name));
}

} // namespace

Result<std::uint32_t> read_resource_id(const Invocation& call, std::string_view name) {
    const config::Json* value = find_argument(call, name);
    if (!value)
        return missing(call, name);
    // The sign is tested before the unsigned read, which would turn -1 into a huge number. A float
    // such as 7.0 is refused too; 4294967295 is the largest id accepted.
    const bool whole = value->is_number_unsigned() || (value->is_number_integer() && value->get<std::int64_t>() >= 0);
    if (!whole || value->get<std::uint64_t>() > UINT32_MAX)
        return invalid_argument(call.command, name, "expected a resource id");
    return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

Result<std::uint32_t> read_channel(const Invocation& call, std::string_view name) {
    const config::Json* value = find_argument(call, name);
    if (!value)
        return missing(call, name);
    auto id = bridge::channel_id(*value);
    if (!id)
        return invalid_argument(call.command, name, "invalid channel value");
    return *id;
}

} // namespace nrv::host
