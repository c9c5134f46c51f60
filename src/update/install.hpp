#pragma once
// From verified package bytes to the installer to start.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace nrv::update {

enum class PackageKind { Zip, Nsis, Msi };
enum class InstallMode { Passive, BasicUi, Quiet };

// "passive" when unset; an unknown value is an error.
Result<InstallMode> parse_install_mode(const std::optional<std::string>& text);

Result<PackageKind> package_kind(std::span<const std::uint8_t> bytes);

std::string quote_nsis_argument(std::string_view argument);
std::string quote_msi_argument(std::string_view argument);

// What the shell's "open" is given: the program and its parameter text.
struct Launch {
    std::string program;
    std::vector<std::string> arguments; // joined with single blanks
    std::string parameters() const;
};

struct InstallRequest {
    std::string product_name;
    std::string version;
    InstallMode mode = InstallMode::Passive;
    std::vector<std::string> installer_arguments;
    std::vector<std::string> program_arguments; // the program's path first
    std::filesystem::path temp_root;
    std::optional<std::string> system_root; // SYSTEMROOT
};

// NSIS: mode flags, "/UPDATE", "/ARGS", the program's own arguments quoted,
// then the configured installer arguments.
Launch nsis_launch(const std::filesystem::path& installer, const InstallRequest& request);
// MSI through msiexec, the program's arguments handed on in LAUNCHAPPARGS.
Launch msi_launch(const std::filesystem::path& package, const InstallRequest& request);

// Writes the installer into a new temporary folder (unpacking a zip) and
// says how to start it.
Result<Launch> prepare_installer(std::span<const std::uint8_t> bytes, const InstallRequest& request);

// The platform's "open" of a program with a Windows parameter text: the
// text is split as a Windows program splits its command line and the
// program started with those arguments. The outcome is not reported.
void shell_open(const std::string& program, const std::string& parameters);
// The Windows command-line split (the arguments after the program name).
std::vector<std::string> split_windows_parameters(std::string_view text);

} // namespace nrv::update
