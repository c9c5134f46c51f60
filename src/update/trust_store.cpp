/*
 * Defines the variant that adds no CA file to the system's roots.
 */
#include "update/trust_store.hpp"

namespace nrv::update {

std::optional<std::string> extra_ca_file() { return std::nullopt; }

} // namespace nrv::update
