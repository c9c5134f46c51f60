#pragma once
// The shell services, registered by run in this order.
#include <functional>
#include <string>
#include <vector>

#include "host/host.hpp"

namespace nrv::services {

using SecondInstanceCallback =
    std::function<void(host::App&, std::vector<std::string> arguments, std::string working_directory)>;

host::Service single_instance_service(SecondInstanceCallback callback);
host::Service updater_service();
host::Service process_service();
host::Service notification_service();
host::Service opener_service();

} // namespace nrv::services
