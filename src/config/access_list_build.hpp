#pragma once
#include "config/authority.hpp"

namespace nrv::config {

// The manifests and the access list, built from the compiled-in data.
RuntimeAuthority build_runtime_authority();

} // namespace nrv::config
