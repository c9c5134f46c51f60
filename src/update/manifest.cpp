/*
 * Turns the update endpoint's answer into a Release, with errors returned as text rather than
 * thrown. parse_json_body checks the raw text, parses it and notes a repeated member, and its
 * ParsedBody then goes to read_manifest. That function takes the fields in a fixed order and stops
 * at the first bad one, handing versions, dates and URLs to the parsers here. The result holds
 * either a list of platform entries or one flat package, which Release::entry hides from the
 * caller. URLs are judged by libcurl's parser.
 */
#include "update/manifest.hpp"

#include <curl/curl.h>

#include <cctype>
#include <set>

#include "core/json_depth.hpp"
#include "core/json_text.hpp"

namespace nrv::update {
namespace {

// Values are shown as JSON text through dump(), so 5 reads "integer `5`" and a string keeps its
// quotes and escapes. Arrays and objects are named by kind alone, which keeps their contents out
// of the error.
std::string type_name(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean `" + value.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
        return "string " + value.dump();
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

Error invalid_type(const Json& value, const char* expected) {
    return make_error("invalid type: " + type_name(value) + ", expected " + expected);
}

// Optional text members: missing and null are the same.
Result<std::optional<std::string>> optional_text(const Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return std::optional<std::string>{};
    // A number or other non-string fails instead of counting as unset. An empty string is a set
    // value.
    if (!found->is_string())
        return invalid_type(*found, "a string");
    return std::optional<std::string>{found->get<std::string>()};
}

// Both members are required, so a null one fails here as a wrong type, unlike in optional_text.
// Other members are ignored, and the signature's content is not examined at this stage.
Result<PlatformEntry> read_entry(const Json& value) {
    if (!value.is_object())
        return invalid_type(value, "struct RemoteReleaseData");
    PlatformEntry entry;
    for (const char* name : {"url", "signature"}) {
        auto found = value.find(name);
        if (found == value.end())
            return make_error(std::string("missing field `") + name + "`");
        if (!found->is_string())
            return invalid_type(*found, "a string");
        (std::string_view(name) == "url" ? entry.url : entry.signature) = found->get<std::string>();
    }
    // Runs after the loop, so a missing signature is reported before a malformed URL.
    if (auto checked = check_absolute_url(entry.url); !checked)
        return make_error(checked.error());
    return entry;
}

// Accepts ASCII digits only, and refuses empty text.
bool digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

// Expects text that digits() has accepted. The callers pass at most four digits, so the value
// stays within 9999 and cannot overflow.
int number(std::string_view text) {
    int value = 0;
    for (char c : text)
        value = value * 10 + (c - '0');
    return value;
}

} // namespace

// The pointer leads into this Release, so it must not outlive it or a change to `platforms`. Null
// means that no platform has the key, which must match exactly.
const PlatformEntry* Release::entry(std::string_view key) const {
    if (flat)
        return &*flat;
    for (const auto& [name, entry] : platforms)
        if (name == key)
            return &entry;
    return nullptr;
}

Result<ParsedBody> parse_json_body(std::string_view body) {
    // The error is built with the JSON library's own exception type, so its text has the same form
    // as a failed parse. The library counts bytes from 1, hence the + 1.
    if (const auto nul = nul_byte_in(body)) {
        const auto error = Json::parse_error::create(
            101, *nul + 1, "syntax error while parsing value - unexpected NUL byte; expected end of input", nullptr);
        return make_error(std::string("error decoding response body: ") + error.what());
    }
    // Measured on the raw text, before any JSON value is built from it.
    if (!json_depth_within(body, max_manifest_depth))
        return make_error("error decoding response body: the JSON text is nested deeper than " +
                          std::to_string(max_manifest_depth) + " levels");
    ParsedBody parsed;
    // One set of member names for each object still open, innermost last. Arrays push nothing, so
    // an object inside a top-level array also sits at size 1; read_manifest refuses such a body
    // before it looks at duplicate_member.
    std::vector<std::set<std::string>> keys;
    auto callback = [&](int, Json::parse_event_t event, Json& value) {
        if (event == Json::parse_event_t::object_start)
            keys.emplace_back();
        else if (event == Json::parse_event_t::object_end)
            keys.pop_back();
        else if (event == Json::parse_event_t::key && !keys.empty()) {
            std::string key = value.get<std::string>();
            // The insert comes first so that names are recorded at every depth, but a repeat is
            // noted only at size 1. {"url":"a","url":"b"} notes "url"; two equal keys inside
            // "platforms" are at size 2 and are not noted.
            if (!keys.back().insert(key).second && keys.size() == 1 && !parsed.duplicate_member)
                parsed.duplicate_member = key;
        }
        // Returning false would drop the value from the parsed result.
        return true;
    };
    try {
        parsed.json = Json::parse(body.begin(), body.end(), callback);
    } catch (const Json::exception& error) {
        return make_error(std::string("error decoding response body: ") + error.what());
    }
    return parsed;
}

Result<SemVer> parse_release_version(std::string_view text) {
    std::string_view rest = text;
    // Only the lower-case letter is stripped: "vv1.2.3" is read as 1.2.3, while "V1.2.3" reaches
    // parse_semver whole. The error below quotes the text as it was received.
    while (!rest.empty() && rest.front() == 'v')
        rest.remove_prefix(1);
    if (auto version = parse_semver(rest))
        return *version;
    return make_error("invalid semantic version `" + std::string(text) + "`");
}

// Checks fixed positions first, then the variable tail, and rebuilds the result from the original
// digits. "2024-01-02t03:04:05.50+00:00" becomes "2024-01-02T03:04:05.50Z".
Result<std::string> parse_rfc3339(std::string_view text) {
    // YYYY-MM-DD "T" hh:mm:ss [.fraction] ("Z" / ("+" / "-") hh:mm)
    auto fail = [](const char* why) { return make_error(why); };
    // The shortest valid text, "2024-01-02T03:04:05Z", has 20 characters. This check keeps every
    // fixed index below, up to text[19], in bounds.
    if (text.size() < 20)
        return fail("premature end of input");
    if (!digits(text.substr(0, 4)) || text[4] != '-' || !digits(text.substr(5, 2)) || text[7] != '-' ||
        !digits(text.substr(8, 2)))
        return fail("the date is not in the form YYYY-MM-DD");
    int year = number(text.substr(0, 4)), month = number(text.substr(5, 2)), day = number(text.substr(8, 2));
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table lookup, which uses month - 1 as its index.
    if (month < 1 || month > 12)
        return fail("the 'month' component could not be parsed");
    // 2024 and 2000 are leap years, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last_day = month_days[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > last_day)
        return fail("the 'day' component could not be parsed");
    if (text[10] != 'T' && text[10] != 't')
        return fail("a 'T' must separate the date and the time");
    if (!digits(text.substr(11, 2)) || text[13] != ':' || !digits(text.substr(14, 2)) || text[16] != ':' ||
        !digits(text.substr(17, 2)))
        return fail("the time is not in the form hh:mm:ss");
    int hour = number(text.substr(11, 2)), minute = number(text.substr(14, 2)), second = number(text.substr(17, 2));
    // Second 60 is let through for leap seconds, whatever the hour and minute.
    if (hour > 23 || minute > 59 || second > 60)
        return fail("a time component is out of range");
    std::size_t at = 19;
    std::string fraction;
    if (text[at] == '.') {
        std::size_t end = at + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // A dot with no digit after it, as in "05.Z".
        if (end == at + 1)
            return fail("the fraction of a second has no digits");
        // Kept with its dot and exactly as written, so trailing zeros stay.
        fraction = std::string(text.substr(at, end - at));
        at = end;
    }
    std::string offset;
    // Everything left must be the offset, so text after it, even a blank, fails.
    std::string_view rest = text.substr(at);
    if (rest == "Z" || rest == "z") {
        offset = "Z";
    } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && digits(rest.substr(1, 2)) && rest[3] == ':' &&
               digits(rest.substr(4, 2))) {
        if (number(rest.substr(1, 2)) > 23 || number(rest.substr(4, 2)) > 59)
            return fail("the offset is out of range");
        // "+00:00" and "-00:00" both become "Z". Other offsets are kept as they are, and the time
        // is not shifted to UTC.
        offset = rest.substr(1) == "00:00" ? std::string("Z") : std::string(rest);
    } else {
        return fail("the offset is not 'Z' or in the form +hh:mm");
    }
    return std::string(text.substr(0, 10)) + "T" + std::string(text.substr(11, 8)) + fraction + offset;
}

// Accepts whatever url_scheme can parse and drops the scheme. Which schemes are allowed is not
// decided here.
Result<void> check_absolute_url(const std::string& text) {
    auto scheme = url_scheme(text);
    if (!scheme)
        return make_error(scheme.error());
    return {};
}

Result<std::string> url_scheme(const std::string& text) {
    CURLU* url = curl_url();
    // The new handle holds no base URL and no default scheme is asked for, so relative text fails.
    // The flag admits schemes libcurl cannot transfer. If curl_url() gave null, this call returns
    // an error code, which is reported below like a bad URL.
    CURLUcode code = curl_url_set(url, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
    std::string scheme;
    if (code == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(url, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
            scheme = part;
            // libcurl allocated the text, so it goes back through curl_free once copied.
            curl_free(part);
        }
    }
    curl_url_cleanup(url);
    if (code != CURLUE_OK)
        return make_error(std::string("invalid URL `") + text + "`: " + curl_url_strerror(code));
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

Result<Release> read_manifest(const ParsedBody& body) {
    const Json& json = body.json;
    if (!json.is_object())
        return invalid_type(json, "struct RemoteRelease");
    // The members read below. A repeated member outside this set is tolerated.
    static const std::set<std::string> known = {"version",   "name", "notes",    "pub_date",
                                                "platforms", "url",  "signature"};
    // "name" is another spelling of "version", so its repeat is reported under that field.
    if (body.duplicate_member && known.count(*body.duplicate_member))
        return make_error("duplicate field `" +
                          (*body.duplicate_member == "name" ? std::string("version") : *body.duplicate_member) + "`");
    Release release;
    auto version = json.find("version");
    auto name = json.find("name");
    // Giving both spellings is an error even when one of them is null.
    if (version != json.end() && name != json.end())
        return make_error("duplicate field `version`");
    if (version == json.end())
        version = name;
    if (version == json.end())
        return make_error("missing field `version`");
    if (!version->is_string())
        return invalid_type(*version, "a string");
    auto parsed = parse_release_version(version->get<std::string>());
    if (!parsed)
        return make_error(parsed.error());
    release.version = std::move(parsed).value();

