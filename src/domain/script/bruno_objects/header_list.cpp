/*
 * Implements the header list object that scripts work with, over either a fixed list of pairs or
 * the live headers of a request. A set request_state marks the live kind; without it, reads use
 * the list's own pairs and changes are refused with the read-only error. Reads work on a snapshot
 * from entries_of, so script callbacks run while the request lock is free and may change the same
 * list. Changes take the lock for one short step at a time, so an operation over many headers is
 * not atomic as a whole.
 */
#include "domain/script/bruno_objects/header_list.h"

#include "domain/collection/names.h"
#include "domain/script/bruno_objects/object_fns.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/error.h"
#include "domain/script/js/null.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::script::bruno_objects {

namespace {

namespace rhai = platform::rhai;
using rhai::ParamType;
using rhai::Value;
using Args = std::span<Value* const>;
using Pairs = std::vector<std::pair<std::string, Value>>;

// One row of a snapshot. It owns its key, so it stays usable after the request's headers have
// changed.
struct Entry {
    std::string key;
    Value value;
    bool disabled = false;
};

Value entry_value(Entry const& e) {
    rhai::Map m;
    m.set("key", Value::string(e.key));
    m.set("value", e.value);
    // The "disabled" member exists only on disabled rows; on the others a script reads it as
    // missing, not as false.
    if (e.disabled) m.set("disabled", Value::boolean(true));
    return Value::map(std::move(m));
}

std::vector<Entry> entries_of(JsHeaderList const& list) {
    std::vector<Entry> out;
    if (!list.request_state) {
        for (auto const& [k, v] : list.pairs) out.push_back({k, v, false});
        return out;
    }
    // The lock covers only the copying and is released on return. Callers rely on this when they
    // run a callback or lock again for a change.
    std::lock_guard lock(list.request_state->request_lock);
    auto const& s = list.request_state->state;
    // Disabled rows come first, and indexes count them: with one disabled and two enabled headers,
    // the first enabled one has index 1. Searches from the back therefore meet enabled rows first.
    for (auto const& [k, v] : s.disabled_headers) out.push_back({k, v, true});
    for (auto const& [k, v] : s.headers.items()) out.push_back({k, v, false});
    return out;
}

std::vector<Value> entry_values(std::vector<Entry> const& entries) {
    std::vector<Value> out;
    for (auto const& e : entries) out.push_back(entry_value(e));
    return out;
}

Value const* object_of(Value const& value) {
    Value const* v = rhai::readable(value);
    return v && v->kind() == rhai::Kind::Map ? v : nullptr;
}

Value const* text_of(Value const& value) {
    Value const* v = rhai::readable(value);
    return v && v->kind() == rhai::Kind::String ? v : nullptr;
}

// An entry a script hands in: its "key" when that is a string.
std::string item_key(Value const& item) {
    Value const* o = object_of(item);
    // An empty result stands for a value that is no object, a missing key and a key that is not a
    // string alike. Callers take it to mean that there is no name.
    if (!o) return {};
    Value const* key = o->entries().find("key");
    Value const* t = key ? text_of(*key) : nullptr;
    return t ? t->text() : std::string();
}

Value item_value(Value const& item) {
    Value const* o = object_of(item);
    Value const* v = o ? o->entries().find("value") : nullptr;
    return v ? *v : Value();
}

// Only unit counts as undefined. JavaScript's null is a separate value, so a null argument is kept
// as a real one.
bool is_undefined(Value const& value) {
    Value const* v = rhai::readable(value);
    return v && v->is_unit();
}

rhai::EvalError read_only() { return js::make_js_error("Error", kReadOnlyHeaderList); }

using Outcome = platform::expected<Value, rhai::EvalError>;

// true (new), false (replaced) or null (empty name).
Outcome upsert_header(JsHeaderList const& list, std::string const& name, Value const& value) {
    // This check comes before the one for an empty name, so a read-only list throws even where a
    // live one would give null.
    if (!list.request_state) return platform::unexpected(read_only());
    if (name.empty()) return js::js_null();
    std::lock_guard lock(list.request_state->request_lock);
    auto& headers = list.request_state->state.headers;
    bool created = true;
    for (auto const& [k, v] : headers.items()) {
        if (!header_names_match(k, name)) continue;
        created = false;
        // A name that differs only in case is removed so that the new spelling replaces it:
        // upserting "accept" over "Accept" leaves one header, "accept", and gives false. The key
        // is copied because k refers into the container being changed, and the loop must stop
        // after that.
        if (k != name) headers.remove(std::string(k));
        break;
    }
    headers.set(name, value);
    return Value::boolean(created);
}

// Handles items that are not text. An object goes by its "key" and "value"; anything else gives
// null and changes nothing, provided the list can be changed at all.
Outcome upsert_entry(JsHeaderList const& list, Value const& item) {
    if (object_of(item)) return upsert_header(list, item_key(item), item_value(item));
    if (!list.request_state) return platform::unexpected(read_only());
    return js::js_null();
}

// Text with a value is a header name, text alone is read as a "Name: value" line, and any other
// item goes to upsert_entry, where the separate value is not used.
Outcome apply_entry(JsHeaderList const& list, Value const& item, Value const* value) {
    // An explicit undefined counts as no value, so add("A: 1", undefined) still splits the line.
    if (value && is_undefined(*value)) value = nullptr;
    if (Value const* t = text_of(item)) {
        if (value) return upsert_header(list, t->text(), *value);
        auto split = split_header_line(t->text());
        // Text without a colon adds nothing and gives unit, but a read-only list must still refuse
        // the call.
        if (!split) {
            if (!list.request_state) return platform::unexpected(read_only());
            return Value();
        }
        return upsert_header(list, split->first, Value::string(split->second));
    }
    return upsert_entry(list, item);
}

// Drops the true, false or null of an upsert, so that add and append give undefined while upsert
// hands the result on.
rhai::NativeResult done(Outcome outcome) {
    if (!outcome) return platform::unexpected(std::move(outcome.error()));
    return Value();
}

void remove_first_matching(JsRequestState& s, std::string const& name) {
    for (auto const& [k, v] : s.headers.items()) {
        if (!header_names_match(k, name)) continue;
        // The key is copied and the function returns at once, because the removal changes the
        // container that the loop is walking.
        s.headers.remove(std::string(k));
        return;
    }
}

// Takes out every match, since the disabled rows are a plain sequence that can hold a name more
// than once.
void remove_disabled(JsRequestState& s, std::string const& name) {
    std::erase_if(s.disabled_headers, [&](auto const& pair) { return header_names_match(pair.first, name); });
}

// An object is looked up by its key alone and its own "value" is ignored. Text is compared by name
// and, when a value is given, by strict equality too, so a header holding the text "1" does not
// match the number 1.
bool has(std::vector<Entry> const& entries, Value const& item, Value const* value) {
    if (object_of(item)) {
        std::string key = item_key(item);
        if (key.empty()) return false;
        for (auto const& e : entries)
            if (header_names_match(e.key, key)) return true;
        return false;
    }
    Value const* t = text_of(item);
    if (!t) return false;
    if (value && is_undefined(*value)) value = nullptr;
    for (auto const& e : entries)
        if (header_names_match(e.key, t->text()) && (!value || js::js_strict_equals(e.value, *value)))
            return true;
    return false;
}

JsHeaderList const* list_of(Value const& receiver) { return held<JsHeaderList>(receiver); }

ParamType header_list_self() { return ParamType::custom_type(kHeaderListTypeName); }
ParamType any_list_arg() { return ParamType::any_value(); }
ParamType function() { return ParamType::of(rhai::Kind::Fn); }

using ListFn = std::function<rhai::NativeResult(rhai::CallContext&, JsHeaderList const&, Args)>;

// Puts the receiver in front of the parameter types. In every method a[0] is therefore the list
// and a[1] the first argument the script wrote.
void list_method(rhai::Engine& e, std::string name, std::vector<ParamType> extra, ListFn fn) {
    extra.insert(extra.begin(), header_list_self());
    e.register_fn(
        std::move(name), std::move(extra),
        [fn = std::move(fn)](rhai::CallContext& ctx, Args a) -> rhai::NativeResult {
            JsHeaderList const* list = list_of(*a[0]);
            // A receiver that holds no list gives unit and not an error.
            if (!list) return Value();
            // Keep the list alive even when a callback drops the receiver.
            JsHeaderList keep = *list;
            return fn(ctx, keep, a);
        },
        true);
}

// Calls the callback with `this` bound to a copy of the context when one is given.
rhai::NativeResult call_with(rhai::CallContext& ctx, Value const& fn, Value const* context,
                             std::vector<Value> args) {
    if (!context) return js::call_js_function_with_this(ctx, fn, nullptr, std::move(args));
    // The copy is made anew for each call, so an assignment to the callback's `this` is not
    // carried into the next call; each_ctx differs on this point.
    Value copy = *context;
    return js::call_js_function_with_this(ctx, fn, &copy, std::move(args));
}

rhai::NativeResult each(rhai::CallContext& ctx, JsHeaderList const& list, Args a) {
    Value const* context = a.size() > 2 ? a[2] : nullptr;
    // The snapshot fixes the rows and indexes for the whole loop, whatever the callback adds or
    // removes. An error from the callback ends the loop and is passed on.
    auto entries = entries_of(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto r = call_with(ctx, *a[1], context, {entry_value(entries[i]), Value::integer(std::int64_t(i))});
        if (!r) return r;
    }
    return Value();
}

rhai::NativeResult filter(rhai::CallContext& ctx, JsHeaderList const& list, Args a) {
    Value const* context = a.size() > 2 ? a[2] : nullptr;
    auto entries = entries_of(list);
    std::vector<Value> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The entry is kept in a variable because it is needed twice: as the callback's argument
        // and, if accepted, in the result.
        Value entry = entry_value(entries[i]);
        auto r = call_with(ctx, *a[1], context, {entry, Value::integer(std::int64_t(i))});
        if (!r) return r;
        if (js::is_js_truthy(*r)) out.push_back(std::move(entry));
    }
    return Value::array(std::move(out));
}

