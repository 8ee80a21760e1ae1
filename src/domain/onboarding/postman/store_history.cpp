#include "domain/onboarding/postman/store_history.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "domain/onboarding/environment.h"
#include "domain/onboarding/files.h"
#include "domain/onboarding/temp_copies.h"
#include "domain/templates/date_time.h"
#include "platform/json/scan.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"
#include "platform/uuid/uuid.h"

namespace domain::onboarding::postman {

namespace fs = std::filesystem;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

namespace {

constexpr std::string_view kStoreSuffix = ".indexeddb.leveldb";

// A left-to-right reader of fixed-width date-time fields.
struct Fields {
    std::string_view text;
    std::size_t pos = 0;

    std::optional<int> digits(std::size_t n) {
        if (text.size() - pos < n) return std::nullopt;
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            char c = text[pos + i];
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        pos += n;
        return v;
    }
    std::optional<char> one_of(std::string_view choices) {
        if (pos >= text.size() || choices.find(text[pos]) == std::string_view::npos) return std::nullopt;
        return text[pos++];
    }
    bool done() const { return pos == text.size(); }
};

Value copied(Value const* v) { return v ? *v : Value(); }

Value const* member(leveldb::LevelDbObject const& object, std::string_view key) { return object.find(key); }

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::optional<Value> stored_body(leveldb::LevelDbObject const& record) {
    auto const* mode = member(record, "dataMode");
    auto const* data = member(record, "data");
    if (!mode || !mode->is_string() || !data) return std::nullopt;
    auto const& m = mode->as_string();
    Object body;
    if (m == "raw") {
        body.set("mode", "raw");
        body.set("raw", data->is_string() ? data->as_string() : std::string());
        body.set("options", copied(member(record, "dataOptions")));
    } else if (m == "urlencoded") {
        body.set("mode", "urlencoded");
        body.set("urlencoded", convert_key_value_rows(data));
    } else if (m == "params" || m == "formdata") {
        body.set("mode", "formdata");
        body.set("formdata", convert_key_value_rows(data));
    } else if (m == "file" || m == "binary") {
        body.set("mode", "file");
        body.set("file", *data);
    } else if (m == "graphql") {
        body.set("mode", "graphql");
        body.set("graphql", *data);
    } else {
        return std::nullopt;
    }
    return Value(std::move(body));
}

// The value's JSON text; texts, the usual case, without the whole writer.
void append_json(std::string& out, Value const* v) {
    if (!v)
        out += "null";
    else if (v->is_string())
        platform::json::append_escaped(out, v->as_string());
    else
        platform::json::write_compact(*v, out);
}

std::string history_key(Value const& entry) {
    auto const* request = entry.find("request");
    auto const* method = request ? request->find("method") : nullptr;
    auto const* url = request ? request->find("url") : nullptr;
    std::string key;
    append_json(key, method);
    key += '\n';
    append_json(key, url ? url->find("raw") : nullptr);
    return key;
}

std::vector<fs::path> sorted_entries(fs::path const& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

// The entries of one store, newest first, duplicates removed.
void read_store(fs::path const& store, Array& out) {
    std::vector<std::pair<std::uint64_t, Value>> pairs;
    leveldb::for_each_leveldb_object(store, [&](leveldb::LevelDbObject&& object) {
        if (auto pair = convert_stored_request(object)) pairs.push_back(std::move(*pair));
    });
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](auto const& a, auto const& b) { return a.first > b.first; });
    HistorySeen seen;
    seen.ids.reserve(pairs.size());
    seen.keys.reserve(pairs.size());
    for (auto& [time, entry] : pairs)
        if (keep_unique_history_entry(entry, seen)) out.push_back(std::move(entry));
}

}  // namespace

