// The one syntax tokeniser behind every coloured text (`highlight_syntax`):
// a mode and one line in, coloured spans out. Code fields, response body
// rows, script previews and diff rows call it once per line; nothing carries
// over from one line to the next. A plain function with no state that
// depends on nothing of the UI framework.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace components::syntax {

enum class SyntaxMode : std::uint8_t { Json, Html, Xml, Css, Script, Markdown, Yaml, Csv, Plain };

// The number is the index of the span's colour among the palette's eight
// syntax colours.
enum class SyntaxClass : std::uint8_t { Property, String, Number, Keyword, Punctuation, Comment, Tag, Title };

// Bytes [start, end) of the line.
struct SyntaxSpan {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    SyntaxClass cls = SyntaxClass::Property;
    friend bool operator==(SyntaxSpan const&, SyntaxSpan const&) = default;
};

// Spans in increasing order of start, never overlapping and never empty;
// bytes outside them keep the caller's text colour. `line` holds no line
// feed. Any bytes are taken.
std::vector<SyntaxSpan> highlight_syntax(SyntaxMode mode, std::string_view line);

}  // namespace components::syntax
