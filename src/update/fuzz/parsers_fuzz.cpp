// Feeds one input to the updater's parsers of outside input: the minisign
// key and signature readers and the verifier, the manifest reader, the date,
// Content-Length and parameter-text readers and the package kind. The input
// is also signed with the fixture key, so that it passes the signature check
// and goes on to be unpacked (a zip) or written (an installer) as a
// downloaded package would.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "update/download.hpp"
#include "update/install.hpp"
#include "update/manifest.hpp"
#include "update/minisign.hpp"
#include "update/tests/support.hpp"

using namespace nrv::update;

namespace {

struct Fixture {
    testing::SigningKey key = testing::SigningKey::fixture();
    std::filesystem::path root;

    Fixture() {
        // Memory-backed when there is such a folder: every input may unpack.
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = (base / "nrv-update-fuzz-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    // libFuzzer ends with exit() after its runs, which destroys the fixture.
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::span<const std::uint8_t> bytes(data, size);
    (void)parse_public_key(text);
    (void)parse_signature(text);
    (void)decode_base64(text);
    // The text as the configured key and as the manifest's signature.
    (void)verify_package(text, text, bytes);
    (void)verify_package(fixture.key.public_base64, testing::to_base64(text), bytes);
    if (auto body = parse_json_body(text)) {
        // A JSON text holds no raw NUL: a manifest with one was read only in part.
        if (text.find('\0') != std::string::npos)
            std::abort();
        (void)read_manifest(body.value());
    }
    (void)parse_rfc3339(text);
    (void)parse_content_length(text);
    (void)split_windows_parameters(text);

    // A package signed by the release key: checked, then unpacked. Signing
    // costs more than all the rest, so only packages of a known kind are.
    if (!package_kind(bytes))
        return 0;
    if (!verify_package(fixture.key.public_base64, fixture.key.sign(text, size % 2 == 0), bytes))
        __builtin_trap();
    InstallRequest request;
    request.product_name = "Norvalis Hub";
    request.version = "1.0.0";
    request.program_arguments = {"/opt/norvalis-hub", "--flag=a b"};
    request.temp_root = fixture.root;
    if (auto launch = prepare_installer(bytes, request)) {
        // Whatever the archive held, the installer stays inside the folder.
        const auto program = std::filesystem::weakly_canonical(launch.value().program);
        const bool msi = program.filename() == "msiexec.exe";
        if (!msi && program.string().rfind(fixture.root.string() + "/", 0) != 0)
            __builtin_trap();
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(fixture.root, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return 0;
}
