#include "domain/opencollection/collection.h"
#include "domain/opencollection/read_environments.h"
#include "domain/opencollection/to_request.h"
#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/patch.h"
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

}  // namespace

WriteResult write_folder_file(FolderWrite const& in) {
    opencollection::RequestRuntime const no_runtime;
    auto const& runtime = in.runtime ? *in.runtime : no_runtime;
    std::string_view const existing = in.existing.value_or(std::string_view());

    auto doc = TRY(read_existing_yaml(existing));
    auto name = old_name(doc, in.fallback_name);
    std::vector<request::EnvVar> old_vars;
    opencollection::RequestRuntime old_runtime;
    if (!platform::text::is_blank(existing)) {
        if (auto folder = opencollection::read_folder_yaml(existing)) {
            auto const& listed = !folder->variables.empty() || !folder->request ? folder->variables
                                                                                : folder->request->variables;
            old_vars = opencollection::variables_from_file(listed);
            old_runtime = opencollection::folder_runtime(*folder);
        }
    }
    bool const vars_equal =
        std::equal(old_vars.begin(), old_vars.end(), in.variables.begin(), in.variables.end());
    bool const runtime_equal = old_runtime == runtime;
    bool const name_equal = name && *name == in.name;
    bool place_equal = true;
    if (in.placed && in.existing) {
        if (auto* info = doc.find("info"); info && info->is_mapping())
            place_equal = !place_info(info->as_mapping(), in.seq, true);
        else
            place_equal = !in.seq || *in.seq == 0;
    }
    if (name_equal && vars_equal && runtime_equal && place_equal) return std::optional<std::string>{};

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
        if (in.variables.empty())
            doc.remove("variables");
        else
            doc.set(yaml::Value("variables"), variables_value(in.variables));
        marks.emplace_back("variables");
    }
    if (!runtime_equal) {
        if (!runtime.scripts.empty() || !runtime.assertions.empty() || !runtime.skip_inherited.empty())
            write_runtime(doc, runtime, {});
        else
            doc.remove("runtime");
        marks.emplace_back("runtime");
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

}  // namespace domain::opencollection_write
