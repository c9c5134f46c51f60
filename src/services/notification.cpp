#include "services/services.hpp"

namespace nrv::services {

// Inert for now: registers under its name and starts cleanly.
host::Service notification_service() { return {"notification", nullptr, nullptr, {}}; }

} // namespace nrv::services
