/*
 * Turns a script into Rhai text plus warnings placed on source lines, and keeps finished
 * translations in a process-wide cache. Bruno source is first rewritten, then either dialect is
 * lowered, and the output is searched for `pm` paths that remain without support. Warning lines
 * refer to the source as given, so they are found again by text when the rewrite changed the line
 * count. Cache access goes through one mutex, which is not held during translation.
 */
#include "domain/script/translate/translate.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "domain/script/translate/native_rewrites.h"
#include "domain/script/translate/pm_paths.h"
#include "domain/script/translate/queries.h"
#include "platform/ascii.h"
#include "platform/random/random.h"
#include "platform/text/white_space.h"

namespace domain::script::translate {

namespace {

// The legacy sandbox functions of `postman.` that have a modern form.
constexpr std::string_view kLegacyPostmanFunctions[] = {
    "setNextRequest",           "setGlobalVariable",         "getGlobalVariable",
    "getResponseCookie",        "getResponseHeader",         "clearGlobalVariable",
    "clearGlobalVariables",     "setEnvironmentVariable",    "getEnvironmentVariable",
    "clearEnvironmentVariable", "clearEnvironmentVariables",
};

// The lines are views into `text` and live no longer than it does. A final line break adds no
// empty line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto cut = text.find('\n');
        lines.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return lines;
}

// The index is zero-based.
std::optional<std::size_t> first_line_containing(std::vector<std::string_view> const& lines,
                                                 std::string_view needle) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(needle) != std::string_view::npos) return i;
    return std::nullopt;
}

// The first 24 characters after the message's first ": ", trimmed.
std::string_view message_probe(std::string_view message) {
    // A message without ": " yields an empty probe, and its warning then stays without a line.
    auto colon = message.find(": ");
    if (colon == std::string_view::npos) return {};
    auto part = platform::text::trim(message.substr(colon + 2));
    std::size_t end = 0;
    // Counts characters, not bytes, by reading each UTF-8 lead byte: 24 three-byte characters take
    // 72 bytes. A stray continuation byte advances by one.
    for (int count = 0; end < part.size() && count < 24; ++count) {
        auto lead = static_cast<unsigned char>(part[end]);
        end += lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }
    // A sequence cut off at the end can push `end` past the text, hence the limit.
    return part.substr(0, std::min(end, part.size()));
}

// Holds the full source text, so two scripts whose hashes collide are still told apart by
// comparison.
struct CacheKey {
    ScriptSyntax syntax;
    ScriptKind kind;
    std::string text;
    bool operator==(CacheKey const&) const = default;
};

struct SeededHash {
    std::uint64_t seed;
    std::size_t operator()(CacheKey const& k) const {
        std::uint64_t h = std::hash<std::string_view>{}(k.text) ^ seed;
        // Shifting the syntax by 8 bits keeps it apart from the kind as long as kind values stay
        // below 256.
        h ^= (static_cast<std::uint64_t>(k.syntax) << 8 | static_cast<std::uint64_t>(k.kind)) +
             0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdULL;
        return static_cast<std::size_t>(h ^ (h >> 33));
    }
};

std::uint64_t draw_seed() {
    std::uint8_t bytes[8] = {};
    if (!platform::random::fill_random(bytes)) {
        // When no random bytes are to be had, the buffer's address serves as the seed. The smaller
        // of the two sizes is copied, so a 4-byte pointer fills half of it.
        auto fallback = reinterpret_cast<std::uintptr_t>(&bytes);
        std::memcpy(bytes, &fallback, sizeof bytes < sizeof fallback ? sizeof bytes : sizeof fallback);
    }
    std::uint64_t seed = 0;
    std::memcpy(&seed, bytes, sizeof seed);
    return seed;
}

struct TranslationCache {
    std::mutex translation_cache_lock;  // guards `entries`
    // The seed is drawn once, when the map is built, because a key must hash alike for as long as
    // the map lives.
    std::unordered_map<CacheKey, SharedTranslation, SeededHash> entries{16, SeededHash{draw_seed()}};
};

// Built on first use; C++ guarantees that concurrent first calls construct a local static only
// once.
TranslationCache& cache() {
    static TranslationCache c;
    return c;
}

}  // namespace

TranslatedScript translate_script(ScriptSyntax syntax, std::string_view source) {
    bool bruno = syntax == ScriptSyntax::bruno;
    // Only a Bruno script is rewritten before lowering; a Postman one is
    // lowered as it stands, without a copy.
    std::string rewritten = bruno ? rewrite_native_declarations(source) : std::string();
    // A view into `rewritten` for Bruno, so that string has to stay alive through the lowering and
    // the line count below.
    std::string_view input = bruno ? std::string_view(rewritten) : source;
    auto lowered = lower_script(input, bruno ? LowerDialect::bruno : LowerDialect::postman);
    // The source's lines only serve to place warnings, and most scripts
    // have none.
    std::vector<std::string_view> source_lines;
    bool split = false;
    // Splits on first need. The separate `split` flag is used because an empty source gives an
    // empty list even after splitting.
    auto lines = [&]() -> std::vector<std::string_view> const& {
        if (!split) source_lines = split_lines(source);
        split = true;
        return source_lines;
    };
    TranslatedScript out;
    out.text = std::move(lowered.text);
    if (!lowered.warnings.empty()) {
        // Lowering reports lines of `input`. If the Bruno rewrite changed the number of lines,
        // these no longer fit the source, and each warning is placed anew by its message's probe.
        // Postman input is the source itself and skips the count.
        bool same_lines = !bruno || split_lines(input).size() == lines().size();
        for (auto& w : lowered.warnings) {
            if (!w.line || !same_lines) {
                auto probe = message_probe(w.message);
                w.line = probe.empty() ? std::nullopt : first_line_containing(lines(), probe);
            }
            out.warnings.push_back(std::move(w));
        }
    }
    // Runs on the translated text, so a path that lowering has replaced no longer appears. For
    // Bruno each path found is reported, for Postman only the unsupported ones.
    for (auto const& path : collect_pm_paths(out.text)) {
        if (!bruno && is_supported_pm_path(path)) continue;
        out.warnings.push_back({first_line_containing(lines(), path), "no Velmor equivalent: " + path});
    }
    return out;
}

