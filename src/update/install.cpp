#include "update/install.hpp"

#include <zip.h>

#include <sodium.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace nrv::update {
namespace {

std::string system_error(const std::string& what, int error) { return what + ": " + std::strerror(error); }

Result<void> write_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return make_error(system_error("cannot create " + path.string(), errno));
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        return make_error(system_error("cannot write " + path.string(), errno));
    return {};
}

// An entry name that stays inside the folder it is unpacked into.
std::optional<std::filesystem::path> enclosed_name(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        return std::nullopt;
    std::filesystem::path path(name);
    if (path.is_absolute() || path.has_root_name())
        return std::nullopt;
    for (const auto& part : path)
        if (part == "..")
            return std::nullopt;
    return path;
}

Result<void> unpack_zip(std::span<const std::uint8_t> bytes, const std::filesystem::path& folder) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        std::string text = std::string("invalid zip archive: ") + zip_error_strerror(&error);
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return make_error(text);
    }
    zip_error_fini(&error);
    Result<void> result;
    zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count && result; ++index) {
        const char* raw_name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        auto name = enclosed_name(raw_name ? raw_name : "");
        if (!name) {
            result = make_error(std::string("invalid file name in the archive: ") + (raw_name ? raw_name : ""));
            break;
        }
        std::filesystem::path target = folder / *name;
        std::error_code code;
        if (std::string_view(raw_name).ends_with('/')) {
            std::filesystem::create_directories(target, code);
            if (code)
                result = make_error(code.message());
            continue;
        }
        std::filesystem::create_directories(target.parent_path(), code);
        if (code) {
            result = make_error(code.message());
            break;
        }
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        if (!file) {
            result = make_error(std::string("cannot read ") + raw_name + ": " + zip_strerror(archive));
            break;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (!out)
            result = make_error(system_error("cannot create " + target.string(), errno));
        char chunk[64 * 1024];
        zip_int64_t got = 0;
        while (result && (got = zip_fread(file, chunk, sizeof chunk)) > 0)
            out.write(chunk, got);
        if (result && got < 0)
            result = make_error(std::string("cannot read ") + raw_name + ": " + zip_file_strerror(file));
        zip_fclose(file);
        out.close();
        if (result && !out)
            result = make_error(system_error("cannot write " + target.string(), errno));
    }
    zip_discard(archive);
    return result;
}

std::string random_suffix() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += alphabet[randombytes_uniform(sizeof alphabet - 1)];
    return text;
}

Result<std::filesystem::path> make_folder(const InstallRequest& request) {
    if (sodium_init() < 0)
        return make_error("the random source cannot be opened");
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path folder =
            request.temp_root / (request.product_name + "-" + request.version + "-updater-" + random_suffix());
        if (::mkdir(folder.c_str(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            return make_error(system_error("cannot create " + folder.string(), errno));
    }
    return make_error("cannot create a temporary folder in " + request.temp_root.string());
}

} // namespace

Result<InstallMode> parse_install_mode(const std::optional<std::string>& text) {
    if (!text || *text == "passive")
        return InstallMode::Passive;
    if (*text == "basicUi")
        return InstallMode::BasicUi;
    if (*text == "quiet")
        return InstallMode::Quiet;
    return make_error("unknown variant `" + *text + "`, expected one of `basicUi`, `quiet`, `passive`");
}

Result<PackageKind> package_kind(std::span<const std::uint8_t> bytes) {
    auto starts = [&bytes](std::initializer_list<std::uint8_t> prefix) {
        return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
    };
    if (starts({0x50, 0x4B, 0x03, 0x04}) || starts({0x50, 0x4B, 0x05, 0x06}) || starts({0x50, 0x4B, 0x07, 0x08}) ||
        starts({0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04}))
        return PackageKind::Zip;
    if (starts({0x4D, 0x5A}))
        return PackageKind::Nsis;
    if (starts({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}))
        return PackageKind::Msi;
    return make_error("invalid updater binary format");
}

std::string quote_nsis_argument(std::string_view argument) {
    bool enclose = argument.empty() || argument.find_first_of(" \t/") != std::string_view::npos;
    std::string out;
    if (enclose)
        out += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
        } else {
            if (c == '"')
                out.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        out += c;
    }
    if (enclose) {
        out.append(backslashes, '\\');
        out += '"';
    }
    return out;
}

std::string quote_msi_argument(std::string_view argument) {
    if (argument.empty())
        return "\"\"\"\"";
    if (argument.find_first_of(" \"") == std::string_view::npos)
        return std::string(argument);
    std::string escaped;
    for (char c : argument)
        escaped += c == '"' ? std::string("\"\"\"\"") : std::string(1, c);
    auto equals = escaped.find('=');
    if (escaped.front() == '-' && equals != std::string::npos)
        return escaped.substr(0, equals) + "=\"\"" + escaped.substr(equals + 1) + "\"\"";
    return "\"\"" + escaped + "\"\"";
}

std::string Launch::parameters() const {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        text += (i ? " " : "") + arguments[i];
    return text;
}

