/*
 * Gives scripts read access to header rows. The row functions turn their first argument, a map,
 * into a list of row values and then search, print or walk that list. Callback functions go
 * through walk, except header_reduce, which makes its own calls because each one needs the answer
 * before it. header_text and response_header bypass the row list and read members of the object
 * directly; they treat letter case differently, so one can't stand in for the other.
 */
#include "domain/script/js_ops/header_functions.h"

#include "domain/script/helpers/header_lists.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/header_rows.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/objects/object_access.h"
#include "platform/ascii.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// Builds a new list on each call, so an index is only good for the list it was found in.
std::vector<Value> rows_of(Args a) { return helpers::script_header_rows(js::arg::map(a, 0)); }

// The text a row or name argument stands for.
std::string sought_name(Value const& v) {
    // A map with a "key" member counts as a row and is sought by its key text; a map without one
    // is turned into plain text like any other value.
    if (rhai::Map const* m = objects::read_map(v); m && m->contains("key")) return helpers::map_key_text(v);
    return js::to_plain_string(v);
}

// Calls the callback on every row and hands each (row, answer) to `take`.
template <class Take>
rhai::NativeResult walk(CallContext& ctx, Args a, Take&& take) {
    // The whole walk is over before `take` runs, so `take` can't stop it early: header_find still
    // has the callback run on the rows after its match. On an error `take` isn't called at all.
    auto results = js::header_rows_iterate(ctx, js::arg::value(a, 0), js::arg::value(a, 1));
    if (!results) return platform::unexpected(std::move(results.error()));
    return take(*results);
}

// The rows whose callback answer is truthy, in order.
std::vector<Value> truthy_rows(std::vector<js::HeaderRowResult> const& results) {
    // Answers are judged by JavaScript truthiness, so a callback may return 1 or a non-empty text
    // instead of true, while 0, "" and undefined drop the row.
    std::vector<Value> out;
    for (auto const& r : results)
        if (js::is_js_truthy(r.answer)) out.push_back(r.row);
    return out;
}

}  // namespace

// Scans from the front, so among duplicates the earliest wins: for the names "Accept", "X-Id",
// "x-id" the text "X-ID" gives 1.
std::optional<std::size_t> header_index(std::vector<Value> const& rows, std::string_view name) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (platform::ascii::equals_ignoring_case(helpers::map_key_text(rows[i]), name)) return i;
    return std::nullopt;
}

// Lowers only the sought name, so it relies on the "headers" map being keyed in lower case. A
// missing map, a missing entry and an empty header all give the same empty text.
std::string header_text(rhai::Map const& object, std::string_view name) {
    rhai::Map const* headers = object.find("headers") ? objects::read_map(*object.find("headers")) : nullptr;
    if (!headers) return {};
    auto const* v = headers->find(platform::ascii::lowered(name));
    return v ? js::to_plain_string(*v) : std::string();
}

// A "headerRows" array settles the answer alone: if no row matches, even because it is empty, the
// result is unit and "headers" isn't consulted. The fallback serves objects whose "headerRows" is
// absent or not an array.
Value response_header(rhai::Map const& object, std::string_view name) {
    if (auto const* rows = object.find("headerRows"); rows && rows->deref().kind() == rhai::Kind::Array) {
        auto const& list = rows->deref().items();
        // Counts down so that the last duplicate wins: rows named "a" with the values 1 and 2 give
        // 2. The test compares before it decrements, so the unsigned index runs from size - 1 to 0
        // and an empty list never enters the body.
        for (std::size_t i = list.size(); i-- > 0;) {
            rhai::Map const* row = objects::read_map(list[i]);
            // Names must match exactly here, letter case included, unlike in header_index. Entries
            // that aren't maps are passed over.
            if (!row || helpers::map_key_text(list[i]) != name) continue;
            // A matching row without a "value" ends the search with unit; earlier rows of the same
            // name aren't tried.
            auto const* value = row->find("value");
            return value ? *value : Value();
        }
        return Value();
    }
    rhai::Map const* headers = object.find("headers") ? objects::read_map(*object.find("headers")) : nullptr;
    if (!headers) return Value();
    // The name goes in as given, without the lowering that header_text does.
    auto const* v = headers->find(name);
    return v ? *v : Value();
}

// In this table the second flag is true for exactly the entries that take a function() parameter,
// so a new callback function should set it too.
std::vector<js::Registration> header_registrations() {
    using namespace js::param;
    return {
        {"header_rows",
         {map()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return Value::array(rows_of(a)); }},
        {"header_has",
         {map(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(header_index(rows_of(a), js::arg::text(a, 1)).has_value());
         }},
        {"header_one",
         {map(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The list is kept in a variable because the index found below is used to read from
             // it.
             auto rows = rows_of(a);
             auto i = header_index(rows, js::arg::text(a, 1));
             return i ? rows[*i] : Value();
         }},
        {"header_index_of",
         {map(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Accepts a row as well as a name, and compares only names: a row that was never in
             // the list still finds the first one with its name.
             auto i = header_index(rows_of(a), sought_name(js::arg::any(a, 1)));
             return Value::integer(i ? static_cast<std::int64_t>(*i) : -1);
         }},
        {"header_to_string",
         {map()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Nothing is put between the rows, so any line ending has to come from
             // header_row_line. Without rows the result is the empty text.
             std::string out;
             for (auto const& row : rows_of(a))
                 if (objects::read_map(row)) out += js::header_row_line(row);
             return Value::string(std::move(out));
         }},
        {"header_find",
         {map(), function()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             return walk(ctx, a, [](auto const& results) -> rhai::NativeResult {
                 auto rows = truthy_rows(results);
                 return rows.empty() ? Value() : rows.front();
             });
         }},
        {"header_filter",
         {map(), function()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             return walk(ctx, a, [](auto const& results) -> rhai::NativeResult {
                 return Value::array(truthy_rows(results));
             });
         }},
        {"header_each",
         {map(), function()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             // Answers are dropped, but an error from the callback still reaches the script
             // through walk.
             return walk(ctx, a, [](auto const&) -> rhai::NativeResult { return Value(); });
         }},
        {"header_map",
         {map(), function()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             return walk(ctx, a, [](auto const& results) -> rhai::NativeResult {
                 std::vector<Value> out;
                 for (auto const& r : results) out.push_back(r.answer);
                 return Value::array(std::move(out));
             });
         }},
        {"header_reduce",
         {map(), function(), any()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             // The parameter list demands a start value, so an object without rows simply gives
             // that value back.
             Value accumulator = js::arg::any(a, 2);
             auto rows = rows_of(a);
             for (std::size_t i = 0; i < rows.size(); ++i) {
                 auto next = helpers::call_js_callback(
                     ctx, js::arg::value(a, 1),
                     {accumulator, rows[i], Value::integer(static_cast<std::int64_t>(i))});
                 // The first failing call ends the reduction, and its error is returned in place
                 // of the accumulator.
                 if (!next) return next;
                 accumulator = std::move(*next);
             }
             return accumulator;
         }},
        {"header",
         {map(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::string(header_text(js::arg::map(a, 0), js::arg::text(a, 1)));
         }},
        {"response_header",
         {map(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return response_header(js::arg::map(a, 0), js::arg::text(a, 1));
         }},
    };
}

}  // namespace domain::script::js_ops