rhai::NativeResult find(rhai::CallContext& ctx, JsHeaderList const& list, Args a) {
    Value const* context = a.size() > 2 ? a[2] : nullptr;
    auto entries = entries_of(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Value entry = entry_value(entries[i]);
        auto r = call_with(ctx, *a[1], context, {entry, Value::integer(std::int64_t(i))});
        if (!r) return r;
        // Stops at the first accepted entry, so the callback does not run for later ones.
        if (js::is_js_truthy(*r)) return entry;
    }
    return Value();
}

rhai::NativeResult map(rhai::CallContext& ctx, JsHeaderList const& list, Args a) {
    Value const* context = a.size() > 2 ? a[2] : nullptr;
    auto entries = entries_of(list);
    std::vector<Value> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto r = call_with(ctx, *a[1], context, {entry_value(entries[i]), Value::integer(std::int64_t(i))});
        if (!r) return r;
        // Undefined results are kept too, so the new array has as many items as the snapshot has
        // rows.
        out.push_back(std::move(*r));
    }
    return Value::array(std::move(out));
}

rhai::NativeResult reduce(rhai::CallContext& ctx, JsHeaderList const& list, Args a) {
    Value const* context = a.size() > 3 ? a[3] : nullptr;
    auto entries = entries_of(list);
    std::size_t i = 0;
    Value acc;
    // The number of arguments decides, not the value: an explicit undefined is a starting value,
    // and then an empty list raises no error.
    if (a.size() > 2) {
        acc = *a[2];
    } else {
        if (entries.empty())
            return platform::unexpected(
                js::make_js_error("TypeError", "Reduce of empty array with no initial value"));
        acc = entry_value(entries[0]);
        // The first entry is already the accumulator. With three entries and no starting value the
        // callback runs twice, with indexes 1 and 2.
        i = 1;
    }
    for (; i < entries.size(); ++i) {
        auto r =
            call_with(ctx, *a[1], context, {acc, entry_value(entries[i]), Value::integer(std::int64_t(i))});
        if (!r) return r;
        acc = std::move(*r);
    }
    return acc;
}