    auto notes = optional_text(json, "notes");
    if (!notes)
        return make_error(notes.error());
    release.notes = notes.value();

    auto date = optional_text(json, "pub_date");
    if (!date)
        return make_error(date.error());
    // Without a date the field stays unset; a date that is present but malformed fails the whole
    // manifest.
    if (date.value()) {
        auto canonical = parse_rfc3339(*date.value());
        if (!canonical)
            return make_error("invalid value for `pub_date`: " + canonical.error());
        release.pub_date = canonical.value();
    }

    auto platforms = json.find("platforms");
    // A non-null "platforms" decides the form, and top-level "url" and "signature" are then
    // ignored. An empty map is accepted, after which entry() finds nothing for any key.
    if (platforms != json.end() && !platforms->is_null()) {
        if (!platforms->is_object())
            return invalid_type(*platforms, "a map");
        for (const auto& [key, value] : platforms->items()) {
            // One bad entry fails the manifest, even if its platform is never asked for.
            auto entry = read_entry(value);
            if (!entry)
                return make_error(entry.error());
            release.platforms.emplace_back(key, std::move(entry).value());
        }
        return release;
    }

    // The flat form, reached when "platforms" is missing or null. Both texts are read as optional
    // only so that missing and null give the same message; neither may be absent.
    auto url = optional_text(json, "url");
    if (!url)
        return make_error(url.error());
    if (!url.value())
        return make_error("the `url` field was not set on the updater response");
    auto signature = optional_text(json, "signature");
    if (!signature)
        return make_error(signature.error());
    if (!signature.value())
        return make_error("the `signature` field was not set on the updater response");
    if (auto checked = check_absolute_url(*url.value()); !checked)
        return make_error(checked.error());
    release.flat = PlatformEntry{*url.value(), *signature.value()};
    return release;
}

} // namespace nrv::update
