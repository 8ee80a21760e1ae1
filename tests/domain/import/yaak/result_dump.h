// A stable text form of an import result for comparing with expected files:
// the trees with each request's fields that differ from a new request, the
// environments, the notes and the request count.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "domain/collection/model.h"
#include "domain/import/result.h"
#include "domain/request/request_state.h"
#include "platform/json/writer.h"
#include "platform/records/write.h"

namespace import_test {

namespace json = platform::json;

// Walks value recursively and writes one line per differing leaf, its path joined with dots: value
// {"a":{"b":2}} against base {"a":{"b":1}} gives a.b = 2. Only the keys of value are visited, so a
// key found in base alone leaves no line. Arrays count as leaves: one changed element writes the
// whole array.
inline void dump_diff(std::string& out, std::string const& indent, std::string const& prefix,
                      json::Value const& value, json::Value const& base) {
    if (value.is_object() && base.is_object()) {
        for (auto const& [key, v] : value.as_object()) {
            // A key that base lacks is compared with null: a null value then writes nothing, and
            // an object is written whole on one line instead of key by key.
            auto const* b = base.as_object().find(key);
            static json::Value const null;
            dump_diff(out, indent, prefix.empty() ? key : prefix + "." + key, v, b ? *b : null);
        }
        return;
    }
    if (value == base) return;
    out += indent + prefix + " = " + json::write_compact(value) + "\n";
}

inline void dump_vars(std::string& out, std::string const& indent,
                      std::vector<domain::request::EnvVar> const& vars) {
    // The JSON writer quotes each value and escapes its line breaks, so a variable stays on one
    // line.
    for (auto const& v : vars) {
        out += indent + "var " + v.key + " = " + json::write_compact(json::Value(v.value));
        if (!v.enabled) out += " disabled";
        if (v.secret) out += " secret";
        if (v.local) out += " local";
        out += "\n";
    }
}

inline void dump_items(std::string& out, std::string const& indent,
                       std::vector<domain::collection::CollectionItem> const& items) {
    // Built on the first call and shared by the recursive ones as the base for dump_diff, so
    // changing a default of RequestState can add or remove lines in the dumps.
    static json::Value const defaults = platform::records::to_json_value(domain::request::RequestState{});
    for (auto const& item : items) {
        if (auto const* f = item.folder()) {
            out += indent + "folder " + f->id + " " + json::write_compact(json::Value(f->name)) + "\n";
            dump_vars(out, indent + "  ", f->variables);
            dump_items(out, indent + "  ", f->children);
        } else if (auto const* r = item.request()) {
            out += indent + "request " + r->id + " " + json::write_compact(json::Value(r->name)) + "\n";
            dump_diff(out, indent + "  ", "", platform::records::to_json_value(r->request), defaults);
        }
    }
}

inline std::string dump(domain::import::ImportResult const& result) {
    std::string out = "format " + std::string(domain::import::format_label(result.format)) + "\n";
    for (auto const& c : result.collections) {
        out += "collection " + c.id + " " + json::write_compact(json::Value(c.name)) + "\n";
        dump_vars(out, "  ", c.variables);
        dump_items(out, "  ", c.items);
    }
    for (auto const& e : result.environments) {
        out += "environment " + e.id + " " + json::write_compact(json::Value(e.name)) + "\n";
        dump_vars(out, "  ", e.variables);
    }
    for (auto const& n : result.notes)
        out += std::string(n.skipped ? "skipped" : "note") + " [" + n.location + "] " + n.message + "\n";
    out += "requests " + std::to_string(result.request_count) + "\n";
    return out;
}

// Binary mode keeps line ends as stored. A path that can't be opened gives an empty string, not an
// error; since a dump starts with its format line, it can never equal that.
inline std::string read_file(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace import_test