SharedTranslation translate_script_cached(ScriptSyntax syntax, ScriptKind kind, std::string_view source) {
    auto& c = cache();
    CacheKey key{syntax, kind, std::string(source)};
    {
        // Released before translating, so a slow script does not hold up other threads. Two
        // threads may then translate the same source; the later insert replaces the earlier one
        // with an equal result.
        std::lock_guard lock(c.translation_cache_lock);
        if (auto it = c.entries.find(key); it != c.entries.end()) return it->second;
    }
    auto fresh = std::make_shared<TranslatedScript const>(translate_script(syntax, source));
    std::lock_guard lock(c.translation_cache_lock);
    // A full cache is emptied whole instead of evicting single entries. Callers keep their
    // results, which are shared pointers.
    if (c.entries.size() >= kTranslationCacheEntries) c.entries.clear();
    c.entries.insert_or_assign(std::move(key), fresh);
    return fresh;
}

std::size_t translation_cache_size() {
    auto& c = cache();
    std::lock_guard lock(c.translation_cache_lock);
    return c.entries.size();
}

std::vector<ScriptWarning> script_warnings(RuntimeScript const& script) {
    // Rhai code needs no translation and blank code has nothing to warn about, so neither takes a
    // cache entry.
    if (script.syntax == ScriptSyntax::rhai || platform::text::is_blank(script.code)) return {};
    return translate_script_cached(script.syntax, script.kind, script.code)->warnings;
}

bool is_supported_pm_path(std::string_view path) {
    std::vector<std::string_view> parts;
    while (true) {
        auto dot = path.find('.');
        parts.push_back(path.substr(0, dot));
        if (dot == std::string_view::npos) break;
        path.remove_prefix(dot + 1);
    }
    // A bare name such as `pm`, with no member after it, is accepted.
    if (parts.size() == 1) return true;
    if (parts[0] == "postman") return one_of(parts[1], kLegacyPostmanFunctions) || parts[1] == "__execution";
    if (parts[0] != "pm") return false;
    auto second = parts[1];
    bool alone = parts.size() == 2;
    auto third = alone ? std::string_view{} : parts[2];
    static constexpr std::string_view kAlways[] = {"expect",   "request",     "cookies",       "require",
                                                   "response", "sendRequest", "setNextRequest"};
    // For these, whatever follows is accepted too: `pm.response.a.b` passes.
    if (one_of(second, kAlways)) return true;
    // `pm.info` and `pm.info.requestName` pass, `pm.info.other` does not. Parts after the third
    // are not looked at.
    auto alone_or = [&](auto const& names) { return alone || one_of(third, names); };
    static constexpr std::string_view kInfo[] = {"iterationCount", "requestName", "eventName", "iteration",
                                                 "requestId"};
    static constexpr std::string_view kTest[] = {"index", "skip"};
    static constexpr std::string_view kVault[] = {"unset", "get", "set"};
    static constexpr std::string_view kExecution[] = {"location", "runRequest", "skipRequest",
                                                      "setNextRequest"};
    static constexpr std::string_view kVisualizer[] = {"clear", "set"};
    static constexpr std::string_view kScopes[] = {"globals", "variables", "environment", "iterationData",
                                                   "collectionVariables"};
    static constexpr std::string_view kScopeMembers[] = {
        "id",     "get",    "set",      "has",       "name",      "unset",           "clear",
        "toJSON", "values", "toObject", "replaceIn", "mutations", "syncVariablesTo", "syncVariablesFrom"};
    if (second == "info") return alone_or(kInfo);
    if (second == "test") return alone_or(kTest);
    if (second == "vault") return alone_or(kVault);
    if (second == "execution") return alone_or(kExecution);
    if (second == "visualizer") return alone_or(kVisualizer);
    if (one_of(second, kScopes)) return alone_or(kScopeMembers);
    return false;
}

// Only the first row whose key matches without regard to case is changed, and it keeps its own
// spelling: setting `content-type` updates `Content-Type`. A disabled row is switched on again;
// with no match a new enabled row is appended.
void upsert_request_row(std::vector<request::KeyValue>& rows, std::string_view key, std::string_view value) {
    for (auto& row : rows) {
        if (!platform::ascii::equals_ignoring_case(row.key, key)) continue;
        row.value = std::string(value);
        row.enabled = true;
        return;
    }
    rows.push_back({std::string(key), std::string(value), {}, true});
}

}  // namespace domain::script::translate
