#include <algorithm>

#include "domain/opencollection/collection.h"
#include "domain/opencollection/read_environments.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection/values.h"
#include "domain/opencollection_write/auth.h"
#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/foreign_keys.h"
#include "domain/opencollection_write/patch.h"
#include "domain/opencollection_write/profile_blocks.h"
#include "domain/opencollection_write/request_writer.h"
#include "domain/opencollection_write/values.h"
#include "platform/text/white_space.h"

namespace domain::opencollection_write {

namespace {

// The name an existing document gives: none without an `info` mapping.
std::optional<std::string> old_name(yaml::Mapping const& doc, std::string_view fallback) {
    auto const* info = doc.find("info");
    if (!info || !info->is_mapping()) return std::nullopt;
    auto const* name = info->as_mapping().find("name");
    if (name && name->is_string() && !platform::text::is_blank(name->as_string()))
        return std::string(platform::text::trim(name->as_string()));
    return std::string(fallback);
}

// The file's rows with the entered secret values where the file leaves a
// secret row empty, as loading them with the overlay gives them.
std::vector<request::EnvVar> filled_vars(std::vector<request::EnvVar> rows,
                                         std::span<request::EnvVar const> entered) {
    for (std::size_t i = 0; i < rows.size() && i < entered.size(); ++i)
        if (rows[i].secret && rows[i].value.empty() && entered[i].secret) rows[i].value = entered[i].value;
    return rows;
}

bool same_vars(std::span<request::EnvVar const> a, std::span<request::EnvVar const> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// The rows to write, with each secret value that the file holds itself for
// the same row, and the user still has, left in it.
std::vector<request::EnvVar> kept_secrets(std::span<request::EnvVar const> rows,
                                          std::span<request::EnvVar const> old_rows,
                                          std::span<request::EnvVar const> entered) {
    std::vector<request::EnvVar> out(rows.begin(), rows.end());
    for (std::size_t i = 0; i < out.size() && i < entered.size(); ++i) {
        auto& row = out[i];
        if (!row.secret || !row.value.empty() || entered[i].value.empty()) continue;
        bool const held = std::ranges::any_of(old_rows, [&](auto const& o) {
            return o.key == row.key && o.secret && o.value == entered[i].value;
        });
        if (held) row.value = entered[i].value;
    }
    return out;
}

// Whether the document's `request` block gives an auth of its own.
bool gives_auth(yaml::Mapping const& doc) {
    auto const* request = doc.find("request");
    return request && request->is_mapping() && request->as_mapping().contains("auth");
}

// The `request.auth` of a level. A folder without one gives its requests
// the auth above it, so a folder that gives none says so.
std::optional<yaml::Value> level_auth_block(FolderWrite const& in) {
    if (auto block = write_auth(*in.auth)) return block;
    if (in.type && gives_no_auth(*in.auth)) return yaml::Value("none");
    return std::nullopt;
}

// Environment rows carry no kind and no local flag in their files.
bool same_rows(std::span<request::EnvVar const> a, std::span<request::EnvVar const> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto const& x, auto const& y) {
        return x.key == y.key && x.value == y.value && x.enabled == y.enabled && x.secret == y.secret;
    });
}

// A row of a file's variable list as the readers take it.
struct FileRow {
    std::string key;
    std::string value;
    bool enabled = true;
    bool secret = false;
};

FileRow file_row(yaml::Mapping const& m) {
    FileRow row;
    if (auto const* name = m.find("name"); name && name->is_string()) row.key = name->as_string();
    if (auto const* value = m.find("value")) {
        auto const* data = opencollection::member(value, "data");
        row.value = opencollection::value_text(data ? data : value);
    }
    if (auto const* e = m.find("enabled"); e && e->is_bool()) row.enabled = e->as_bool();
    if (auto const* e = m.find("secret"); e && e->is_bool()) row.secret = e->as_bool();
    return row;
}

// The rows to write laid over the file's own list: a row the file holds
// (by name, else a renamed one at the same place) keeps its other keys and
// changes only the fields that differ; a new row is written as the file's
// rows are, with `enabled` and `secret` when they carry them.
yaml::Value rows_over(yaml::Value const* old_list, std::span<request::EnvVar const> rows) {
    std::vector<yaml::Mapping const*> old;
    if (old_list && old_list->is_sequence())
        for (auto const& v : old_list->as_sequence())
            old.push_back(v.is_mapping() ? &v.as_mapping() : nullptr);
    std::vector<FileRow> parsed(old.size());
    bool flags_always = !old.empty();
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (!old[i]) continue;
        parsed[i] = file_row(*old[i]);
        flags_always = flags_always && old[i]->contains("enabled") && old[i]->contains("secret");
    }
    auto named = [&](std::string_view key) {
        return std::ranges::any_of(rows, [&](auto const& r) { return r.key == key; });
    };
    std::vector<bool> used(old.size(), false);
    yaml::Sequence out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto const& r = rows[i];
        std::optional<std::size_t> from;
        for (std::size_t j = 0; j < old.size() && !from; ++j)
            if (old[j] && !used[j] && parsed[j].key == r.key) from = j;
        if (!from && i < old.size() && old[i] && !used[i] && !named(parsed[i].key)) from = i;
        if (!from) {
            yaml::Mapping m;
            m.set(yaml::Value("name"), yaml::Value(r.key));
            if (!r.value.empty()) m.set(yaml::Value("value"), yaml::Value(r.value));
            if (flags_always || !r.enabled) m.set(yaml::Value("enabled"), yaml::Value(r.enabled));
            if (flags_always || r.secret) m.set(yaml::Value("secret"), yaml::Value(r.secret));
            out.emplace_back(std::move(m));
            continue;
        }
        used[*from] = true;
        auto const& o = parsed[*from];
        yaml::Mapping m = *old[*from];
        if (o.key != r.key) m.set(yaml::Value("name"), yaml::Value(r.key));
        if (o.value != r.value) {
            if (r.value.empty())
                m.remove("value");
            else
                m.set(yaml::Value("value"), yaml::Value(r.value));
        }
        if (o.enabled != r.enabled) m.set(yaml::Value("enabled"), yaml::Value(r.enabled));
        if (o.secret != r.secret) m.set(yaml::Value("secret"), yaml::Value(r.secret));
        out.emplace_back(std::move(m));
    }
    return yaml::Value(std::move(out));
}

