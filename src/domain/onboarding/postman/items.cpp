#include "domain/onboarding/postman/items.h"

#include <fmt/format.h>

#include "domain/auth/auth_state.h"
#include "domain/import/postman/request.h"
#include "domain/onboarding/decimal.h"
#include "platform/fs/read_file.h"
#include "platform/json/parse.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"
#include "platform/url/percent.h"
#include "platform/uuid/uuid.h"

namespace domain::onboarding::postman {

namespace fs = std::filesystem;
using platform::json::Array;
using platform::json::Value;

namespace {

constexpr std::array<std::string_view, 4> kTimeMembers = {"time", "updatedAt", "createdAt", "timestamp"};

bool is_array(Value const* v) { return v && v->is_array(); }

std::size_t array_size(Value const* v) { return is_array(v) ? v->as_array().size() : 0; }

bool looks_like_history_entry(Value const& first) {
    return first.is_object() &&
           (first.find("request") || (first.find("response") && first.find("updatedAt")));
}

std::optional<std::string> non_blank_text(Value const* v) {
    if (!v || !v->is_string() || platform::text::is_blank(v->as_string())) return std::nullopt;
    return v->as_string();
}

std::uint64_t entry_time(Value const& entry) {
    for (auto name : kTimeMembers)
        if (auto const* v = entry.find(name); v && v->is_uint()) return v->as_uint();
    for (auto name : kTimeMembers)
        if (auto const* v = entry.find(name); v && v->is_string())
            if (auto n = parse_plus_decimal(v->as_string())) return *n;
    return static_cast<std::uint64_t>(platform::time::unix_millis_now());
}

std::string entry_id(Value const& entry) {
    if (auto const* id = entry.find("id"); id && id->is_string()) return id->as_string();
    auto uuid = platform::uuid::uuid_v4();
    return uuid ? platform::uuid::to_string(*uuid) : std::string();
}

}  // namespace

std::optional<std::string> stem_text(fs::path const& path) {
    auto stem = path.stem().native();
    if (stem.empty() || !platform::json::valid_utf8(stem)) return std::nullopt;
    return stem;
}

std::optional<PostmanItem> read_postman_file(fs::path const& path) {
    platform::fs::ReadLimits limits;
    limits.max_bytes = kMaxPostmanFileBytes;
    auto text = platform::fs::read_file(path, limits);
    if (!text) return std::nullopt;
    auto document = platform::json::parse_bytes(*text);
    if (!document) return std::nullopt;
    return classify_postman_json(path, *document);
}

std::optional<PostmanItem> classify_postman_json(fs::path const& path, Value const& document) {
    auto stem = stem_text(path).value_or(std::string(kDefaultStem));
    PostmanItem item;
    item.id = platform::url::utf8_decode_lossy(path.native());
    item.path = path;
    auto const* collections = document.find("collections");
    auto const* environments = document.find("environments");
    if (is_array(collections) && is_array(environments)) {
        auto c = array_size(collections), e = array_size(environments);
        item.kind = PostmanItemKind::BackupSnapshot;
        item.name = stem + " (Backup Snapshot)";
        item.summary = fmt::format("{} collections, {} environments", c, e);
        item.count = c + e;
        return item;
    }
    Value const* root = &document;
    if (auto const* inner = document.find("collection")) root = inner;
    if (root->is_object()) {
        auto const* info = root->find("info");
        auto const* items = root->find("item");
        bool schema = info && info->is_object() && info->find("schema") && info->find("schema")->is_string();
        if (info && (schema || is_array(items))) {
            auto const* name = info->is_object() ? info->find("name") : nullptr;
            item.kind = PostmanItemKind::Collection;
            item.name = name && name->is_string() ? name->as_string() : stem;
            item.count = count_postman_requests(items);
            item.summary = fmt::format("{} requests", item.count);
            return item;
        }
        if (auto const* values = root->find("values"); is_array(values)) {
            auto const* name = root->find("name");
            item.kind = PostmanItemKind::Environment;
            item.name = name && name->is_string() ? name->as_string() : stem;
            item.count = array_size(values);
            item.summary = fmt::format("{} variables", item.count);
            return item;
        }
    }
    if (auto const* entries = history_entries(document)) {
        if (entries->empty()) return std::nullopt;
        item.kind = PostmanItemKind::History;
        item.name = stem + " (History)";
        item.count = entries->size();
        item.summary = fmt::format("{} requests", item.count);
        return item;
    }
    return std::nullopt;
}

std::uint64_t count_postman_requests(Value const* items) {
    if (!is_array(items)) return 0;
    std::uint64_t n = 0;
    for (auto const& element : items->as_array()) {
        if (!element.is_object()) continue;
        if (element.find("request"))
            ++n;
        else if (auto const* inner = element.find("item"); is_array(inner))
            n += count_postman_requests(inner);
    }
    return n;
}

Array const* history_entries(Value const& document) {
    if (auto const* history = document.find("history"); is_array(history)) return &history->as_array();
    if (document.is_array() && !document.as_array().empty() &&
        looks_like_history_entry(document.as_array().front()))
        return &document.as_array();
    return nullptr;
}

std::vector<collection::SavedRequest> history_requests(Value const& document) {
    std::vector<collection::SavedRequest> out;
    auto const* entries = history_entries(document);
    if (!entries) return out;
    auth::AuthState const parent;
    request::RequestSettings const settings;
    std::size_t number = 0;
    for (auto const& entry : *entries) {
        ++number;
        Value const* request = &entry;
        if (auto const* inner = entry.find("request")) request = inner;
        auto converted = import::postman::convert_request(*request, parent, settings);
        if (!converted) continue;
        std::string name;
        if (auto text = non_blank_text(entry.find("name")))
            name = std::move(*text);
        else if (auto inner_name = non_blank_text(request->find("name")))
            name = std::move(*inner_name);
        else if (!converted->url.empty())
            name = converted->url;
        else
            name = fmt::format("Request {}", number);
        out.push_back(collection::SavedRequest::make(entry_id(entry), std::move(name), std::move(*converted),
                                                     entry_time(entry)));
    }
    return out;
}

}  // namespace domain::onboarding::postman