std::optional<std::int64_t> parse_rfc3339_millis(std::string_view text) {
    Fields f{text};
    auto year = f.digits(4);
    if (!year || !f.one_of("-")) return std::nullopt;
    auto month = f.digits(2);
    if (!month || !f.one_of("-")) return std::nullopt;
    auto day = f.digits(2);
    if (!day || !f.one_of("Tt ")) return std::nullopt;
    auto hour = f.digits(2);
    if (!hour || !f.one_of(":")) return std::nullopt;
    auto minute = f.digits(2);
    if (!minute || !f.one_of(":")) return std::nullopt;
    auto second = f.digits(2);
    if (!second) return std::nullopt;
    if (!templates::is_valid_date(*year, *month, *day) || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::int64_t millis = 0;
    if (f.one_of(".")) {
        std::size_t start = f.pos;
        int scale = 100;
        while (auto digit = f.digits(1)) {
            millis += *digit * scale;
            scale /= 10;
        }
        if (f.pos == start) return std::nullopt;
    }
    std::int64_t offset_minutes = 0;
    if (!f.one_of("Zz")) {
        auto sign = f.one_of("+-");
        if (!sign) return std::nullopt;
        auto oh = f.digits(2);
        if (!oh || !f.one_of(":")) return std::nullopt;
        auto om = f.digits(2);
        if (!om || *oh > 23 || *om > 59) return std::nullopt;
        offset_minutes = (*oh * 60 + *om) * (*sign == '-' ? -1 : 1);
    }
    if (!f.done()) return std::nullopt;
    std::int64_t seconds = templates::days_from_civil(*year, *month, *day) * 86'400 + *hour * 3'600 +
                           *minute * 60 + *second - offset_minutes * 60;
    return seconds * 1'000 + millis;
}

Array convert_key_value_rows(Value const* rows) {
    Array out;
    if (!rows || !rows->is_array()) return out;
    for (auto const& stored : rows->as_array()) {
        if (!stored.is_object()) continue;
        Object row;
        for (auto key : {"key", "value", "src", "type"})
            if (auto const* v = stored.find(key); v && !v->is_null()) row.set(key, *v);
        if (auto const* v = stored.find("description"); v && v->is_string()) row.set("description", *v);
        if (auto const* v = stored.find("enabled"); v && v->is_bool() && !v->as_bool())
            row.set("disabled", true);
        out.emplace_back(std::move(row));
    }
    return out;
}

std::optional<std::pair<std::uint64_t, Value>> convert_stored_request(leveldb::LevelDbObject const& record) {
    auto const* created = member(record, "createdAt");
    auto const* url = member(record, "url");
    auto const* method = member(record, "method");
    if (!created || !created->is_string() || !url || !url->is_string() || !method || !method->is_string() ||
        !member(record, "headerData"))
        return std::nullopt;
    std::string const trimmed(platform::text::trim(url->as_string()));
    if (trimmed.empty()) return std::nullopt;
    auto time = static_cast<std::uint64_t>(platform::time::unix_millis_now());
    if (auto millis = parse_rfc3339_millis(created->as_string()))
        time = *millis < 0 ? 0 : static_cast<std::uint64_t>(*millis);
    std::string id;
    if (auto const* stored = member(record, "id"); stored && stored->is_string()) {
        id = stored->as_string();
    } else if (auto uuid = platform::uuid::uuid_v4()) {
        id = platform::uuid::to_string(*uuid);
    }
    Object url_object;
    url_object.set("raw", trimmed);
    url_object.set("query", convert_key_value_rows(member(record, "queryParams")));
    url_object.set("variable", convert_key_value_rows(member(record, "pathVariableData")));
    Object request;
    request.set("method", upper_ascii(method->as_string()));
    request.set("url", std::move(url_object));
    request.set("header", convert_key_value_rows(member(record, "headerData")));
    if (auto body = stored_body(record)) request.set("body", std::move(*body));
    if (auto const* auth = member(record, "auth"); auth && auth->is_object()) request.set("auth", *auth);
    Object entry;
    entry.set("id", std::move(id));
    entry.set("name", trimmed);
    entry.set("time", time);
    entry.set("request", std::move(request));
    return std::pair{time, Value(std::move(entry))};
}

bool keep_unique_history_entry(Value const& entry, HistorySeen& seen) {
    auto const* id = entry.find("id");
    std::string id_text = id && id->is_string() ? id->as_string() : std::string();
    if (!seen.ids.insert(std::move(id_text)).second) return false;
    return seen.keys.insert(history_key(entry)).second;
}

Array read_store_history() {
    Array history;
    auto appdata = appdata_folder();
    if (!appdata) return history;
    auto partitions = *appdata / "Postman" / "Partitions";
    if (!is_folder(partitions)) return history;
    for (auto const& partition : sorted_entries(partitions)) {
        if (!is_folder(partition) || !is_folder(partition / "IndexedDB")) continue;
        for (auto const& store : sorted_entries(partition / "IndexedDB")) {
            auto const name = store.filename().native();
            if (!platform::json::valid_utf8(name) || !name.ends_with(kStoreSuffix)) continue;
            read_store(store, history);
        }
    }
    return history;
}

void extract_store_history(std::vector<PostmanItem>& items) {
    auto history = read_store_history();
    if (history.empty()) return;
    auto const n = static_cast<std::uint64_t>(history.size());
    Object document;
    document.set("history", std::move(history));
    auto text = platform::json::write_pretty(Value(std::move(document)));
    auto folder = private_copies_folder();
    if (!folder || !platform::fs::write_private_file(*folder, kExtractedHistoryFile, text)) return;
    items.push_back({PostmanItemKind::History, std::string(kStoreHistoryId), "Postman Request History",
                     *folder / kExtractedHistoryFile, fmt::format("{} requests from local database", n), n});
}

}  // namespace domain::onboarding::postman
