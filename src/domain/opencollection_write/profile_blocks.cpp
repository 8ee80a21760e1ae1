#include "domain/opencollection_write/profile_blocks.h"

namespace domain::opencollection_write {

namespace {

namespace yaml = platform::yaml;

void put(yaml::Mapping& m, std::string_view key, yaml::Value value) {
    m.set(yaml::Value(key), std::move(value));
}

}  // namespace

yaml::Mapping environment_document(std::string_view name, std::span<request::EnvVar const> vars,
                                   std::string_view id, std::int64_t order) {
    yaml::Sequence rows;
    rows.reserve(vars.size());
    for (auto const& v : vars) {
        yaml::Mapping row;
        put(row, "name", yaml::Value(v.key));
        if (!v.value.empty()) put(row, "value", yaml::Value(v.value));
        put(row, "enabled", yaml::Value(v.enabled));
        put(row, "secret", yaml::Value(v.secret));
        rows.emplace_back(std::move(row));
    }
    yaml::Mapping velmor;
    put(velmor, "id", yaml::Value(id));
    put(velmor, "order", yaml::Value(order));
    yaml::Mapping extensions;
    put(extensions, "velmor", yaml::Value(std::move(velmor)));

    yaml::Mapping doc;
    put(doc, "name", yaml::Value(name));
    put(doc, "variables", yaml::Value(std::move(rows)));
    put(doc, "extensions", yaml::Value(std::move(extensions)));
    return doc;
}

void set_velmor_extension(yaml::Mapping& document, VelmorExtension const& e) {
    bool const history = e.kind == kHistoryKind;
    yaml::Mapping velmor;
    put(velmor, "kind", yaml::Value(e.kind));
    put(velmor, "schema_version", yaml::Value(1));
    put(velmor, "id", yaml::Value(e.id));
    if (e.order) put(velmor, "order", yaml::Value(*e.order));
    put(velmor, history ? "sent_at_ms" : "saved_at_ms", yaml::Value(e.time_ms));
    if (e.request_id) put(velmor, "request_id", yaml::Value(*e.request_id));
    if (history && e.request_fingerprint)
        put(velmor, "request_fingerprint", yaml::Value(*e.request_fingerprint));
    if (e.response_id) put(velmor, "response_id", yaml::Value(*e.response_id));
    yaml::Mapping extensions;
    put(extensions, "velmor", yaml::Value(std::move(velmor)));
    put(document, "extensions", yaml::Value(std::move(extensions)));
}

}  // namespace domain::opencollection_write
