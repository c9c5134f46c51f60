/*
 * Parses version text into three numbers and two identifier lists, and orders such versions.
 * Parsing peels the text from its end: build metadata first, then the pre-release, then the dotted
 * numbers, and one bad piece rejects the whole text. Comparison goes from the heaviest part to the
 * lightest and stops at the first difference, with both lists ranked by the same identifier rules.
 */
#include "core/semver.hpp"

#include <algorithm>

#include "core/digits.hpp"

namespace nrv {
namespace {

// Refusing an empty identifier is what rejects "1.0.0-" and "1.0.0-a..b".
bool identifier_chars(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// A version number has no leading zeros.
std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (text.size() > 1 && text[0] == '0')
        return std::nullopt;
    return parse_digits(text);
}

// With numeric_rule set, an all-digit identifier may not start with a surplus zero: "1.0.0-01"
// fails, while "1.0.0-0a" and the build in "1.0.0+01" pass.
std::optional<std::vector<std::string>> split_identifiers(std::string_view text, bool numeric_rule) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The body runs at least once, so an empty text still reaches the identifier check and is
    // refused.
    while (true) {
        std::size_t dot = text.find('.', start);
        std::string_view part =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!identifier_chars(part))
            return std::nullopt;
        if (numeric_rule && all_digits(part) && part.size() > 1 && part[0] == '0')
            return std::nullopt;
        parts.emplace_back(part);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

// Two numeric identifiers compare by length, then as text, which orders numbers of any size
// without converting them: "9" is below "10" by length, "10" below "11" by text. A numeric
// identifier ranks below an alphanumeric one.
std::strong_ordering compare_identifier(const std::string& left, const std::string& right) {
    bool left_numeric = all_digits(left);
    bool right_numeric = all_digits(right);
    if (left_numeric && right_numeric) {
        if (left.size() != right.size())
            return left.size() <=> right.size();
        return left.compare(right) <=> 0;
    }
    if (left_numeric != right_numeric)
        return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
    return left.compare(right) <=> 0;
}

std::strong_ordering compare_lists(const std::vector<std::string>& left, const std::vector<std::string>& right) {
    std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        auto order = compare_identifier(left[i], right[i]);
        if (order != 0)
            return order;
    }
    // When all shared identifiers tie, the longer list is greater: "alpha" is below "alpha.1".
    return left.size() <=> right.size();
}

} // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    SemVer version;
    // Build metadata must come off before the dash is looked for, since it may hold dashes itself:
    // "1.0.0+a-b" has no pre-release.
    std::size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        auto build = split_identifiers(text.substr(plus + 1), false);
        if (!build)
            return std::nullopt;
        version.build = std::move(*build);
        text = text.substr(0, plus);
    }
    // Only the first dash separates; later ones belong to the identifiers, so "1.0.0-x-y" has the
    // single identifier "x-y".
    std::size_t dash = text.find('-');
    if (dash != std::string_view::npos) {
        auto pre = split_identifiers(text.substr(dash + 1), true);
        if (!pre)
            return std::nullopt;
        version.pre = std::move(*pre);
        text = text.substr(0, dash);
    }
    std::size_t first = text.find('.');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::size_t second = text.find('.', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    auto major = parse_number(text.substr(0, first));
    auto minor = parse_number(text.substr(first + 1, second - first - 1));
    auto patch = parse_number(text.substr(second + 1));
    if (!major || !minor || !patch)
        return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

std::strong_ordering compare_semver(const SemVer& left, const SemVer& right) {
    if (auto order = left.major <=> right.major; order != 0)
        return order;
    if (auto order = left.minor <=> right.minor; order != 0)
        return order;
    if (auto order = left.patch <=> right.patch; order != 0)
        return order;
    // A version with a pre-release has lower precedence than the same version without.
    if (left.pre.empty() != right.pre.empty())
        return left.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (auto order = compare_lists(left.pre, right.pre); order != 0)
        return order;
    // This is the reverse of the pre-release rule: having build metadata ranks higher, so 1.0.0 is
    // below 1.0.0+1.
    if (left.build.empty() != right.build.empty())
        return left.build.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    return compare_lists(left.build, right.build);
}

std::string SemVer::to_string() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    auto join = [&text](char lead, const std::vector<std::string>& parts) {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            // The lead character goes before the first identifier only, and an empty list adds
            // nothing, so a parsed version prints back as the text it came from.
            text += i == 0 ? lead : '.';
            text += parts[i];
        }
    };
    join('-', pre);
    join('+', build);
    return text;
}

} // namespace nrv
