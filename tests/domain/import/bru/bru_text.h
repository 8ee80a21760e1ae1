// Helpers of the `.bru` tests: a compact text of parsed blocks, and the
// value at a dotted path of an export object as compact JSON.
#pragma once

#include <string>
#include <string_view>

#include "domain/import/bru/blocks.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace domain::import::bru::testing {

inline std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// name{key=value; ~disabled=v; list=[a|b]; (d:desc)key=v}, name"text",
// name[a|b]; blocks separated by one space.
inline std::string dump(BruBlocks const& blocks) {
    std::string out;
    auto items = [](BruList const& list) {
        std::string s = "[";
        for (std::size_t i = 0; i < list.size(); ++i) s += (i ? "|" : "") + list[i];
        return s + "]";
    };
    for (auto const& b : blocks) {
        if (!out.empty()) out += ' ';
        out += b.name;
        if (auto const* d = b.dictionary()) {
            out += '{';
            for (std::size_t i = 0; i < d->size(); ++i) {
                auto const& e = (*d)[i];
                if (i) out += "; ";
                if (e.description) out += "(d:" + escaped(*e.description) + ")";
                if (!e.enabled) out += '~';
                out += e.key + "=" + (e.list ? items(*e.list) : escaped(e.value));
            }
            out += '}';
        } else if (auto const* t = b.text()) {
            out += "\"" + escaped(*t) + "\"";
        } else {
            out += items(*b.list());
        }
    }
    return out;
}

// "request.body.mode", "items.0.name"; "<missing>" when the path leads
// nowhere.
inline std::string at(platform::json::Value const& root, std::string_view path) {
    platform::json::Value const* v = &root;
    while (!path.empty()) {
        auto dot = path.find('.');
        auto step = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        if (v->is_array()) {
            std::size_t i = std::stoul(std::string(step));
            if (i >= v->as_array().size()) return "<missing>";
            v = &v->as_array()[i];
        } else {
            v = v->find(step);
            if (!v) return "<missing>";
        }
    }
    return platform::json::write_compact(*v);
}

inline std::string at(platform::json::Object const& root, std::string_view path) {
    return at(platform::json::Value(root), path);
}

}  // namespace domain::import::bru::testing