rhai::NativeResult remove(rhai::CallContext& ctx, JsHeaderList const& list, Args a) {
    // Checked before anything else, so on a read-only list the callback never runs.
    if (!list.request_state) return platform::unexpected(read_only());
    Value const* fn = rhai::readable(*a[1]);
    if (fn && fn->kind() == rhai::Kind::Fn) {
        Value const* context = a.size() > 2 ? a[2] : nullptr;
        for (auto const& entry : entries_of(list)) {
            auto r = call_with(ctx, *fn, context, {entry_value(entry)});
            if (!r) return r;
            if (!js::is_js_truthy(*r)) continue;
            // Locked only after the callback has answered, so the callback can itself read or
            // change the list.
            std::lock_guard lock(list.request_state->request_lock);
            // The row's own flag picks the store, so accepting a disabled row leaves an enabled
            // header of the same name in place, and the other way round.
            if (entry.disabled)
                remove_disabled(list.request_state->state, entry.key);
            else
                remove_first_matching(list.request_state->state, entry.key);
        }
        return Value();
    }
    // Text is the name itself and an object gives its key. Anything else ends up empty and removes
    // nothing.
    std::string name = text_of(*a[1]) ? text_of(*a[1])->text() : item_key(*a[1]);
    if (name.empty()) return Value();
    std::lock_guard lock(list.request_state->request_lock);
    // By name, both stores are cleared: the first enabled match and all disabled ones.
    remove_first_matching(list.request_state->state, name);
    remove_disabled(list.request_state->state, name);
    return Value();
}

