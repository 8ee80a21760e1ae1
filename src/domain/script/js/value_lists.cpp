/*
 * Turns spans of script values, bytes or text into vectors, element by element and in order, for
 * callers that build arrays, joined texts or JSON. The callback step differs: it handles one row
 * per call and keeps its progress in the caller's position and index, so the caller repeats it
 * until it yields nothing.
 */
#include "domain/script/js/value_lists.h"

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "platform/rhai/format.h"

namespace domain::script::js {

std::vector<platform::json::Value> values_to_json(std::span<rhai::Value const> values) {
    std::vector<platform::json::Value> out;
    out.reserve(values.size());
    for (auto const& v : values) out.push_back(js_value_to_json(v));
    return out;
}

std::vector<std::string> values_to_join_texts(std::span<rhai::Value const> values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (auto const& v : values) {
        // The kind is read through cells, so a shared undefined also gives an empty text; the slot
        // is still added to keep positions aligned.
        if (read_kind(v) == rhai::Kind::Unit || is_js_null(v))
            out.emplace_back();
        else
            out.push_back(to_js_string(v));
    }
    return out;
}

std::vector<std::string> bytes_to_decimal_texts(std::span<std::uint8_t const> bytes) {
    std::vector<std::string> out;
    out.reserve(bytes.size());
    for (auto b : bytes) out.push_back(std::to_string(b));
    return out;
}

std::vector<rhai::Value> bytes_to_int_values(std::span<std::uint8_t const> bytes) {
    std::vector<rhai::Value> out;
    out.reserve(bytes.size());
    for (auto b : bytes) out.push_back(rhai::Value::integer(b));
    return out;
}

std::vector<rhai::Value> character_values(std::string_view text) {
    std::vector<rhai::Value> out;
    // There is no increment here because utf8_next moves i past the character it reads.
    for (size_t i = 0; i < text.size();) {
        std::string one;
        rhai::utf8_append(one, rhai::utf8_next(text, i));
        out.push_back(rhai::Value::string(std::move(one)));
    }
    return out;
}

// An empty result means either the end or a failed callback, so the caller must look at `error` to
// tell them apart.
std::optional<std::pair<rhai::Value, rhai::Value>> next_callback_row(std::span<rhai::Value const> rows,
                                                                     std::size_t& pos, rhai::CallContext& ctx,
                                                                     rhai::Value const& callback,
                                                                     std::int64_t& index,
                                                                     std::optional<rhai::EvalError>& error) {
    if (pos >= rows.size()) return std::nullopt;
    // The position moves on before the callback runs, so a row whose callback fails is not offered
    // again.
    rhai::Value const& row = rows[pos++];
    auto answer = helpers::call_js_callback(ctx, callback, {row, rhai::Value::integer(index)});
    ++index;
    if (!answer) {
        error = std::move(answer.error());
        return std::nullopt;
    }
    return std::pair{row, std::move(*answer)};
}

}  // namespace domain::script::js
