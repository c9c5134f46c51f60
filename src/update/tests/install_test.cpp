/*
 * Checks how an update package becomes a running installer: its leading bytes pick the kind, the
 * kind and install mode pick the command line, and that text is what the system is asked to start.
 * The quoting tables come first because the command line tests build on the same rules. The folder
 * tests then run the whole preparation on packages built in memory, under a temporary root of
 * their own. The last test starts a real script and reads back the arguments it received.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <fstream>

#include "update/install.hpp"
#include "update/tests/support.hpp"

namespace nrv::update {
namespace {

using testing::bytes_of;

// The tail stands for the rest of a package after its signature bytes. Cases that pass an empty
// tail check the shortest input instead: two bytes are enough for an executable, while four of the
// eight MSI bytes are not.
std::string bytes(std::initializer_list<int> values, std::string tail = "rest") {
    std::string text;
    for (int value : values)
        text += static_cast<char>(value);
    return text + tail;
}

// The first two letters alone do not make a zip: 50 4B 30 30 counts only when a normal entry
// signature follows directly, so the fourth case is a zip and the fifth is refused.
TEST(Install, PackageKindFromTheFirstBytes) {
    struct Case {
        std::string data;
        std::optional<PackageKind> kind;
    } cases[] = {
        {bytes({0x50, 0x4B, 0x03, 0x04}), PackageKind::Zip},
        {bytes({0x50, 0x4B, 0x05, 0x06}), PackageKind::Zip},
        {bytes({0x50, 0x4B, 0x07, 0x08}), PackageKind::Zip},
        {bytes({0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04}), PackageKind::Zip},
        {bytes({0x50, 0x4B, 0x30, 0x30}), std::nullopt},
        {bytes({0x4D, 0x5A}, ""), PackageKind::Nsis},
        {bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}), PackageKind::Msi},
        {bytes({0xD0, 0xCF, 0x11, 0xE0}, ""), std::nullopt},
        {bytes({0x50}, ""), std::nullopt},
        {"", std::nullopt},
        {"#!/bin/sh", std::nullopt},
    };
    for (const auto& c : cases) {
        auto kind = package_kind(bytes_of(c.data));
        if (c.kind)
            EXPECT_EQ(kind.value(), *c.kind);
        else
            EXPECT_EQ(kind.error(), "invalid updater binary format");
    }
}

TEST(Install, NsisQuoting) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"", R"("")"},
        {"--flag=a b", R"("--flag=a b")"},
        {"tab\there", "\"tab\there\""},
        {"/path", R"("/path")"},
        {R"(say"hi)", R"(say\"hi)"},
        {R"(a\"b)", R"(a\\\"b)"},
        {R"(C:\dir\)", R"(C:\dir\)"},
        {R"(C:\my dir\)", R"("C:\my dir\\")"},
        {R"(a b\\)", R"("a b\\\\")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quote_nsis_argument(c.in), c.out) << c.in;
        // A Windows program reads the quoted text back as the argument.
        EXPECT_EQ(split_windows_parameters(quote_nsis_argument(c.in)), std::vector<std::string>{c.in}) << c.in;
    }
}

// These arguments end up inside the quoted LAUNCHAPPARGS value, so a quote that delimits is
// written as two and a literal quote as four. The value "q" therefore has six quote characters on
// each side: two that delimit and four for its own. An argument that starts with a dash keeps its
// name and equals sign outside the quotes, whereas x=a b has no dash and is quoted whole.
TEST(Install, LaunchAppArgsQuoting) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", R"("""")"},
        {"plain", "plain"},
        {"--flag=value", "--flag=value"},
        {"a b", R"(""a b"")"},
        {"--flag=a b", R"(--flag=""a b"")"},
        {R"(say"hi)", R"(""say""""hi"")"},
        {R"(-x="q")", R"(-x=""""""q"""""")"},
        {"x=a b", R"(""x=a b"")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quote_msi_argument(c.in), c.out) << c.in;
}

// The first argument is the program's own path, which the launch builders leave out, so the
// default request passes nothing on to the restarted application. The mode and system root are
// left at their defaults, which the tests below rely on.
InstallRequest request(std::vector<std::string> arguments = {"/opt/nrv/norvalis-hub"}) {
    InstallRequest r;
    r.product_name = "Norvalis Hub";
    r.version = "1.2.0";
    r.program_arguments = std::move(arguments);
    r.temp_root = std::filesystem::temp_directory_path();
    return r;
}

// The mode decides the leading switches: /P /R for passive, /S /R for quiet and neither for basic
// UI. The application's arguments follow /ARGS directly, and extra installer arguments come after
// them at the very end.
TEST(Install, NsisArguments) {
    const std::filesystem::path installer = "/tmp/x/Norvalis Hub-1.2.0-installer.exe";
    EXPECT_EQ(nsis_launch(installer, request()).parameters(), "/P /R /UPDATE /ARGS");
    EXPECT_EQ(nsis_launch(installer, request({"/opt/nrv/norvalis-hub", "--flag=a b"})).parameters(),
              "/P /R /UPDATE /ARGS \"--flag=a b\"");
    auto quiet = request({"self", "-v"});
    quiet.mode = InstallMode::Quiet;
    quiet.installer_arguments = {"/D=C:\\Apps"};
    EXPECT_EQ(nsis_launch(installer, quiet).parameters(), "/S /R /UPDATE /ARGS -v /D=C:\\Apps");
    auto basic = request();
    basic.mode = InstallMode::BasicUi;
    EXPECT_EQ(nsis_launch(installer, basic).parameters(), "/UPDATE /ARGS");
    EXPECT_EQ(nsis_launch(installer, basic).program, installer.string());
}

TEST(Install, MsiArguments) {
    const std::filesystem::path package = "/tmp/x/Norvalis Hub-1.2.0-installer.msi";
    auto passive = request({"self", "--flag=a b", "plain"});
    // With a system root the full path to msiexec is used; the quiet request below leaves it unset
    // and gets the bare program name.
    passive.system_root = "C:\\Windows";
    Launch launch = msi_launch(package, passive);
    EXPECT_EQ(launch.program, "C:\\Windows\\System32\\msiexec.exe");
    // The two arguments are quoted one by one, joined with a space and then wrapped in one pair of
    // quotes. The doubled quotes around a b thus stay inside the value instead of ending it.
    EXPECT_EQ(launch.parameters(), "/i \"/tmp/x/Norvalis Hub-1.2.0-installer.msi\" /passive /promptrestart "
                                   "AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"--flag=\"\"a b\"\" plain\"");
    auto quiet = request();
    quiet.mode = InstallMode::Quiet;
    // Unlike the NSIS command line, extra installer arguments come before the launch properties
    // here.
    quiet.installer_arguments = {"TARGETDIR=x"};
    launch = msi_launch(package, quiet);
    EXPECT_EQ(launch.program, "msiexec.exe");
    EXPECT_EQ(launch.parameters(), "/i \"/tmp/x/Norvalis Hub-1.2.0-installer.msi\" /quiet /promptrestart "
                                   "TARGETDIR=x AUTOLAUNCHAPP=True LAUNCHAPPARGS=\"\"");
    auto basic = request();
    basic.mode = InstallMode::BasicUi;
    // The spaces in the search text make sure that the switch stands as an argument of its own.
    EXPECT_NE(msi_launch(package, basic).parameters().find(" /qb+ "), std::string::npos);
}

TEST(Install, ModeSetting) {
    // A missing setting means passive, but an unknown word is an error and does not fall back to
    // it.
    EXPECT_EQ(parse_install_mode(std::nullopt).value(), InstallMode::Passive);
    EXPECT_EQ(parse_install_mode("basicUi").value(), InstallMode::BasicUi);
    EXPECT_EQ(parse_install_mode("quiet").value(), InstallMode::Quiet);
    EXPECT_FALSE(parse_install_mode("loud").ok());
}

// A zip archive in memory with the named entries.
std::string make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The process id keeps test programs that run at the same time from writing to one another's
    // archive. Calls within one process reuse the name, which works because each call removes the
    // file before it returns.
    auto path = std::filesystem::temp_directory_path() / ("nrv-zip-" + std::to_string(::getpid()) + ".zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : entries) {
        // The final zero leaves the buffer with the caller, and libzip reads it only when the
        // archive is closed. The entries must therefore outlive the close, which the reference
        // parameter ensures.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    }
    // Closing is what writes the archive to disk, so the file can be read back only after this.
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

// Gives each test an empty folder as the temporary root, so that whatever an install creates or
// leaves behind can be counted.
class InstallFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/nrv-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    InstallRequest in_root() {
        auto r = request();
        r.temp_root = root;
        return r;
    }
    std::filesystem::path root;
};

TEST_F(InstallFolder, InstallerFilesAndFolders) {
    // One field holds either expected text, and the outcome of the call decides how it is read. A
    // case that succeeds when it should fail compares a file name with an error text and still
    // fails the test. The executable's bytes are given with a length because they contain a NUL,
    // where a plain C string would end.
    struct Case {
        const char* name;
        std::string package;
        std::string file_or_error; // file name inside the new folder
    } cases[] = {
        {"executable", std::string("MZ\x90\x00 nsis", 8), "Norvalis Hub-1.2.0-installer.exe"},
        {"msi", bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}), "Norvalis Hub-1.2.0-installer.msi"},
        {"zip with an exe", make_zip({{"readme.txt", "r"}, {"setup.exe", "#!/bin/sh\n"}}), "setup.exe"},
        {"zip takes the first by name", make_zip({{"b.msi", "m"}, {"a.exe", "e"}}), "a.exe"},
        {"extension compared exactly", make_zip({{"setup.EXE", "x"}, {"setup.exe.txt", "y"}, {"z.msi", "m"}}), "z.msi"},
        {"zip without an installer", make_zip({{"readme.txt", "r"}, {"dir/inner.exe", "e"}}),
         "binary for the current target not found in the archive"},
        {"zip leaving its folder", make_zip({{"../escape.exe", "e"}}),
         "invalid file name in the archive: ../escape.exe"},
        {"broken zip", bytes({0x50, 0x4B, 0x03, 0x04}, "garbage"), "invalid zip archive: Not a zip archive"},
        {"unknown", "hello", "invalid updater binary format"},
    };
    // Counts files as well as folders directly under the root, so an archive entry written one
    // level too high would show up here too.
    const auto folders = [this] {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root))
            ++count;
        return count;
    };
    for (const auto& c : cases) {
        // Folders of earlier successful cases stay until the test ends, so the count is taken anew
        // for each case: the first goes from 0 to 1, the second from 1 to 2.
        const std::size_t before = folders();
        auto launch = prepare_installer(bytes_of(c.package), in_root());
        if (!launch) {
            EXPECT_EQ(launch.error(), c.file_or_error) << c.name;
            EXPECT_EQ(folders(), before) << c.name << ": a failed install left its folder";
            continue;
        }
        EXPECT_EQ(folders(), before + 1) << c.name;
        std::filesystem::path program = launch.value().program;
        // For an MSI the program is msiexec and the package is its second argument, after /i. That
        // argument is already quoted, so its first and last characters are cut off to get a path
        // that can be checked on disk.
        if (program.extension() == ".msi" || launch.value().program == "msiexec.exe")
            program = launch.value().arguments[1].substr(1, launch.value().arguments[1].size() - 2);
        EXPECT_EQ(program.filename(), c.file_or_error) << c.name;
        EXPECT_TRUE(std::filesystem::is_regular_file(program)) << c.name;
        std::string folder = program.parent_path().filename();
        // The folder name ends in six characters that differ from run to run; only the part before
        // them can be compared.
        EXPECT_EQ(folder.substr(0, folder.size() - 6), "Norvalis Hub-1.2.0-updater-") << c.name;
        EXPECT_EQ(program.parent_path().parent_path(), root) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(root.parent_path() / "escape.exe"));
}

TEST_F(InstallFolder, ShellOpenStartsTheInstallerWithWindowsArguments) {
    auto script = root / "installer.exe";
    auto record = root / "args.txt";
    // The record appears whole, once every argument is in it.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                          << ".part' && mv '" << record.string() << ".part' '" << record.string() << "'\n";
    shell_open(script.string(), "/P /R /UPDATE /ARGS \"--flag=a b\" \"say \\\"hi\\\"\"");
    // Only a hang takes a minute: a busy machine may start the installer late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The installer runs on its own after shell_open returns, so the test has to poll for its
    // record. If the record never appears, the read below gives an empty text and the comparison
    // fails.
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(record);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One line for each argument shows where the text was split: the flag with its space stays on
    // one line, and the escaped quotes arrive as plain ones.
    EXPECT_EQ(all, "/P\n/R\n/UPDATE\n/ARGS\n--flag=a b\nsay \"hi\"\n");
}

} // namespace
} // namespace nrv::update
