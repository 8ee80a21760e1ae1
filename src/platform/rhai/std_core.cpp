// The standard package for take, sleep, parse_json and the metadata of the
// script functions in reach (exit is part of the language itself).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/json/parse.h"
#include "platform/rhai/engine.h"
#include "platform/rhai/interp.h"
#include "platform/rhai/packages.h"
#include "platform/rhai/std_coll_util.h"

namespace platform::rhai {

namespace {

using coll::Args;
using coll::P;

// Gives scripts functions that move a value out of a variable, pause the thread, read JSON text
// and list function metadata. The registration routine binds small lambdas to names on the engine;
// they unpack their arguments and pass the work to the helpers. JSON text is parsed into a tree,
// which is then rebuilt recursively as script values. A metadata query collects matching
// definitions from the current library and the imported modules, sorts them per library and turns
// them into maps. The helpers keep no state between calls.
Value from_json(json::Value const& j) {
    switch (j.kind()) {
        case json::Kind::Null: return Value();
        case json::Kind::Bool: return Value::boolean(j.as_bool());
        case json::Kind::Int: return Value::integer(j.as_int());
        case json::Kind::UInt:
            // Script integers are signed 64-bit. An unsigned value up to INT64_MAX stays an
            // integer, and a larger one such as 9223372036854775808 becomes a float, which may
            // round its low digits.
            if (j.as_uint() <= static_cast<uint64_t>(INT64_MAX))
                return Value::integer(static_cast<int64_t>(j.as_uint()));
            return Value::floating(static_cast<double>(j.as_uint()));
        case json::Kind::Float: return Value::floating(j.as_float());
        case json::Kind::String: return Value::string(j.as_string());
        case json::Kind::Array: {
            std::vector<Value> items;
            items.reserve(j.as_array().size());
            for (auto const& x : j.as_array()) items.push_back(from_json(x));
            return Value::array(std::move(items));
        }
        case json::Kind::Object: {
            Map m;
            for (auto const& member : j.as_object().members()) m.set(member.key, from_json(member.value));
            return Value::map(std::move(m));
        }
    }
    return Value();
}

void sleep_seconds(double secs) {
    // isnormal is false for zero, NaN, infinities and subnormals, so those return at once; the
    // second test drops negative numbers such as -1.5.
    if (!std::isnormal(secs) || secs <= 0) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(secs));
}

Value fn_metadata(FnDef const& f, std::string_view ns) {
    Map m;
    m.set("access", Value::string(f.is_private ? "private" : "public"));
    m.set("is_anonymous", Value::boolean(f.anonymous));
    m.set("name", Value::string(f.name));
    // The key is left out when there is no namespace, as is "this_type" below, so a reader has to
    // test for its presence.
    if (!ns.empty()) m.set("namespace", Value::string(std::string(ns)));
    std::vector<Value> params;
    // Captured names come before the declared ones: a capture x with parameters a and b is listed
    // as x, a, b.
    for (size_t i = 0; i < f.ncaptures; ++i) params.push_back(Value::string(f.captures[i].name));
    for (auto const& p : f.params) params.push_back(Value::string(p));
    m.set("params", Value::array(std::move(params)));
    if (!f.this_type.empty()) m.set("this_type", Value::string(f.this_type));
    return Value::map(std::move(m));
}

// The script functions of a library, by name then parameter count.
void add_metadata(std::vector<Value>& out, FnLib const* lib, std::string_view ns, std::string const* name,
                  int64_t const* count) {
    // A null library adds nothing. A null name or count means that this filter is off.
    if (!lib) return;
    std::vector<FnDef const*> fns;
    for (auto const& [n, list] : lib->by_name) {
        if (name && n != *name) continue;
        for (FnDef const* f : list)
            if (!count || static_cast<int64_t>(f->arity()) == *count) fns.push_back(f);
    }
    // Sorting makes the result independent of the order in which by_name is walked: f/2, a/1, f/0
    // come out as a/1, f/0, f/2. Pointers are sorted, so no definition is copied.
    std::sort(fns.begin(), fns.end(), [](FnDef const* a, FnDef const* b) {
        return a->name != b->name ? a->name < b->name : a->arity() < b->arity();
    });
    for (FnDef const* f : fns) out.push_back(fn_metadata(*f, ns));
}

NativeResult metadata(CallContext& c, std::string const* name, int64_t const* count) {
    Interp& in = c.interp();
    std::vector<Value> out;
    add_metadata(out, in.fr.lib, "", name, count);
    // Walks from the last import to the first. The test runs before the decrement, so the body
    // sees size-1 down to 0, and an empty list is skipped without wrapping the unsigned index.
    for (size_t i = in.imports.size(); i-- > 0;) {
        auto const& [alias, mod] = in.imports[i];
        if (mod && mod->prog) add_metadata(out, mod->prog->lib.get(), alias, name, count);
    }
    return Value::array(std::move(out));
}

}  // namespace

void register_core_package(Engine& e) {
    e.register_fn(
        "take", {P::any_value()},
        [](CallContext&, Args a) -> NativeResult {
            Value v = std::move(a[0]->deref_mut());
            // Overwrites the moved-from slot with unit, so the variable holds a defined value
            // after the take.
            a[0]->deref_mut() = Value();
            return v;
        },
        true, false);
    e.register_fn("sleep", {P::of(Kind::Int)}, [](CallContext&, Args a) -> NativeResult {
        sleep_seconds(static_cast<double>(a[0]->deref().as_int()));
        return Value();
    });
    e.register_fn("sleep", {P::of(Kind::Float)}, [](CallContext&, Args a) -> NativeResult {
        sleep_seconds(a[0]->deref().as_float());
        return Value();
    });
    e.register_fn("parse_json", {P::of(Kind::String)}, [](CallContext&, Args a) -> NativeResult {
        std::string const& text = a[0]->deref().text();
        size_t first = text.find_first_not_of(" \t\r\n");
        // The npos test has to come first, since text may be empty or blank and the index would
        // then be out of range. With "  {}" first is 2 and parsing goes on, while "[1]" is refused
        // here although it is valid JSON.
        if (first == std::string::npos || text[first] != '{')
            return platform::unexpected(
                make_error(ErrorKind::Parsing, "Expecting '{' to start a JSON object hash"));
        auto parsed = json::parse(text);
        if (!parsed) return platform::unexpected(make_error(ErrorKind::Parsing, parsed.error().message));
        return from_json(*parsed);
    });
    e.register_fn("get_fn_metadata_list", {},
                  [](CallContext& c, Args) -> NativeResult { return metadata(c, nullptr, nullptr); });
    e.register_fn("get_fn_metadata_list", {P::of(Kind::String)}, [](CallContext& c, Args a) -> NativeResult {
        return metadata(c, &a[0]->deref().text(), nullptr);
    });
    e.register_fn("get_fn_metadata_list", {P::of(Kind::String), P::of(Kind::Int)},
                  [](CallContext& c, Args a) -> NativeResult {
                      int64_t n = a[1]->deref().as_int();
                      // The address of the local n is good enough here, because metadata is done
                      // with it before it returns.
                      return metadata(c, &a[0]->deref().text(), &n);
                  });
}

}  // namespace platform::rhai
