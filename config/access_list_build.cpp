/*
 * Yields an authority with no manifests, an empty access list and application_command_check off.
 */
#include "config/access_list_build.hpp"

namespace nrv::config {

RuntimeAuthority build_runtime_authority() { return RuntimeAuthority{}; }

} // namespace nrv::config
