#include "services/services.hpp"

#include <cstdint>

#include "host/arguments.hpp"

namespace nrv::services {

namespace {

constexpr int max_exit_code = 255;

} // namespace

host::Service process_service() {
    host::Service service{"process", nullptr, nullptr, {}};
    service.commands = {
        {"exit",
         [](host::App& app, host::Invocation call) {
             const auto& arguments = call.arguments;
             int code = 0;
             if (arguments.is_object() && arguments.contains("code") && !arguments["code"].is_null()) {
                 // The system keeps the low eight bits of an exit code: any
                 // other number would end the process with a code not asked for.
                 const auto& value = arguments["code"];
                 const bool in_range = value.is_number_unsigned()  ? value.get<std::uint64_t>() <= max_exit_code
                                       : value.is_number_integer() ? value.get<std::int64_t>() >= 0 &&
                                                                         value.get<std::int64_t>() <= max_exit_code
                                                                   : false;
                 if (!in_range) {
                     call.reject(host::invalid_argument("exit", "code", "expected an exit code from 0 to 255").message);
                     return;
                 }
                 code = value.get<int>();
             }
             app.request_exit(code);
         }},
        // The host releases every service (the single-instance guard among
        // them) before it starts the new process.
        {"restart", [](host::App& app, host::Invocation) { app.request_restart(); }},
    };
    return service;
}

} // namespace nrv::services