Launch nsis_launch(const std::filesystem::path& installer, const InstallRequest& request) {
    Launch launch{installer.string(), {}};
    if (request.mode == InstallMode::Passive)
        launch.arguments = {"/P", "/R"};
    else if (request.mode == InstallMode::Quiet)
        launch.arguments = {"/S", "/R"};
    launch.arguments.push_back("/UPDATE");
    launch.arguments.push_back("/ARGS");
    for (std::size_t i = 1; i < request.program_arguments.size(); ++i)
        launch.arguments.push_back(quote_nsis_argument(request.program_arguments[i]));
    launch.arguments.insert(launch.arguments.end(), request.installer_arguments.begin(),
                            request.installer_arguments.end());
    return launch;
}

Launch msi_launch(const std::filesystem::path& package, const InstallRequest& request) {
    Launch launch;
    launch.program = request.system_root ? *request.system_root + "\\System32\\msiexec.exe" : "msiexec.exe";
    // The folder name holds the product name's blank, so the path is quoted.
    launch.arguments = {"/i", "\"" + package.string() + "\""};
    launch.arguments.push_back(request.mode == InstallMode::Passive ? "/passive"
                               : request.mode == InstallMode::Quiet ? "/quiet"
                                                                    : "/qb+");
    launch.arguments.push_back("/promptrestart");
    launch.arguments.insert(launch.arguments.end(), request.installer_arguments.begin(),
                            request.installer_arguments.end());
    launch.arguments.push_back("AUTOLAUNCHAPP=True");
    std::string handed_on;
    for (std::size_t i = 1; i < request.program_arguments.size(); ++i)
        handed_on += (i > 1 ? " " : "") + quote_msi_argument(request.program_arguments[i]);
    launch.arguments.push_back("LAUNCHAPPARGS=\"" + handed_on + "\"");
    return launch;
}

namespace {

// Puts the installer into the new folder and says how to start it.
Result<Launch> place_installer(std::span<const std::uint8_t> bytes, PackageKind kind,
                               const std::filesystem::path& folder, const InstallRequest& request) {
    const std::string stem = request.product_name + "-" + request.version + "-installer";
    if (kind == PackageKind::Nsis || kind == PackageKind::Msi) {
        bool msi = kind == PackageKind::Msi;
        std::filesystem::path file = folder / (stem + (msi ? ".msi" : ".exe"));
        if (auto written = write_file(file, bytes); !written)
            return make_error(written.error());
        return msi ? msi_launch(file, request) : nsis_launch(file, request);
    }
    if (auto unpacked = unpack_zip(bytes, folder); !unpacked)
        return make_error(unpacked.error());
    // The listing's order is the file system's; sorting makes it the same on every run.
    std::vector<std::filesystem::path> entries;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(folder, code))
        if (entry.is_regular_file())
            entries.push_back(entry.path());
    if (code)
        return make_error(code.message());
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        if (entry.extension() == ".exe")
            return nsis_launch(entry, request);
        if (entry.extension() == ".msi")
            return msi_launch(entry, request);
    }
    return make_error("binary for the current target not found in the archive");
}

} // namespace

Result<Launch> prepare_installer(std::span<const std::uint8_t> bytes, const InstallRequest& request) {
    auto kind = package_kind(bytes);
    if (!kind)
        return make_error(kind.error());
    auto folder = make_folder(request);
    if (!folder)
        return make_error(folder.error());
    auto launch = place_installer(bytes, kind.value(), folder.value(), request);
    // The folder stays for the installer that runs from it; a failed one
    // leaves nothing behind.
    if (!launch) {
        std::error_code ignored;
        std::filesystem::remove_all(folder.value(), ignored);
    }
    return launch;
}

std::vector<std::string> split_windows_parameters(std::string_view text) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        if (at >= text.size())
            break;
        std::string argument;
        bool quoted = false;
        while (at < text.size()) {
            char c = text[at];
            if (c == '\\') {
                std::size_t count = 0;
                while (at < text.size() && text[at] == '\\')
                    ++count, ++at;
                if (at < text.size() && text[at] == '"') {
                    argument.append(count / 2, '\\');
                    if (count % 2) {
                        argument += '"';
                        ++at;
                    }
                } else {
                    argument.append(count, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && at + 1 < text.size() && text[at + 1] == '"') {
                    argument += '"';
                    at += 2;
                    continue;
                }
                quoted = !quoted;
                ++at;
                continue;
            }
            if (!quoted && (c == ' ' || c == '\t'))
                break;
            argument += c;
            ++at;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

void shell_open(const std::string& program, const std::string& parameters) {
    // Windows starts any file it can open; here the installer file needs the
    // execute permission. It lies in the updater's own new folder.
    struct stat info {};
    if (program.find('/') != std::string::npos && ::stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::chmod(program.c_str(), info.st_mode | S_IXUSR);
    std::vector<std::string> arguments = split_windows_parameters(parameters);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

} // namespace nrv::update
