/*
 * Converts one workspace record by first turning its environments into variable rows and then
 * choosing between two outcomes. An environment-scoped record yields only environments and
 * possibly the globals; any other yields a collection whose variables are the merged base
 * environments. One template context is shared by all steps and collects unresolved tags and the
 * script count, so the summary notes are written only after the last conversion. Environment data
 * is flattened with an explicit stack before its tags are converted.
 */
#include "domain/import/insomnia/workspace.h"

#include <unordered_map>

#include "domain/import/fields.h"
#include "domain/import/insomnia/tree.h"
#include "domain/import/notes.h"
#include "platform/text/white_space.h"

namespace domain::import::insomnia {
namespace {

using collection::EnvVar;

// Starts with a space because the count is put directly in front of it.
constexpr std::string_view kDescriptions =
    " request description(s) not imported — Velmor keeps no notes on a request";
constexpr std::string_view kUnnamedEnvironment = "Imported";

EnvVar plain_var(std::string key, std::string value) {
    EnvVar v;
    v.key = std::move(key);
    v.value = std::move(value);
    v.enabled = true;
    v.secret = false;
    v.local = false;
    return v;
}

// Later environments win; a key keeps the place where it first appeared.
class MergedVariables {
public:
    // Merging rows a=1, b=2 and then a=3 gives a=3, b=2: the second `a` finds position 0 in the
    // index and replaces that row whole. The key is copied into the index before the row is moved
    // away.
    void merge(std::vector<EnvVar> incoming) {
        for (auto& v : incoming) {
            auto [it, added] = positions_.try_emplace(v.key, rows_.size());
            if (added)
                rows_.push_back(std::move(v));
            else
                rows_[it->second] = std::move(v);
        }
    }
    // Empties the rows but not the index, so it has to be the last call.
    std::vector<EnvVar> take() { return std::move(rows_); }

private:
    std::vector<EnvVar> rows_;
    std::unordered_map<std::string, std::size_t> positions_;
};

std::string non_blank_or(std::string text, std::string_view fallback) {
    if (platform::text::is_blank(text)) return std::string(fallback);
    return text;
}

void note(ImportResult& result, std::string const& location, std::string message) {
    result.notes.push_back(ImportNote{location, std::move(message), false});
}

void assemble_collection(InsomniaWorkspace const& record, std::vector<EnvVar> variables,
                         std::vector<collection::Environment> environments, IdCounter& counter,
                         ImportResult& result, InsomniaTemplateContext& context) {
    // The workspace name is the first path element, so every location built from the path starts
    // with it.
    std::vector<std::string> path{record.name};
    Level level;
    std::size_t description_count = 0;
    // Has to run before the notes below: it fills the description count, the script count and the
    // unresolved tags they report.
    build_nodes(record.items, path, InsomniaInherited{}, counter, level, result, context, description_count);

    if (description_count != 0)
        note(result, record.name, std::to_string(description_count) + std::string(kDescriptions));
    std::pair<std::size_t, std::string_view> const counts[] = {
        {context.script_count, "request/folder script(s) (pre-request or after-response)"},
        {record.cookie_count, "cookie(s) in the cookie jar"},
        {record.spec_count, "API specification document(s)"},
        {record.test_suite_count, "unit test suite(s)"},
    };
    // Kinds with a zero count get no note.
    for (auto const& [count, label] : counts)
        if (count != 0)
            note(result, record.name, std::to_string(count) + " " + std::string(label) + " not imported");

    for (auto& env : environments) result.environments.push_back(std::move(env));
    context.note_unresolved_tags(record.name, result);
    // Reads the nodes, so it comes before they are moved into the collection.
    note_dynamic_variables(level.nodes, record.name, result);

    collection::RequestCollection out;
    out.id = counter.next("collection");
    out.name = record.name;
    out.items = std::move(level.nodes);
    out.variables = std::move(variables);
    result.collections.push_back(std::move(out));
}

}  // namespace

// Depth first, so pairs come out in document order: {"a": {"b": 1, "c": {}}, "d": 2} with an empty
// prefix gives the names a.b, a.c and d. A mapping that is not an object adds nothing. The frames
// point into `mapping`, which must not change meanwhile.
void flatten_variables(std::string const& prefix, Value const& mapping,
                       std::vector<std::pair<std::string, std::string>>& output) {
    if (!mapping.is_object()) return;
    struct Frame {
        std::string prefix;
        platform::json::Object const* object;
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({prefix, &mapping.as_object(), 0});
    while (!stack.empty()) {
        auto& frame = stack.back();
        if (frame.next == frame.object->size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before a nested object is pushed, so the parent resumes at its next
        // member. `member` refers to the document and not to the stack, but `frame` may dangle
        // after the push.
        auto const& member = frame.object->members()[frame.next++];
        auto name = frame.prefix.empty() ? member.key : frame.prefix + "." + member.key;
        if (member.value.is_object() && !member.value.as_object().empty()) {
            auto const* inner = &member.value.as_object();
            stack.push_back({std::move(name), inner, 0});
        } else if (member.value.is_object()) {
            // An empty object keeps its name with an empty text; descending into it would lose the
            // name.
            output.emplace_back(std::move(name), std::string());
        } else {
            output.emplace_back(std::move(name), value_to_string(member.value));
        }
    }
}

std::vector<EnvVar> convert_variables(Value const& data, InsomniaTemplateContext& context) {
    auto const* inner = data.find("data");
    Value const& source = inner ? *inner : data;
    std::vector<std::pair<std::string, std::string>> pairs;
    flatten_variables({}, source, pairs);
    std::vector<EnvVar> out;
    for (auto& [name, text] : pairs) {
        // Rows without a usable name are dropped, and tags in their text are never converted or
        // recorded.
        if (platform::text::is_blank(name)) continue;
        out.push_back(plain_var(std::move(name), convert_template(text, context)));
    }
    return out;
}

void assemble_workspace(InsomniaWorkspace record, IdCounter& counter, ImportResult& result) {
    InsomniaTemplateContext context;
    context.location = record.name;

    MergedVariables base_variables;
    // Converted while the location is still the plain workspace name; the loop over the children
    // changes it.
    for (auto const* base : record.base_environments) base_variables.merge(convert_variables(*base, context));
    auto merged = base_variables.take();

    std::vector<collection::Environment> children;
    for (auto const* child : record.child_environments) {
        collection::Environment env;
        env.name = non_blank_or(text_field(*child, "name"), kUnnamedEnvironment);
        // Set before the conversion, so unresolved tags are listed under this environment.
        context.location = record.name + " / " + env.name;
        env.id = counter.next("environment");
        env.variables = convert_variables(*child, context);
        children.push_back(std::move(env));
    }

    if (record.environment_scope) {
        // Globals exist once per import: the first record with a base environment supplies them,
        // named after its first base environment or, if that name is blank, after the workspace.
        if (!record.base_environments.empty() && !result.globals) {
            collection::Environment globals;
            globals.id = counter.next("environment");
            globals.name = non_blank_or(text_field(*record.base_environments.front(), "name"), record.name);
            globals.variables = std::move(merged);
            result.globals = std::move(globals);
        }
        for (auto& env : children) result.environments.push_back(std::move(env));
        context.note_unresolved_tags(record.name, result);
        return;
    }

    assemble_collection(record, std::move(merged), std::move(children), counter, result, context);
}

}  // namespace domain::import::insomnia
