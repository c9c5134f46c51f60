#pragma once
// The toolkit module as a file only this process sees, for dlopen.
#include <cstddef>

#include "core/result.hpp"

namespace nrv::host {

// The name the module's mapping carries in /proc/<pid>/maps ("memfd:" and this).
inline constexpr const char* module_file_name = "norvalis-hub GTK-WebKit host module";

// A memory file holding the bytes, sealed against every later change (write,
// shrink, grow, and further seals) before anyone maps it, and closed on exec
// so that neither the web processes nor a restarted copy inherit it. The
// caller closes the descriptor.
Result<int> sealed_module_file(const unsigned char* bytes, std::size_t size);

} // namespace nrv::host
