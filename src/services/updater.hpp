#pragma once
// The self-update service with what it takes from its surroundings, so that
// tests replace the network, the build constants and the installer launch.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "update/check.hpp"
#include "update/http.hpp"

namespace nrv::services {

struct UpdaterDeps {
    std::function<std::unique_ptr<update::HttpClient>()> make_client;
    update::BuildTarget target;
    // The program's command line, its path first (read when the service starts).
    std::function<std::vector<std::string>()> program_arguments;
    // The program's own path; none when it cannot be determined.
    std::function<std::optional<std::filesystem::path>()> current_exe;
    std::function<std::filesystem::path()> temp_root;
    std::function<std::optional<std::string>(const char* name)> environment;
    // The platform's "open" of the installer with its parameter text.
    std::function<void(const std::string& program, const std::string& parameters)> open;
    std::uint64_t max_package_bytes = 0;
    // Whatever the server does, a check ends within check_deadline and a
    // download within download_deadline (none: derived from the size cap).
    std::chrono::milliseconds check_deadline = update::check_deadline;
    std::optional<std::chrono::milliseconds> download_deadline;
};

// The real surroundings: libcurl, /proc/self, the system's temporary folder,
// the compiled-in package size cap.
UpdaterDeps default_updater_deps();

host::Service updater_service(UpdaterDeps deps);

} // namespace nrv::services
