// Element conversions that String(), inspection and JSON text apply to arrays
// and byte blobs, and the per-row step of a callback walk over header rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/value.h"
#include "platform/rhai/engine.h"

namespace domain::script::js {

// The JSON value of each element.
std::vector<platform::json::Value> values_to_json(std::span<platform::rhai::Value const> values);
// The empty text for undefined and null, String(value) for every other value.
std::vector<std::string> values_to_join_texts(std::span<platform::rhai::Value const> values);
std::vector<std::string> bytes_to_decimal_texts(std::span<std::uint8_t const> bytes);
std::vector<platform::rhai::Value> bytes_to_int_values(std::span<std::uint8_t const> bytes);
// One string per Unicode character, as a string's iterator gives them.
std::vector<platform::rhai::Value> character_values(std::string_view text);

// One step of a callback walk over `rows` from `pos`: calls the callback with
// (a copy of the row, index) and yields the row with the answer; `index`
// grows by one per row. An error goes into `error` and ends the walk, as
// does the end of the rows.
std::optional<std::pair<platform::rhai::Value, platform::rhai::Value>> next_callback_row(
    std::span<platform::rhai::Value const> rows, std::size_t& pos, platform::rhai::CallContext& ctx,
    platform::rhai::Value const& callback, std::int64_t& index,
    std::optional<platform::rhai::EvalError>& error);

}  // namespace domain::script::js