// What a folder document says of its variables and runtime.
std::optional<std::pair<std::vector<request::EnvVar>, opencollection::RequestRuntime>> folder_reading(
    yaml::Mapping const& doc) {
    auto text = serialise_document(doc);
    if (!text) return std::nullopt;
    auto folder = opencollection::read_folder_yaml(*text);
    if (!folder) return std::nullopt;
    auto const& listed =
        !folder->variables.empty() || !folder->request ? folder->variables : folder->request->variables;
    return std::pair{opencollection::variables_from_file(listed), opencollection::folder_runtime(*folder)};
}

// The keys a person or another tool put into the folder's runtime stay,
// unless they would read over what is written; its variable rows keep
// theirs as `rows_over` lays them over the file's.
void keep_foreign_folder_keys(yaml::Mapping const& before, yaml::Mapping& doc) {
    auto const plain = doc;
    keep_foreign_keys(value_before(before, "runtime"), doc, "runtime");
    if (!same_mapping(doc, plain) && folder_reading(doc) != folder_reading(plain)) doc = plain;
}

}  // namespace

WriteResult write_folder_file(FolderWrite const& in) {
    opencollection::RequestRuntime const no_runtime;
    auto const& runtime = in.runtime ? *in.runtime : no_runtime;
    std::string_view const existing = in.existing.value_or(std::string_view());

    auto doc = TRY(read_existing_yaml(existing));
    auto name = old_name(doc, in.fallback_name);
    std::vector<request::EnvVar> old_vars;
    opencollection::RequestRuntime old_runtime;
    // Rows a file lists under its `request` defaults alone are read from
    // there, so they are changed there: written at the top they would sit
    // beside the old ones, and an emptied list would bring those back.
    bool vars_under_request = false;
    if (!platform::text::is_blank(existing)) {
        if (auto folder = opencollection::read_folder_yaml(existing)) {
            vars_under_request =
                folder->variables.empty() && folder->request && !folder->request->variables.empty();
            auto const& listed = vars_under_request ? folder->request->variables : folder->variables;
            old_vars = opencollection::variables_from_file(listed);
            old_runtime = opencollection::folder_runtime(*folder);
        }
    }
    bool const vars_equal = same_vars(old_vars, in.variables) ||
                            (in.entered_variables &&
                             same_vars(filled_vars(old_vars, *in.entered_variables), *in.entered_variables));
    bool const runtime_equal = old_runtime == runtime;
    bool const name_equal = name && *name == in.name;
    bool place_equal = true;
    if (in.placed && in.existing) {
        if (auto* info = doc.find("info"); info && info->is_mapping())
            place_equal = !place_info(info->as_mapping(), in.seq, true);
        else
            place_equal = !in.seq || *in.seq == 0;
    }
    std::optional<yaml::Value> auth_block;
    if (in.auth && !gives_auth(doc)) auth_block = level_auth_block(in);
    if (name_equal && vars_equal && runtime_equal && place_equal && !auth_block)
        return std::optional<std::string>{};

    auto const before = doc;
    Marks marks;
    if (!name_equal) {
        auto& info = ensure_mapping(doc, "info");
        info.set(yaml::Value("name"), yaml::Value(in.name));
        if (!in.existing) {
            if (in.type) info.set(yaml::Value("type"), yaml::Value(*in.type));
            if (in.seq) info.set(yaml::Value("seq"), yaml::Value(*in.seq));
        }
        marks.emplace_back("info");
    }
    if (!place_equal) {
        if (in.seq) ensure_mapping(doc, "info").set(yaml::Value("seq"), yaml::Value(*in.seq));
        if (marks.empty()) marks.emplace_back("info");
    }
    if (!vars_equal) {
        auto const written = in.entered_variables
                                 ? kept_secrets(in.variables, old_vars, *in.entered_variables)
                                 : std::vector<request::EnvVar>(in.variables.begin(), in.variables.end());
        // Rows listed under `request` are written back there.
        auto& holder = vars_under_request ? ensure_mapping(doc, "request") : doc;
        if (written.empty()) {
            holder.remove("variables");
            if (vars_under_request && holder.empty()) doc.remove("request");
        } else {
            holder.set(yaml::Value("variables"), rows_over(holder.find("variables"), written));
        }
        marks.emplace_back(vars_under_request ? "request" : "variables");
    }
    if (!runtime_equal) {
        if (!runtime.scripts.empty() || !runtime.assertions.empty() || !runtime.skip_inherited.empty())
            write_runtime(doc, runtime, {});
        else
            doc.remove("runtime");
        marks.emplace_back("runtime");
    }
    keep_foreign_folder_keys(before, doc);
    if (auth_block) {
        ensure_mapping(doc, "request").set(yaml::Value("auth"), std::move(*auth_block));
        if (std::ranges::find(marks, "request") == marks.end()) marks.emplace_back("request");
    }
    std::string text;
    if (!platform::text::is_blank(existing)) {
        if (reads_as(existing, doc)) return std::optional<std::string>{};
        text = TRY(merged_text(existing, doc, marks, {}));
    } else {
        text = TRY(serialise_document(doc));
    }
    // A change that renders as the same text (a variable's kind) writes nothing.
    if (in.existing && text == existing) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(text));
}

WriteResult write_environment_file(EnvironmentWrite const& in) {
    auto env = TRY(opencollection::read_environment_file(in.existing, in.fallback_name));
    auto const old_rows = env.variables.to_vector();
    bool const name_equal = env.name == in.name;
    bool const rows_equal =
        same_rows(old_rows, in.variables) || same_rows(filled_vars(old_rows, in.entered), in.entered);
    if (name_equal && rows_equal) return std::optional<std::string>{};
    auto doc = TRY(read_existing_yaml(in.existing));
    Marks marks;
    if (!name_equal) {
        doc.set(yaml::Value("name"), yaml::Value(in.name));
        marks.emplace_back("name");
    }
    if (!rows_equal) {
        auto const written = kept_secrets(in.variables, old_rows, in.entered);
        auto const* old_list = doc.find("variables");
        doc.set(yaml::Value("variables"),
                old_list ? rows_over(old_list, written)
                         : yaml::Value(variable_rows(std::span<request::EnvVar const>(written))));
        marks.emplace_back("variables");
    }
    auto text = TRY(merged_text(in.existing, doc, marks, {}));
    if (text == in.existing) return std::optional<std::string>{};
    return std::optional<std::string>(std::move(text));
}

}  // namespace domain::opencollection_write
