#include "services/services.hpp"

namespace nrv::services {

// Inert for now: registers under its name and starts cleanly.
host::Service process_service() { return {"process", nullptr, nullptr, {}}; }

} // namespace nrv::services
