#include "services/services.hpp"

namespace nrv::services {

// Inert until their own work lands: each registers under its name and starts cleanly.
host::Service single_instance_service(SecondInstanceCallback) { return {"single-instance", nullptr, nullptr}; }
host::Service updater_service() { return {"updater", nullptr, nullptr}; }
host::Service process_service() { return {"process", nullptr, nullptr}; }
host::Service notification_service() { return {"notification", nullptr, nullptr}; }

} // namespace nrv::services