rhai::NativeResult clear(JsHeaderList const& list) {
    if (!list.request_state) return platform::unexpected(read_only());
    std::lock_guard lock(list.request_state->request_lock);
    list.request_state->state.headers.clear();
    list.request_state->state.disabled_headers.clear();
    return Value();
}

// Gives the items by value, so the caller's loop does not depend on the script's array. Anything
// but an array counts as having no items.
std::vector<Value> copied_items(Value const& source) {
    Value const* v = rhai::readable(source);
    if (!v || v->kind() != rhai::Kind::Array) return {};
    return v->items();
}

// Adds what is not there yet and never overwrites. A disabled header counts as present as well, so
// its name is skipped.
rhai::NativeResult populate(JsHeaderList const& list, Value const& source) {
    if (!list.request_state) return platform::unexpected(read_only());
    if (Value const* t = text_of(source)) {
        std::string_view text = t->text();
        while (!text.empty()) {
            auto nl = text.find('\n');
            std::string_view line = text.substr(0, nl);
            // Without a newline the line is all that is left, and emptying the text ends the loop.
            text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (platform::text::is_blank(line)) continue;
            auto split = split_header_line(line);
            // The list is read again for each line, so names added by earlier lines count: "A:
            // 1\nA: 2" leaves A with the value 1.
            if (!split || has(entries_of(list), Value::string(split->first), nullptr)) continue;
            auto r = upsert_header(list, split->first, Value::string(split->second));
            if (!r) return platform::unexpected(std::move(r.error()));
        }
        return Value();
    }
    for (auto const& element : copied_items(source)) {
        std::string key = item_key(element);
        // Only objects with a non-empty string key get past this point; a plain text element has
        // no key and is skipped.
        if (key.empty() || has(entries_of(list), Value::string(key), nullptr)) continue;
        auto r = apply_entry(list, element, nullptr);
        if (!r) return platform::unexpected(std::move(r.error()));
    }
    return Value();
}

