#include "services/services.hpp"

namespace nrv::services {

// Inert for now: registers under its name and starts cleanly.
host::Service single_instance_service(SecondInstanceCallback) { return {"single-instance", nullptr, nullptr, {}}; }

} // namespace nrv::services
