#include "domain/onboarding/postman/import.h"

#include "domain/import/postman/collection.h"
#include "domain/onboarding/environment.h"
#include "domain/onboarding/files.h"
#include "platform/fs/read_file.h"
#include "platform/json/parse.h"
#include "platform/text/byte_order_mark.h"

namespace domain::onboarding::postman {

namespace fs = std::filesystem;
using import::ImportResult;
using platform::json::Value;

namespace {

platform::Result<std::string> read_text(fs::path const& path) {
    auto bytes = platform::fs::read_file(path, {});
    auto failed = [&](std::string_view why) {
        return platform::fail("Failed to read " + path_text(path) + ": " + std::string(why));
    };
    if (!bytes) return failed(bytes.error().message);
    // Environment files saved by Windows tools come as UTF-16. Bytes that
    // are not UTF-8 stay: the import reads them as Latin-1 and says where.
    auto text = platform::text::text_after_byte_order_mark(*bytes);
    if (!text) return failed(kNotUtf8);
    return std::move(*text);
}

platform::Result<Value> parse(std::string_view text) {
    auto document = platform::json::parse(text);
    if (!document) return platform::fail(std::string(kNotValidJson) + document.error().message);
    return std::move(*document);
}

template <class T>
void append(std::vector<T>& to, std::vector<T>&& from) {
    for (auto& x : from) to.push_back(std::move(x));
}

ImportResult import_backup(Value const& collections, Value const& environments) {
    ImportResult out;
    for (auto const& element : collections.as_array()) {
        auto one = import::postman::import_collection(element);
        if (!one) continue;
        append(out.collections, std::move(one->collections));
        append(out.notes, std::move(one->notes));
        out.request_count += one->request_count;
    }
    for (auto const& element : environments.as_array()) {
        auto one = import::postman::import_environment(element);
        append(out.environments, std::move(one.environments));
        append(out.notes, std::move(one.notes));
        if (one.globals) out.globals = std::move(one.globals);
    }
    return out;
}

}  // namespace

platform::Result<ImportResult> import_postman_item(fs::path const& path, PostmanItemKind kind) {
    auto result = TRY(import_postman_file(path));
    if (kind == PostmanItemKind::Collection) {
        result.environments.clear();
        result.globals.reset();
    } else if (kind == PostmanItemKind::Environment) {
        result.collections.clear();
        result.request_count = 0;
    }
    return result;
}

platform::Result<ImportResult> import_postman_file(fs::path const& path) {
    return import_postman_text(TRY(read_text(path)));
}

platform::Result<ImportResult> import_postman_text(std::string_view text) {
    auto document = TRY(parse(text));
    auto const* collections = document.find("collections");
    auto const* environments = document.find("environments");
    if (collections && collections->is_array() && environments && environments->is_array())
        return import_backup(*collections, *environments);
    if (import::postman::is_legacy_globals(document)) return import::postman::import_environment(document);
    Value const* root = &document;
    if (auto const* inner = document.find("collection")) root = inner;
    if (root->is_object()) {
        if (auto const* items = root->find("item"); (items && items->is_array()) || root->find("info"))
            return import::postman::import_collection(document);
        if (auto const* values = root->find("values"); values && values->is_array())
            return import::postman::import_environment(document);
    }
    return platform::fail(std::string(kUnrecognizedPostmanFile));
}

platform::Result<std::vector<collection::SavedRequest>> import_postman_history(fs::path const& path) {
    auto document = TRY(parse(TRY(read_text(path))));
    auto requests = history_requests(document);
    if (requests.empty()) return platform::fail(std::string(kNoHistoryRequests));
    return requests;
}

}  // namespace domain::onboarding::postman
