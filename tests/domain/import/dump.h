// A stable text dump of an import result for fixture tests: the tree with
// ids and names, every request field that differs from a new request (as
// compact JSON, nested records by dotted path), environments, notes, script
// summaries and the request count.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "domain/import/result.h"
#include "platform/json/writer.h"
#include "platform/records/write.h"

namespace domain::import::testing {

namespace json = platform::json;

// Appends one line for each member of value that differs from the same member of base. Nested
// objects are walked with a longer prefix, so {"a":{"b":2}} against {"a":{"b":1}} gives "a.b = 2".
// Value must be an object; a member that only base has is not reported.
inline void dump_differences(std::string& out, std::string const& indent, std::string const& prefix,
                             json::Value const& value, json::Value const& base) {
    for (auto const& m : value.as_object()) {
        // Without a counterpart in base the pointer stays null and the member is printed whole.
        auto const* b = base.is_object() ? base.as_object().find(m.key) : nullptr;
        if (b && *b == m.value) continue;
        // Recursion needs objects on both sides. Arrays are therefore printed in full even if one
        // element differs.
        if (m.value.is_object() && b && b->is_object()) {
            dump_differences(out, indent, prefix + m.key + ".", m.value, *b);
            continue;
        }
        out += indent + prefix + m.key + " = " + json::write_compact(m.value) + "\n";
    }
}

// The base is a default-constructed T, so a record left at its defaults prints nothing, and a
// changed default in T alters the dumps of records that do not mention the field.
template <class T>
void dump_record(std::string& out, std::string const& indent, T const& value) {
    dump_differences(out, indent, "", platform::records::to_json_value(value),
                     platform::records::to_json_value(T{}));
}

// Walks the tree depth first in stored order and adds two spaces per level. A folder prints its
// variables and runtime before its children.
inline void dump_items(std::string& out, std::vector<collection::CollectionItem> const& items,
                       std::string const& indent) {
    for (auto const& item : items) {
        if (auto const* r = item.request()) {
            out += indent + "request " + r->id + " \"" + r->name + "\"\n";
            dump_record(out, indent + "  ", r->request);
        } else if (auto const* f = item.folder()) {
            out += indent + "folder " + f->id + " \"" + f->name + "\"\n";
            for (auto const& v : f->variables)
                out += indent + "  var " + platform::records::write_json_compact(v) + "\n";
            dump_record(out, indent + "  ", f->runtime);
            dump_items(out, f->children, indent + "  ");
        }
    }
}

inline void dump_environment(std::string& out, std::string const& what, variables::Environment const& env,
                             std::string const& indent) {
    out += indent + what + " " + env.id + " \"" + env.name + "\"\n";
    for (auto const& v : env.variables)
        out += indent + "  var " + platform::records::write_json_compact(v) + "\n";
}

// The order of the sections is part of the output: fixtures compare text, so moving or rewording a
// line here changes their expected dumps.
inline std::string dump(ImportResult const& r) {
    std::string out = "format " + std::string(format_label(r.format)) + "\n";
    for (auto const& c : r.collections) {
        out += "collection " + c.id + " \"" + c.name + "\"\n";
        for (auto const& v : c.variables) out += "  var " + platform::records::write_json_compact(v) + "\n";
        dump_record(out, "  ", c.runtime);
        for (auto const& e : c.environments) dump_environment(out, "environment", e, "  ");
        dump_items(out, c.items, "  ");
    }
    for (auto const& e : r.environments) dump_environment(out, "environment", e, "");
    if (r.globals) dump_environment(out, "globals", *r.globals, "");
    for (auto const& n : r.notes)
        out += std::string(n.skipped ? "skipped" : "note") + " [" + n.location + "] " + n.message + "\n";
    for (auto const& s : r.script_summaries)
        out += "scripts [" + s.location + "] " + std::to_string(s.scripts) + " attention " +
               std::to_string(s.attention) + "\n";
    out += "requests " + std::to_string(r.request_count) + "\n";
    return out;
}

// A file that cannot be opened yields an empty string, the same as an empty file, so a wrong path
// shows up only as a mismatch later. Binary mode keeps line ends untouched.
inline std::string read_text(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace domain::import::testing
