#pragma once
// Semantic versions after SemVer 2.0.0: parsing and precedence.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nrv {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre;   // dot-separated pre-release identifiers
    std::vector<std::string> build; // dot-separated build metadata

    bool operator==(const SemVer&) const = default;
    std::string to_string() const;
};

// Strict SemVer 2.0.0 grammar: no leading "v", no leading zeros in numbers.
std::optional<SemVer> parse_semver(std::string_view text);

// SemVer precedence; build metadata is compared last (as text identifiers) so
// that two different builds of one version still have an order.
std::strong_ordering compare_semver(const SemVer& left, const SemVer& right);

} // namespace nrv
