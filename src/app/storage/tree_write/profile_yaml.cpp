/*
 * Builds the YAML of variable, environment and folder documents as in-memory mappings, then turns
 * a mapping into text. The row, auth and extension shapes come from domain::opencollection_write,
 * while the runtime block is laid out here. A caller makes a mapping first and passes it to
 * document_text, which is where a writer error can surface. Nothing here touches the disk or keeps
 * state between calls.
 */
#include "app/storage/tree_write/profile_yaml.h"

#include "domain/opencollection_write/auth.h"
#include "domain/opencollection_write/profile_blocks.h"
#include "platform/records/table.h"
#include "platform/text/utf8_repair.h"
#include "platform/text/white_space.h"
#include "platform/yaml/writer.h"

namespace app::storage::tree_write {

namespace {

namespace yaml = platform::yaml;
using domain::opencollection::RequestRuntime;
using domain::opencollection::ScriptSyntax;

void put(yaml::Mapping& m, std::string_view key, yaml::Value value) {
    m.set(yaml::Value(key), std::move(value));
}

// The enumerator's number is the index into the name table, so the names must stand in enumerator
// order, counted from zero.
template <class E>
std::string_view enum_name(E value) {
    return platform::records::enum_names<E>()[static_cast<std::size_t>(value)];
}

// Both lists are written even when empty: a runtime holding just one skipped name still gets empty
// "scripts" and "assertions" beside "skip_inherited".
yaml::Value runtime_block(RequestRuntime const& runtime) {
    yaml::Sequence scripts;
    for (auto const& s : runtime.scripts) {
        yaml::Mapping row;
        put(row, "kind", yaml::Value(enum_name(s.kind)));
        put(row, "code", yaml::Value(s.code));
        // A row without "syntax" stands for rhai, so a different default here would change what
        // such rows mean.
        if (s.syntax != ScriptSyntax::rhai) put(row, "syntax", yaml::Value(enum_name(s.syntax)));
        scripts.emplace_back(std::move(row));
    }
    yaml::Sequence assertions;
    for (auto const& a : runtime.assertions) {
        yaml::Mapping row;
        put(row, "expression", yaml::Value(a.expression));
        put(row, "operator", yaml::Value(a.operator_));
        // The key stays when there is no value, which keeps that case apart from an empty string.
        put(row, "value", a.value ? yaml::Value(*a.value) : yaml::Value());
        put(row, "description", yaml::Value(a.description));
        put(row, "disabled", yaml::Value(a.disabled));
        assertions.emplace_back(std::move(row));
    }
    yaml::Mapping block;
    put(block, "scripts", yaml::Value(std::move(scripts)));
    put(block, "assertions", yaml::Value(std::move(assertions)));
    if (!runtime.skip_inherited.empty()) {
        yaml::Sequence skip;
        for (auto const& name : runtime.skip_inherited) skip.emplace_back(name);
        put(block, "skip_inherited", yaml::Value(std::move(skip)));
    }
    return yaml::Value(std::move(block));
}

}  // namespace

yaml::Sequence variable_rows(std::span<StoredVar const> vars) {
    return domain::opencollection_write::variable_rows(vars);
}

yaml::Mapping variables_document(std::string_view name, std::span<StoredVar const> vars) {
    yaml::Mapping doc;
    put(doc, "name", yaml::Value(name));
    put(doc, "variables", yaml::Value(variable_rows(vars)));
    return doc;
}

yaml::Mapping environment_document(std::string_view name, std::span<StoredVar const> vars,
                                   std::string_view id, std::int64_t order) {
    return domain::opencollection_write::environment_document(name, vars, id, order);
}

yaml::Mapping folder_document(std::string_view name, std::span<StoredVar const> vars,
                              RequestRuntime const& runtime, std::string_view id, std::int64_t order,
                              domain::auth::AuthState const* auth) {
    yaml::Mapping info;
    put(info, "name", yaml::Value(name));
    yaml::Mapping doc;
    put(doc, "info", yaml::Value(std::move(info)));
    if (!vars.empty()) put(doc, "variables", yaml::Value(variable_rows(vars)));
    // Tests the same three lists that runtime_block writes. A list added there needs a test here
    // too, or a folder holding nothing else would lose it.
    if (!runtime.scripts.empty() || !runtime.assertions.empty() || !runtime.skip_inherited.empty())
        put(doc, "runtime", runtime_block(runtime));
    if (auth) {
        // An auth that yields no block leaves out "request" altogether, as a null one does.
        if (auto block = domain::opencollection_write::write_auth(*auth)) {
            yaml::Mapping request;
            put(request, "auth", std::move(*block));
            put(doc, "request", yaml::Value(std::move(request)));
        }
    }
    put(doc, "extensions", yaml::Value(domain::opencollection_write::id_and_order_extensions(id, order)));
    return doc;
}

platform::Result<std::string> document_text(yaml::Mapping const& document) {
    // On failure TRY returns the writer's error to the caller, and no text is made.
    auto text = TRY(yaml::write(yaml::Value(document)));
    return with_final_line_break(std::move(text));
}

// Only the name is repaired; kind and error go in as given. Kind "folder", name "Login" and error
// "bad key" give: folder "Login" was not saved: bad key.
std::string not_written(std::string_view kind, std::string_view name, std::string_view error) {
    return std::string(kind) + " \"" + platform::text::repaired_utf8(name) +
           "\" was not saved: " + std::string(error);
}

std::string with_final_line_break(std::string text) {
    // Empty text becomes a single line break, and text already ending in one or more is unchanged.
    if (text.empty() || text.back() != '\n') text += '\n';
    return text;
}

std::string with_final_line_break(std::string text, std::optional<std::string> const& replaced) {
    // The blank test comes first because an empty old file also lacks a final break, yet sets no
    // style to keep. Replacing "a: 1" leaves "a: 2" as it is; replacing "a: 1\n", a blank file or
    // none gives "a: 2\n". A break the new text already has is never removed.
    if (replaced && !platform::text::is_blank(*replaced) && !replaced->ends_with('\n')) return text;
    return with_final_line_break(std::move(text));
}

}  // namespace app::storage::tree_write
