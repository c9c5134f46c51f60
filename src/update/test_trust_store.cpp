// Linked only into test builds: trusts the CA that the test set-up makes at
// this build-time path.
#include "update/trust_store.hpp"

#ifndef NORVALIS_TEST_CA_FILE
#error "test builds name their CA file"
#endif

namespace nrv::update {

std::optional<std::string> extra_ca_file() { return std::string(NORVALIS_TEST_CA_FILE); }

} // namespace nrv::update
