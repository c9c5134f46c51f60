#pragma once
#include <filesystem>
#include <optional>

namespace nrv {

// The running program's own file, or nothing when the system cannot say.
std::optional<std::filesystem::path> own_executable();

} // namespace nrv
