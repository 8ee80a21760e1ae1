/*
 * Builds the `extensions` mapping in two forms: one returned for environment documents to embed,
 * the other set straight into a given document. Both nest a freshly built `velmor` mapping, moved
 * into place once filled.
 */
#include "domain/opencollection_write/profile_blocks.h"

namespace domain::opencollection_write {

namespace {

namespace yaml = platform::yaml;

void put_entry(yaml::Mapping& m, std::string_view key, yaml::Value value) {
    m.set(yaml::Value(key), std::move(value));
}

}  // namespace

yaml::Mapping id_and_order_extensions(std::string_view id, std::int64_t order) {
    yaml::Mapping velmor;
    put_entry(velmor, "id", yaml::Value(id));
    put_entry(velmor, "order", yaml::Value(order));
    yaml::Mapping extensions;
    put_entry(extensions, "velmor", yaml::Value(std::move(velmor)));
    return extensions;
}

void set_velmor_extension(yaml::Mapping& document, VelmorExtension const& e) {
    // The kind picks the key for `time_ms`: with kHistoryKind, 5000 is written as `sent_at_ms:
    // 5000`, with any other kind as `saved_at_ms: 5000`.
    bool const history = e.kind == kHistoryKind;
    yaml::Mapping velmor;
    put_entry(velmor, "kind", yaml::Value(e.kind));
    put_entry(velmor, "schema_version", yaml::Value(1));
    put_entry(velmor, "id", yaml::Value(e.id));
    // An unset optional leaves its key out altogether; an order of 0 is set and is written.
    if (e.order) put_entry(velmor, "order", yaml::Value(*e.order));
    put_entry(velmor, history ? "sent_at_ms" : "saved_at_ms", yaml::Value(e.time_ms));
    if (e.request_id) put_entry(velmor, "request_id", yaml::Value(*e.request_id));
    // A fingerprint set on another kind is dropped.
    if (history && e.request_fingerprint)
        put_entry(velmor, "request_fingerprint", yaml::Value(*e.request_fingerprint));
    if (e.response_id) put_entry(velmor, "response_id", yaml::Value(*e.response_id));
    yaml::Mapping extensions;
    put_entry(extensions, "velmor", yaml::Value(std::move(velmor)));
    put_entry(document, "extensions", yaml::Value(std::move(extensions)));
}

}  // namespace domain::opencollection_write
