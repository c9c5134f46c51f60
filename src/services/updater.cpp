#include "services/services.hpp"

namespace nrv::services {

// Inert for now: registers under its name and starts cleanly.
host::Service updater_service() { return {"updater", nullptr, nullptr, {}}; }

} // namespace nrv::services
