#include "services/services.hpp"

#include <limits>

#include "host/arguments.hpp"

namespace nrv::services {

host::Service process_service() {
    host::Service service{"process", nullptr, nullptr, {}};
    service.commands = {
        {"exit",
         [](host::App& app, host::Invocation call) {
             const auto& arguments = call.arguments;
             int code = 0;
             if (arguments.is_object() && arguments.contains("code") && !arguments["code"].is_null()) {
                 const auto& value = arguments["code"];
                 if (!value.is_number_integer() || value.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                     value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
                     call.reject(host::invalid_argument("exit", "code", "expected a 32-bit integer").message);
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
