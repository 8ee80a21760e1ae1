// The "key: value" text form of a key-value table (`kv_rows_to_bulk_text`)
// and its way back onto the rows (`apply_bulk_text`): a line still equal to
// the one a row gives keeps that row as it was, so rows whose texts do not
// survive the format unchanged (edge spaces, a ":" in the key, " // " in the
// value) are not rewritten by an edit elsewhere in the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/request/rows.h"

namespace app::kv_layout {

using domain::request::KeyValue;

// "//" for a disabled row, the key, ": ", the value, then " // " and the
// trimmed description when that is not blank.
std::string kv_row_to_bulk_line(KeyValue const& row);
// One line per row, joined by line feeds, none after the last.
std::string kv_rows_to_bulk_text(std::vector<KeyValue> const& rows);
// The rows of `text` (blank lines skipped); a line equal to the line of an
// unused row of `previous` takes that row, the first such row in order.
std::vector<KeyValue> apply_bulk_text(std::vector<KeyValue> const& previous, std::string_view text);

}  // namespace app::kv_layout
