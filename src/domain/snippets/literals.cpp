/*
 * Turns arbitrary text into literals for generated code: backslash-escaped strings, JSON strings
 * and shell words. The escaper walks bytes, not characters, and picks out the two-byte UTF-8 form
 * of the C1 controls itself; other bytes from 0x80 up pass through as they are. The shell quoter
 * opens and closes single quotes as it goes along.
 */
#include "domain/snippets/literals.h"

#include "platform/json/writer.h"

namespace domain::snippets {

namespace {

// Writes two digits whatever the value, so `code` has to fit in a byte: 0x1b after \x gives \x1b.
void append_hex_escape(std::string& out, std::string_view prefix, unsigned code) {
    constexpr char digits[] = "0123456789abcdef";
    out += prefix;
    out += digits[(code >> 4) & 0xF];
    out += digits[code & 0xF];
}

}  // namespace

// For U+0080..U+009F the second UTF-8 byte equals the code point, so C2 85 becomes `c1_prefix` and
// 85, and the loop steps over both bytes.
std::string escape_string_literal(std::string_view text, char quote, std::string_view escape_prefix,
                                  std::string_view c1_prefix) {
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == static_cast<unsigned char>(quote)) {
            out += '\\';
            out += quote;
        } else if (c < 0x20 || c == 0x7F) {
            append_hex_escape(out, escape_prefix, c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080..U+009F in UTF-8.
            append_hex_escape(out, c1_prefix, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    out += quote;
    return out;
}

std::string python_literal(std::string_view text) {
    std::string out;
    platform::json::append_escaped(out, text);
    return out;
}

std::string shell_quote(std::string_view text) {
    // The loop would write nothing here, and the argument would vanish from the command line.
    if (text.empty()) return "''";
    std::string out;
    bool quoted = false;
    // Writes a quote only on a change of state, so a run of plain characters shares one pair: it's
    // becomes 'it'\''s'.
    auto quote = [&](bool on) {
        if (quoted != on) out += '\'';
        quoted = on;
    };
    for (char c : text) {
        auto const byte = static_cast<unsigned char>(c);
        if (c == '\'') {
            quote(false);
            out += "\\'";
        } else if ((byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F) {
            // A terminal would take a CR or an escape typed into it as a key.
            quote(false);
            out += "$'";
            append_hex_escape(out, "\\x", byte);
            out += '\'';
        } else {
            quote(true);
            out += c;
        }
    }
    quote(false);
    return out;
}

}  // namespace domain::snippets
