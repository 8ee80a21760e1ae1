// Test support: a readable text of an import result (trees, variables,
// environments, notes) in which each request shows only what differs from a
// new request, and YAML fixtures read into the JSON value form importers take.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "domain/import/result.h"
#include "domain/request/request_state.h"
#include "platform/json/parse.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"
#include "platform/records/write.h"
#include "platform/yaml/parse.h"
#include "platform/yaml/to_json.h"
#include "support/test_data.h"

namespace insomnia_test {

namespace json = platform::json;
namespace yaml = platform::yaml;

// Reads the bytes unchanged, so line endings count when the text is compared. A file that can't be
// opened gives an empty string, not an error.
inline std::string read_file(std::string const& name) {
    std::ifstream in(std::string(VELMOR_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Goes by the name's ending: ".yaml" is parsed as YAML and converted, and any other name is parsed
// as JSON. A failure comes back as a JSON string holding the message, so the caller gets a value
// either way.
inline json::Value load(std::string const& name) {
    auto text = read_file(name);
    if (name.ends_with(".yaml")) {
        auto parsed = yaml::parse(text);
        if (!parsed) return json::Value("unreadable fixture: " + parsed.error().message);
        auto converted = yaml::to_json(*parsed);
        return converted ? std::move(*converted)
                         : json::Value("unconvertible fixture: " + converted.error().message);
    }
    auto parsed = json::parse(text);
    return parsed ? std::move(*parsed) : json::Value("unreadable fixture: " + parsed.error().message);
}

// Members of `v` that differ from `base`, one per line as "path: compact".
inline void diff_lines(json::Value const& v, json::Value const& base, std::string const& path,
                       std::string const& indent, std::string& out) {
    // Equal subtrees print nothing, which keeps the text down to the differences.
    if (v == base) return;
    // Objects are compared member by member with the path growing by dots: "pkce" inside "oauth2"
    // prints as "oauth2.pkce: false". The walk follows `v`, so a member found in `base` alone
    // leaves no line.
    if (v.is_object() && base.is_object()) {
        for (auto const& m : v.as_object()) {
            auto const* b = base.find(m.key);
            auto p = path.empty() ? m.key : path + "." + m.key;
            if (b)
                diff_lines(m.value, *b, p, indent, out);
            else
                out += indent + p + ": " + json::write_compact(m.value) + "\n";
        }
        return;
    }
    // Scalars, arrays and values whose type changed are printed whole; arrays aren't compared
    // element by element.
    out += indent + path + ": " + json::write_compact(v) + "\n";
}

inline void dump_vars(std::vector<domain::request::EnvVar> const& vars, std::string const& indent,
                      std::string& out) {
    for (auto const& v : vars) {
        out += indent + "var " + v.key + " = " + v.value;
        // One mark covers a disabled, secret, local or typed variable without telling which.
        if (!v.enabled || v.secret || v.local || v.kind) out += " (flags)";
        out += "\n";
    }
}

// Walks the tree depth first in stored order, two more spaces per level, so the text shows nesting
// and order as well as content.
inline void dump_items(std::vector<domain::collection::CollectionItem> const& items,
                       std::string const& indent, std::string& out) {
    // Written out once, as every request in the tree is compared with the same new request.
    static auto const base = platform::records::to_json_value(domain::request::RequestState{});
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            out += indent + "folder " + f->id + " \"" + f->name + "\"\n";
            dump_vars(f->variables, indent + "  ", out);
            dump_items(f->children, indent + "  ", out);
        } else if (auto const* r = item.request()) {
            out += indent + "request " + r->id + " \"" + r->name + "\"\n";
            diff_lines(platform::records::to_json_value(r->request), base, "", indent + "  ", out);
        }
    }
}

// `what` is the label that starts the line, "environment" or "globals".
inline void dump_env(char const* what, domain::variables::Environment const& e, std::string& out) {
    out += std::string(what) + " " + e.id + " \"" + e.name + "\"\n";
    dump_vars(e.variables.to_vector(), "  ", out);
}

// The order of the sections is part of the expected files, which are compared byte for byte;
// moving or rewording a line here means updating them all.
inline std::string dump(domain::import::ImportResult const& r) {
    std::string out = "format " + std::string(domain::import::format_label(r.format)) + "\n";
    for (auto const& c : r.collections) {
        out += "collection " + c.id + " \"" + c.name + "\"\n";
        dump_vars(c.variables.to_vector(), "  ", out);
        dump_items(c.items, "  ", out);
    }
    for (auto const& e : r.environments) dump_env("environment", e, out);
    if (r.globals) dump_env("globals", *r.globals, out);
    for (auto const& n : r.notes)
        out += std::string(n.skipped ? "skipped" : "note") + " [" + n.location + "] " + n.message + "\n";
    // This is the count the importer reports, not one taken from the tree, so a disagreement
    // between the two becomes visible.
    out += "requests " + std::to_string(r.request_count) + "\n";
    return out;
}

}  // namespace insomnia_test