// Unlike populate, this overwrites headers that exist. On a list with A and B, the source [{key:
// "b", value: "2"}] replaces B; with prune, A is removed as well.
rhai::NativeResult assimilate(JsHeaderList const& list, Value const& source, bool prune) {
    if (!list.request_state) return platform::unexpected(read_only());
    std::vector<Value> items;
    if (auto const* other = held<JsHeaderList>(source))
        items = entry_values(entries_of(*other));
    else
        items = copied_items(source);
    // Lowered names that the prune must keep. The comparison below lowers the list's names in the
    // same way, so a difference in case does not cost a header its place.
    std::vector<std::string> names;
    for (auto const& item : items) {
        auto r = apply_entry(list, item, nullptr);
        if (!r) return platform::unexpected(std::move(r.error()));
        // A 'Name: value' text names its header too, so the prune keeps it.
        if (Value const* t = text_of(item)) {
            if (auto split = split_header_line(t->text()))
                names.push_back(collection::unicode_lower(split->first));
        } else {
            names.push_back(collection::unicode_lower(item_key(item)));
        }
    }
    if (!prune) return Value();
    // This snapshot is taken after the upserts, so it includes the headers just added; their names
    // are in the keep list.
    for (auto const& entry : entries_of(list)) {
        if (std::find(names.begin(), names.end(), collection::unicode_lower(entry.key)) != names.end())
            continue;
        std::lock_guard lock(list.request_state->request_lock);
        if (entry.disabled)
            remove_disabled(list.request_state->state, entry.key);
        else
            list.request_state->state.headers.remove(entry.key);
    }
    return Value();
}

rhai::NativeResult to_object(JsHeaderList const& list, Args a) {
    // a[0] is the receiver, so the script's arguments start at 1. One that was left out reads as
    // false.
    auto flag = [&](std::size_t i) { return a.size() > i && js::is_js_truthy(*a[i]); };
    bool skip_disabled = flag(1);
    bool lower = false;
    if (a.size() > 2) {
        Value const* v = rhai::readable(*a[2]);
        // Only a real false turns lowering on; a missing argument, undefined or 0 keeps the names
        // as spelled.
        lower = v && v->kind() == rhai::Kind::Bool && !v->as_bool();
    }
    bool keep_first = flag(3);
    bool skip_empty = flag(4);
    rhai::Map out;
    for (auto const& e : entries_of(list)) {
        if (skip_disabled && e.disabled) continue;
        std::string key = lower ? collection::unicode_lower(e.key) : e.key;
        if (skip_empty && key.empty()) continue;
        // By default a later row overwrites an earlier one, so an enabled header beats a disabled
        // one with the same key. With keep_first the disabled one wins, because it comes first.
        if (keep_first && out.contains(key)) continue;
        out.set(key, e.value);
    }
    return Value::map(std::move(out));
}

}  // namespace

Value header_list_value(JsHeaderList list) {
    return Value::custom(kHeaderListTypeName, std::make_shared<JsHeaderList>(std::move(list)));
}

std::optional<std::pair<std::string, std::string>> split_header_line(std::string_view text) {
    // The first colon splits, so "Host: a:80" gives "Host" and "a:80". A line such as ": x" gives
    // an empty name, which upsert_header answers with null.
    auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair(std::string(platform::text::trim(text.substr(0, colon))),
                     std::string(platform::text::trim(text.substr(colon + 1))));
}

bool header_names_match(std::string_view a, std::string_view b) {
    return platform::ascii::equals_ignoring_case(a, b);
}

std::string head_value_text(Value const& value) {
    Value const* v = rhai::readable(value);
    // Unit and null are told apart before the general conversion, so each gets its JavaScript
    // word.
    if (!v || v->is_unit()) return "undefined";
    if (js::is_js_null(*v)) return "null";
    // Integers go through double so that they print by JavaScript's number rules, like the floats
    // below.
    if (v->kind() == rhai::Kind::Int) return js::js_number_to_string(double(v->as_int()));
    if (v->kind() == rhai::Kind::Float) return js::js_number_to_string(v->as_float());
    return js::to_plain_string(*v);
}

