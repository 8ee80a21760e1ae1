/*
 * Reads header rows out of script values, either as one text line or by running a callback over
 * all rows and collecting each row with its answer.
 */
#include "domain/script/js/header_rows.h"

#include "domain/script/helpers/header_lists.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/value_lists.h"

namespace domain::script::js {

std::string header_row_line(rhai::Value const& row) {
    // A row that is not a map reads like one without entries, so its line is just ": " and the
    // line break.
    auto entry = [&](char const* key) {
        rhai::Value const* r = read_value(row);
        if (!r || r->kind() != rhai::Kind::Map) return std::string();
        rhai::Value const* v = r->entries().find(key);
        return v ? to_plain_string(*v) : std::string();
    };
    return entry("key") + ": " + entry("value") + "\n";
}

platform::expected<std::vector<HeaderRowResult>, rhai::EvalError> header_rows_iterate(
    rhai::CallContext& ctx, rhai::Value const& source, rhai::Value const& fn) {
    std::vector<rhai::Value> rows;
    // A source that is not a map leaves the list empty, and the callback is never called.
    if (rhai::Value const* s = read_value(source); s && s->kind() == rhai::Kind::Map)
        rows = helpers::script_header_rows(s->entries());
    std::vector<HeaderRowResult> out;
    out.reserve(rows.size());
    size_t pos = 0;
    int64_t index = 0;
    std::optional<rhai::EvalError> error;
    while (auto step = next_callback_row(rows, pos, ctx, fn, index, error))
        out.push_back({std::move(step->first), std::move(step->second)});
    // The walk also ends on an error, so this check tells the two endings apart; the answers
    // gathered before it are dropped.
    if (error) return platform::unexpected(std::move(*error));
    return out;
}

}  // namespace domain::script::js
