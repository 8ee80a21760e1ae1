/*
 * Carries the runtime section of a file from its parsed form to the collection model in two steps.
 * Reading fills `OcRuntime` with names kept as free text, and `ScriptsCodec` takes over for the
 * `scripts` key on the text path and the value path alike. `runtime_from_file` then gives the
 * names their meaning, dropping the scripts and assertions that cannot be used. The describe
 * helpers spell out a rejected `scripts` value for the error message, and recurse through nested
 * values to do so.
 */
#include "domain/opencollection/runtime_section.h"

#include <fmt/format.h>

#include "domain/opencollection/values.h"
#include "platform/ascii.h"
#include "platform/records/read.h"
#include "platform/text/white_space.h"

namespace domain::opencollection {

namespace records = platform::records;
namespace yaml = platform::yaml;
using platform::Result;

namespace {

// Ends in "got " because the description of the value is appended to it: a lone true gives
// "runtime.scripts: expected a sequence or map, got Bool(true)".
constexpr std::string_view kScriptsExpected = "runtime.scripts: expected a sequence or map, got ";

std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7f)
                    out += fmt::format("\\u{{{:x}}}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Declared ahead because keys and values describe each other recursively.
std::string describe_inner(yaml::Value const& v);

// Scalar keys are written bare, without the kind that a value carries, so the mapping a: 1 comes
// out as Mapping {"a": Number(1)}. A null, a collection or a tagged key is described like a value.
std::string describe_key(yaml::Value const& k) {
    if (k.is_bool()) return k.as_bool() ? "true" : "false";
    if (k.is_integer() || k.is_float()) return number_text(k);
    if (k.is_string()) return quoted_text(k.as_string());
    return describe_inner(k);
}

std::string describe_inner(yaml::Value const& v) {
    if (v.is_null()) return "Null";
    if (v.is_bool()) return fmt::format("Bool({})", v.as_bool());
    if (v.is_integer() || v.is_float()) return "Number(" + number_text(v) + ")";
    if (v.is_string()) return "String(" + quoted_text(v.as_string()) + ")";
    if (v.is_sequence()) {
        std::string out = "Sequence [";
        bool first = true;
        for (auto const& item : v.as_sequence()) {
            if (!first) out += ", ";
            first = false;
            out += describe_inner(item);
        }
        return out + "]";
    }
    if (v.is_mapping()) {
        std::string out = "Mapping {";
        bool first = true;
        for (auto const& e : v.as_mapping().entries()) {
            if (!first) out += ", ";
            first = false;
            out += describe_key(e.key) + ": " + describe_inner(e.value);
        }
        return out + "}";
    }
    // Reached only once every other kind has been ruled out, so a new kind of value needs its own
    // test above this line.
    auto const& t = v.as_tagged();
    return fmt::format("TaggedValue {{ tag: {}, value: {} }}", t.tag, describe_inner(*t.value));
}

// Names are trimmed of any white space and folded in ASCII only.
std::string trimmed_lower(std::string_view text) {
    return platform::ascii::lowered(platform::text::trim(text));
}

}  // namespace

std::optional<ScriptSyntax> script_syntax_from_name(std::string_view name) {
    auto s = trimmed_lower(name);
    if (s == "rhai" || s == "velmor") return ScriptSyntax::rhai;
    if (s == "pm" || s == "postman") return ScriptSyntax::postman;
    if (s == "bru" || s == "bruno") return ScriptSyntax::bruno;
    return std::nullopt;
}

std::optional<ScriptKind> script_kind_from_type(std::string_view type) {
    auto t = trimmed_lower(type);
    if (t == "test" || t == "tests") return ScriptKind::tests;
    if (t == "prerequest" || t == "pre-request" || t == "before-request") return ScriptKind::before_request;
    if (t == "postresponse" || t == "post-response" || t == "after-response")
        return ScriptKind::after_response;
    return std::nullopt;
}

std::string describe_scripts_value(yaml::Value const& v) { return describe_inner(v); }

// Parses the node whole and hands it to `yaml_value`, so both paths accept the same shapes and
// word their errors alike.
Result<void> ScriptsCodec::yaml_text(records::YamlReader& r, std::vector<OcScript>& out) {
    auto v = TRY(r.parse_value());
    auto read = yaml_value(v, out);
    // These errors have no position of their own: they take the runtime's.
    if (!read) return platform::unexpected(r.record_error(read.error().message));
    return {};
}

Result<void> ScriptsCodec::yaml_value(yaml::Value const& v, std::vector<OcScript>& out) {
    // Cleared first, so what was in the list never mixes with the entries read now, and a null or
    // a mapping leaves it empty.
    out.clear();
    if (v.is_null() || v.is_mapping()) return {};
    if (!v.is_sequence()) return platform::fail(std::string(kScriptsExpected) + describe_inner(v));
    for (auto const& item : v.as_sequence()) out.push_back(TRY(records::from_yaml_value<OcScript>(item)));
    return {};
}

Result<OcRuntime> OcRuntime::read_yaml(records::YamlReader& r) {
    return records::read_yaml_node<OcRuntime>(r);
}

Result<OcRuntime> parse_runtime_value(yaml::Value const& value) {
    return records::from_yaml_value<OcRuntime>(value);
}

RequestRuntime runtime_from_file(std::optional<OcRuntime> const& runtime) {
    RequestRuntime out;
    if (!runtime) return out;
    for (auto const& s : runtime->scripts) {
        auto kind = script_kind_from_type(s.type);
        // An unknown type drops the script, whereas an unknown or empty syntax below only falls
        // back to rhai.
        if (!kind || platform::text::is_blank(s.code)) continue;
        out.scripts.push_back(
            RuntimeScript{*kind, s.code, script_syntax_from_name(s.syntax).value_or(ScriptSyntax::rhai)});
    }
    for (auto const& a : runtime->assertions) {
        if (platform::text::is_blank(a.expression)) continue;
        RuntimeAssertion ra;
        ra.expression = a.expression;
        // A blank operator means equality; any other text is passed on as written, without a check
        // against known operators.
        ra.operator_ = platform::text::is_blank(a.operator_) ? "eq" : a.operator_;
        // A missing value stays absent, which the model can tell apart from an empty text.
        if (a.value) ra.value = value_display_text(&*a.value);
        ra.description = a.description;
        ra.disabled = a.disabled;
        out.assertions.push_back(std::move(ra));
    }
    out.skip_inherited = runtime->skip_inherited;
    return out;
}

}  // namespace domain::opencollection
