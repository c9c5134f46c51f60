/*
 * Checks signature verification from two sides: against files made by the real minisign tool, and
 * against a signer in the test support code that can also produce altered files. Keys and
 * signatures are passed to the verifier as whole minisign files wrapped in a further layer of
 * Base64, so the tests edit the inner text first and wrap it again. The failure cases compare
 * exact messages, which tells apart a bad encoding, a wrong key and a signature that does not
 * match.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "update/minisign.hpp"
#include "update/tests/support.hpp"

namespace nrv::update {
namespace {

using testing::bytes_of;
using testing::SigningKey;
using testing::to_base64;

// A file that cannot be opened gives an empty text, which then fails in the check that uses it.
std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Signatures made by the minisign tool itself, with a key it generated.
class MinisignTool : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nrv-minisign-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The -W option makes a key without a password, since the tool would otherwise wait for
        // one to be typed.
        ASSERT_EQ(run("minisign -G -W -p " + path("key.pub") + " -s " + path("key.sec")), 0)
            << "the minisign tool is needed (scripts/setup.sh installs it)";
        std::ofstream(folder / "package.zip", std::ios::binary) << package;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // The single quotes are for the shell that runs the command, so names passed here must not
    // contain one themselves.
    std::string path(const char* name) const { return "'" + (folder / name).string() + "'"; }
    static int run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()); }
    // The -l option asks for the legacy form, which signs the data itself and not its hash. Both
    // forms go to the same file, so a second call replaces the first signature; callers use the
    // returned text and not the file.
    std::string sign(bool legacy) {
        EXPECT_EQ(run("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + path("key.sec") + " -m " +
                      path("package.zip") + " -x " + path("package.zip.minisig")),
                  0);
        return to_base64(read(folder / "package.zip.minisig"));
    }

    std::filesystem::path folder;
    std::string package = std::string("PK\x03\x04 the update package ") + std::string(100000, 'x');
};

TEST_F(MinisignTool, PrehashedAndLegacySignaturesVerify) {
    const std::string key = to_base64(read(folder / "key.pub"));
    for (bool legacy : {false, true}) {
        std::string signature = sign(legacy);
        auto parsed = parse_signature(decode_base64(signature).value());
        ASSERT_TRUE(parsed.ok());
        // Confirms that the tool really produced the form that was asked for; without this, both
        // rounds could be testing the same one.
        EXPECT_EQ(parsed.value().prehashed, !legacy);
        auto result = verify_package(key, signature, bytes_of(package));
        EXPECT_TRUE(result.ok()) << (legacy ? "legacy: " : "prehashed: ") << (result ? "" : result.error());
        std::string changed = package;
        // Index 40 lies in the run of x characters, so flipping the lowest bit turns one x into y
        // and leaves the length as it was.
        changed[40] ^= 1;
        EXPECT_EQ(verify_package(key, signature, bytes_of(changed)).error(), "The signature verification failed");
        // A valid signature checked with another key has to be reported as a key mismatch, not as
        // damaged data.
        EXPECT_EQ(verify_package(SigningKey::fixture().public_base64, signature, bytes_of(package)).error(),
                  "The signature was created with a different key than the one provided");
    }
}

// Shows that the test signer agrees with the verifier in both forms, which the tests below depend
// on when they expect a failure for one particular reason.
TEST(Minisign, OwnSignerAgainstTheConfiguredKey) {
    const SigningKey key = SigningKey::fixture();
    const std::string data = "installer bytes";
    for (bool prehashed : {true, false}) {
        EXPECT_TRUE(verify_package(key.public_base64, key.sign(data, prehashed), bytes_of(data)).ok());
        EXPECT_EQ(
            verify_package(key.public_base64, SigningKey::generate().sign(data, prehashed), bytes_of(data)).error(),
            "The signature was created with a different key than the one provided");
    }
}

TEST(Minisign, TrustedCommentIsCoveredByTheGlobalSignature) {
    const SigningKey key = SigningKey::fixture();
    std::string file = key.sign_file("data", true, "timestamp:1\tfile:a");
    std::string forged = file;
    // The new comment has the same length and the signature over the data is untouched, so only
    // the global signature can reveal the change.
    forged.replace(forged.find("file:a"), 6, "file:b");
    EXPECT_EQ(verify_package(key.public_base64, to_base64(forged), bytes_of("data")).error(),
              "The signature verification failed");
}

TEST(Minisign, MalformedTextsFailCleanly) {
    const SigningKey key = SigningKey::fixture();
    const std::string file = key.sign_file("data", true);
    // A signature file has four lines: untrusted comment, signature, trusted comment and global
    // signature. The indexes 0 to 3 used below follow that order.
    auto lines = [&file] {
        std::vector<std::string> out;
        std::stringstream in(file);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }();
    auto join = [](std::vector<std::string> parts) {
        std::string text;
        for (auto& part : parts)
            text += part + "\n";
        return text;
    };
    // Works on a copy, so each case differs from the valid file in one line only.
    auto with_line = [&](std::size_t index, std::string line) {
        auto copy = lines;
        copy[index] = std::move(line);
        return join(copy);
    };
    std::string sig_raw = decode_base64(lines[1]).value();
    std::string other_algorithm = sig_raw;
    // The payload starts with a two-letter algorithm name. Changing its second letter keeps the
    // length and the encoding valid, so the case gets as far as the algorithm check.
    other_algorithm[1] = 'x';

    const std::string invalid = "Invalid encoding in minisign data";
    // The payload of 73 bytes encodes to 100 characters, just like the proper 74, so only a check
    // of the decoded size catches it. Likewise, 88 exclamation marks have the right length for a
    // 64-byte global signature but the wrong alphabet. An empty error means that verification has
    // to succeed.
    struct Case {
        const char* name;
        std::string signature_file;
        std::string error;
    } cases[] = {
        {"signature line one character short", with_line(1, lines[1].substr(1)), invalid},
        {"signature line one character long", with_line(1, lines[1] + "A"), invalid},
        {"signature line of a shorter payload", with_line(1, to_base64(sig_raw.substr(0, 73))), invalid},
        {"global signature truncated", with_line(3, lines[3].substr(0, 80)), invalid},
        {"global signature not Base64", with_line(3, std::string(88, '!')), invalid},
        {"missing trusted comment", join({lines[0], lines[1], lines[3]}), invalid},
        {"trusted comment without its prefix", with_line(2, "comment: x"), invalid},
        {"extra line", join({lines[0], lines[1], lines[2], lines[3], "more"}), invalid},
        {"empty", "", invalid},
        {"unknown algorithm", with_line(1, to_base64(other_algorithm)), "Unexpected signature algorithm"},
        {"windows line ends still read",
         [&] {
             // Files that passed through a Windows editor end their lines in CR LF, and the
             // verifier must accept them.
             std::string crlf;
             for (auto& line : lines)
                 crlf += line + "\r\n";
             return crlf;
         }(),
         ""},
    };
    for (const auto& c : cases) {
        auto result = verify_package(key.public_base64, to_base64(c.signature_file), bytes_of("data"));
        EXPECT_EQ(result ? std::string() : result.error(), c.error) << c.name;
    }

    const std::string key_text = decode_base64(key.public_base64).value();
    // A public key is 42 bytes: two for the algorithm, eight for the key id and 32 for the key.
    // That makes exactly 56 Base64 characters without padding, so adding or removing four leaves
    // valid Base64 of the wrong size.
    const std::string key_line = key_text.substr(key_text.find('\n') + 1, 56);
    std::string key_raw = decode_base64(key_line).value();
    std::string prehashed_key = key_raw;
    // The name ED marks a prehashed signature but is not valid for a key, so it is refused here
    // although a signature may carry it.
    prehashed_key[1] = 'D';
    struct KeyCase {
        const char* name;
        std::string key_file;
        std::string error;
    } key_cases[] = {
        {"key line short", "untrusted comment: k\n" + key_line.substr(4) + "\n", invalid},
        {"key line long", "untrusted comment: k\n" + key_line + "AAAA\n", invalid},
        {"no comment line", key_line + "\n", invalid},
        {"key algorithm other than Ed", "untrusted comment: k\n" + to_base64(prehashed_key) + "\n",
         "Unexpected signature algorithm"},
    };
    // The signature is a good one each time, so the error can only come from the key.
    for (const auto& c : key_cases) {
        auto result = verify_package(to_base64(c.key_file), key.sign("data"), bytes_of("data"));
        EXPECT_EQ(result ? std::string() : result.error(), c.error) << c.name;
    }
}

TEST(Minisign, OuterBase64AndUtf8) {
    const SigningKey key = SigningKey::fixture();
    const std::string good = key.sign("data");
    // The byte FF cannot occur in UTF-8, so this decodes from Base64 but fails as text. The length
    // counts the two raw bytes, the space and the nine letters.
    const std::string not_utf8 = to_base64(std::string("\xff\xfe untrusted", 12));
    // Cutting three characters leaves a length of one more than a multiple of four, which no
    // Base64 text can have. The case of another text passes both Base64 and UTF-8 and fails only
    // when it is read as a signature file.
    struct Case {
        const char* name;
        std::string key, signature, error;
    } cases[] = {
        {"signature truncated", key.public_base64, good.substr(0, good.size() - 3), "Invalid input length"},
        {"signature with a stray symbol", key.public_base64, "*" + good.substr(1),
         "Invalid symbol or padding at offset 0"},
        {"key not Base64", "%%%%", good, "Invalid symbol or padding at offset 0"},
        {"signature not UTF-8", key.public_base64, not_utf8,
         "The signature " + not_utf8 +
             " could not be decoded, please check if it is a valid base64 string. The signature must be the contents "
             "of the `.sig` file generated by the packaging tool, as a string."},
        {"signature of another text", key.public_base64, to_base64("hello"), "Invalid encoding in minisign data"},
    };
    for (const auto& c : cases) {
        auto result = verify_package(c.key, c.signature, bytes_of("data"));
        EXPECT_EQ(result ? std::string() : result.error(), c.error) << c.name;
    }
}

} // namespace
} // namespace nrv::update