void register_header_list_fns(rhai::Engine& e) {
    using Ctx = rhai::CallContext;
    using L = JsHeaderList const;
    // Searches from the back, so the last of several matches wins and an enabled header is
    // preferred. A disabled one is still found when it is the only match.
    auto last_match = [](L& list, Value const& name) -> std::optional<Entry> {
        std::string wanted = js::to_plain_string(name);
        auto entries = entries_of(list);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (header_names_match(it->key, wanted)) return *it;
        return std::nullopt;
    };
    list_method(e, "get", {any_list_arg()}, [last_match](Ctx&, L& l, Args a) -> rhai::NativeResult {
        auto found = last_match(l, *a[1]);
        return found ? found->value : Value();
    });
    list_method(e, "one", {any_list_arg()}, [last_match](Ctx&, L& l, Args a) -> rhai::NativeResult {
        auto found = last_match(l, *a[1]);
        return found ? entry_value(*found) : Value();
    });
    auto all = [](Ctx&, L& l, Args) -> rhai::NativeResult {
        return Value::array(entry_values(entries_of(l)));
    };
    list_method(e, "all", {}, all);
    list_method(e, "count", {}, [](Ctx&, L& l, Args) -> rhai::NativeResult {
        return Value::integer(std::int64_t(entries_of(l).size()));
    });
    list_method(e, "toJSON", {}, all);
    list_method(e, "has", {any_list_arg()}, [](Ctx&, L& l, Args a) -> rhai::NativeResult {
        return Value::boolean(has(entries_of(l), *a[1], nullptr));
    });
    list_method(e, "has", {any_list_arg(), any_list_arg()}, [](Ctx&, L& l, Args a) -> rhai::NativeResult {
        return Value::boolean(has(entries_of(l), *a[1], a[2]));
    });
    // Text matches by name alone, while an object must match in both name and value, a missing
    // value being undefined. The index counts disabled rows too, and anything else gives -1.
    list_method(e, "indexOf", {any_list_arg()}, [](Ctx&, L& l, Args a) -> rhai::NativeResult {
        auto entries = entries_of(l);
        Value const* t = text_of(*a[1]);
        bool object = object_of(*a[1]) != nullptr;
        if (!t && !object) return Value::integer(-1);
        std::string key = t ? t->text() : item_key(*a[1]);
        Value wanted = object ? item_value(*a[1]) : Value();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!header_names_match(entries[i].key, key)) continue;
            if (object && !js::js_strict_equals(entries[i].value, wanted)) continue;
            return Value::integer(std::int64_t(i));
        }
        return Value::integer(-1);
    });
    list_method(e, "toString", {}, [](Ctx&, L& l, Args) -> rhai::NativeResult {
        // Each enabled header becomes one line with a newline after it, so a list without enabled
        // headers gives empty text.
        std::string out;
        for (auto const& entry : entries_of(l))
            if (!entry.disabled) out += entry.key + ": " + head_value_text(entry.value) + "\n";
        return Value::string(std::move(out));
    });
    auto object = [](Ctx&, L& l, Args a) -> rhai::NativeResult { return to_object(l, a); };
    // One overload for each number of arguments from 0 to 4; to_object tells them apart by the
    // length of its arguments.
    for (std::size_t n = 0; n <= 4; ++n)
        list_method(e, "toObject", std::vector<ParamType>(n, any_list_arg()), object);
    list_method(e, "each_ctx", {function(), any_list_arg()},
                [](Ctx& ctx, L& l, Args a) -> rhai::NativeResult {
                    // A single context goes through all the calls and is returned, so what one
                    // callback assigns to `this` is seen by the next. The plain each gives unit
                    // instead.
                    Value context = *a[2];
                    auto entries = entries_of(l);
                    for (std::size_t i = 0; i < entries.size(); ++i) {
                        auto r = js::call_js_function_with_this(
                            ctx, *a[1], &context, {entry_value(entries[i]), Value::integer(std::int64_t(i))});
                        if (!r) return r;
                    }
                    return context;
                });
    // The callback methods are registered once with and once without a context, and the shared
    // function finds out which by counting its arguments.
    list_method(e, "each", {function()}, each);
    list_method(e, "each", {function(), any_list_arg()}, each);
    list_method(e, "filter", {function()}, filter);
    list_method(e, "filter", {function(), any_list_arg()}, filter);
    list_method(e, "find", {function()}, find);
    list_method(e, "find", {function(), any_list_arg()}, find);
    list_method(e, "map", {function()}, map);
    list_method(e, "map", {function(), any_list_arg()}, map);
    list_method(e, "reduce", {function()}, reduce);
    list_method(e, "reduce", {function(), any_list_arg()}, reduce);
    list_method(e, "reduce", {function(), any_list_arg(), any_list_arg()}, reduce);
    auto add_one = [](Ctx&, L& l, Args a) -> rhai::NativeResult {
        return done(apply_entry(l, *a[1], nullptr));
    };
    list_method(e, "add", {any_list_arg()}, add_one);
    list_method(e, "add", {any_list_arg(), any_list_arg()},
                [](Ctx&, L& l, Args a) -> rhai::NativeResult { return done(apply_entry(l, *a[1], a[2])); });
    list_method(e, "append", {any_list_arg()}, add_one);
    list_method(e, "upsert", {any_list_arg()}, [](Ctx&, L& l, Args a) -> rhai::NativeResult {
        // Here text alone is a whole header name, not a "Name: value" line as in add, and the
        // header gets an undefined value.
        if (Value const* t = text_of(*a[1])) return upsert_header(l, t->text(), Value());
        return upsert_entry(l, *a[1]);
    });
    list_method(e, "upsert", {any_list_arg(), any_list_arg()}, [](Ctx&, L& l, Args a) -> rhai::NativeResult {
        if (Value const* t = text_of(*a[1])) return upsert_header(l, t->text(), *a[2]);
        // With an object the second argument is not used, because the object brings its own value.
        return upsert_entry(l, *a[1]);
    });
    list_method(e, "remove", {any_list_arg()}, remove);
    list_method(e, "remove", {any_list_arg(), any_list_arg()}, remove);
    list_method(e, "clear", {}, [](Ctx&, L& l, Args) -> rhai::NativeResult { return clear(l); });
    list_method(e, "populate", {any_list_arg()},
                [](Ctx&, L& l, Args a) -> rhai::NativeResult { return populate(l, *a[1]); });
    list_method(e, "repopulate", {any_list_arg()}, [](Ctx&, L& l, Args a) -> rhai::NativeResult {
        auto cleared = clear(l);
        // On a read-only list the error comes back here, before the source is looked at.
        if (!cleared) return cleared;
        return populate(l, *a[1]);
    });
    list_method(e, "assimilate", {any_list_arg()},
                [](Ctx&, L& l, Args a) -> rhai::NativeResult { return assimilate(l, *a[1], false); });
    list_method(e, "assimilate", {any_list_arg(), any_list_arg()},
                [](Ctx&, L& l, Args a) -> rhai::NativeResult {
                    return assimilate(l, *a[1], js::is_js_truthy(*a[2]));
                });
    // These names are registered so that calling one with a single argument throws a TypeError
    // worded by this code.
    for (char const* name : {"prepend", "insert", "insertAfter", "idx", "eachParent"})
        list_method(e, name, {any_list_arg()}, [](Ctx&, L&, Args) -> rhai::NativeResult {
            return platform::unexpected(js::make_js_error("TypeError", "not a function"));
        });
}

}  // namespace domain::script::bruno_objects
