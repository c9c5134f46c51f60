#pragma once
#include <optional>
#include <string>

namespace nrv::update {

// Roots the updater's HTTP client trusts besides the system's. None in a
// release build; a test build links its own definition (test_trust_store.cpp)
// naming the CA its test set-up makes.
std::optional<std::string> extra_ca_file();

} // namespace nrv::update
