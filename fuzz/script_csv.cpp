// Parses arbitrary text as CSV with options from the first four bytes
// (delimiter, quote and escape characters, and the switches): the parse gives
// records or the record-length failure.
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/script/node_modules/csv.h"

namespace nm = domain::script::node_modules;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 4) return 0;
    nm::CsvOptions o;
    auto pick = [](std::uint8_t b, char const* choices) { return std::string(1, choices[b % 4]); };
    o.delimiter = pick(data[0], ",;\t\"");
    o.quote = pick(data[1], "\"'|,");
    o.escape = data[1] & 64 ? pick(data[2], "\\\"',") : o.quote;
    std::uint8_t flags = data[3];
    o.skip_empty_lines = flags & 1;
    o.ltrim = flags & 2;
    o.rtrim = flags & 4;
    o.cast = flags & 8;
    o.relax_column_count = flags & 16;
    o.lines_to_skip = (data[2] >> 4) % 4;
    if (flags & 32) o.columns = nm::CsvOptions::Columns::header;
    if (flags & 64) {
        o.columns = nm::CsvOptions::Columns::names;
        o.column_names = {"a", "b", "a"};
    }
    std::string_view text(reinterpret_cast<char const*>(data) + 4, size - 4);
    auto r = nm::parse_csv(text, o);
    if (!r && !r.error().starts_with("Invalid Record Length: ")) __builtin_trap();
    return 0;
}
