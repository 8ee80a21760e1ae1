#include "platform/yaml/writer.h"

#include <fmt/format.h>
#include <yaml.h>

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/yaml/events.h"
#include "platform/yaml/parse.h"

namespace platform::yaml {

namespace {

constexpr char kInvalidUtf8[] = "text is not valid UTF-8";

// Other YAML tools read these plain scalars as booleans (YAML 1.1).
constexpr std::string_view kYaml11Booleans[] = {"y",  "Y",  "yes", "Yes", "YES", "n",   "N",   "no",
                                                "No", "NO", "on",  "On",  "ON",  "off", "Off", "OFF"};

bool is_valid_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t width = c < 0x80             ? 1
                            : (c & 0xE0) == 0xC0 ? 2
                            : (c & 0xF0) == 0xE0 ? 3
                            : (c & 0xF8) == 0xF0 ? 4
                                                 : 0;
        if (width == 0 || i + width > s.size()) return false;
        std::uint32_t cp = width == 1 ? c : width == 2 ? (c & 0x1F) : width == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < width; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        bool shortest = width == 1 || (width == 2 && cp >= 0x80) || (width == 3 && cp >= 0x800) ||
                        (width == 4 && cp >= 0x10000);
        // The reader refuses surrogates, so they could not be read back.
        if (!shortest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += width;
    }
    return true;
}

bool is_signed_digits(std::string_view s) {
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// A text that, written plain, would read back as something else here or in
// other tools.
bool needs_quotes(std::string_view text) {
    if (!resolve_plain(text).is_string()) return true;
    if (is_signed_digits(text)) return true;
    if (parse_integer_form(text)) return true;  // beyond 64 bits: still a number to other readers
    for (auto word : kYaml11Booleans) {
        if (text == word) return true;
    }
    return false;
}

// YAML 1.1 readers take NEL, LS and PS for line breaks and YAML 1.2 readers
// do not, and a raw CR reads back as LF; escaped in double quotes they read
// the same everywhere.
bool has_other_break(std::string_view text) {
    return text.find('\r') != std::string_view::npos || text.find("\xC2\x85") != std::string_view::npos ||
           text.find("\xE2\x80\xA8") != std::string_view::npos ||
           text.find("\xE2\x80\xA9") != std::string_view::npos;
}

// The emitter falls back to a quoted style by itself where the asked one
// cannot hold the text (a literal block with trailing spaces, a plain scalar
// with indicators).
yaml_scalar_style_t text_style(std::string_view text) {
    if (has_other_break(text)) return YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    if (text.find('\n') != std::string_view::npos) return YAML_LITERAL_SCALAR_STYLE;
    if (needs_quotes(text)) return YAML_SINGLE_QUOTED_SCALAR_STYLE;
    return YAML_ANY_SCALAR_STYLE;
}

// Shortest digits that read back to the same double, laid out the way common
// YAML serialisers do: plain decimals from 1e-5 up to 1e16, else an exponent;
// always with a point or an exponent, so the text reads back as a float.
std::string format_float(double d) {
    if (std::isnan(d)) return ".nan";
    if (std::isinf(d)) return d > 0 ? ".inf" : "-.inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    if (ec != std::errc()) fatal("float formatting failed");
    std::string_view sci(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    auto e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    auto exp_text = sci.substr(e_pos + 1);
    if (exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    int length = static_cast<int>(digits.size());
    int point = exponent + 1;  // digits before the decimal point
    if (point >= length && point <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point > -5 && point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (length > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += fmt::format("e{}", exponent);
    }
    return out;
}

class Emitter {
public:
    Emitter() {
        if (!yaml_emitter_initialize(&emitter_)) fatal("out of memory creating the YAML emitter");
        yaml_emitter_set_output(&emitter_, &Emitter::on_write, this);
        yaml_emitter_set_unicode(&emitter_, 1);
        yaml_emitter_set_width(&emitter_, -1);  // never fold long lines
        yaml_emitter_set_indent(&emitter_, 2);
        yaml_emitter_set_break(&emitter_, YAML_LN_BREAK);
    }
    ~Emitter() { yaml_emitter_delete(&emitter_); }
    Emitter(Emitter const&) = delete;
    Emitter& operator=(Emitter const&) = delete;

    // The emitter owns the event from here on, also when it fails.
    Result<> emit(yaml_event_t& event) {
        if (yaml_emitter_emit(&emitter_, &event)) return {};
        return fail(emitter_.problem ? emitter_.problem : "the YAML emitter failed");
    }

    Result<> flush() {
        if (yaml_emitter_flush(&emitter_)) return {};
        return fail(emitter_.problem ? emitter_.problem : "the YAML emitter failed");
    }

    std::string& output() { return out_; }

private:
    static int on_write(void* data, unsigned char* buffer, std::size_t size) {
        static_cast<Emitter*>(data)->out_.append(reinterpret_cast<char const*>(buffer), size);
        return 1;
    }

    yaml_emitter_t emitter_{};
    std::string out_;
};

yaml_char_t* chars(std::string const& s) {
    return reinterpret_cast<yaml_char_t*>(const_cast<char*>(s.c_str()));
}

struct Writer {
    Emitter emitter;

    Result<> scalar(std::string const& text, yaml_scalar_style_t style, std::string const* tag) {
        if (!is_valid_utf8(text)) return fail(kInvalidUtf8);
        yaml_event_t event;
        int implicit = tag ? 0 : 1;  // a tag is written only on a node that is not implicit
        if (!yaml_scalar_event_initialize(&event, nullptr, tag ? chars(*tag) : nullptr, chars(text),
                                          static_cast<int>(text.size()), implicit, implicit, style))
            return fail(kInvalidUtf8);
        return emitter.emit(event);
    }

    Result<> plain(std::string const& text, std::string const* tag) {
        return scalar(text, YAML_PLAIN_SCALAR_STYLE, tag);
    }

    Result<> node(Value const& value, std::string const* tag, int depth_left) {
        struct Visitor {
            Writer& w;
            std::string const* tag;
            int depth_left;
            Result<> operator()(Null) { return w.plain("null", tag); }
            Result<> operator()(bool b) { return w.plain(b ? "true" : "false", tag); }
            Result<> operator()(std::uint64_t n) { return w.plain(fmt::format("{}", n), tag); }
            Result<> operator()(std::int64_t n) { return w.plain(fmt::format("{}", n), tag); }
            Result<> operator()(double d) { return w.plain(format_float(d), tag); }
            Result<> operator()(std::string const& s) { return w.scalar(s, text_style(s), tag); }
            Result<> operator()(Sequence const& s) { return w.sequence(s, tag, depth_left); }
            Result<> operator()(Mapping const& m) { return w.mapping(m, tag, depth_left); }
            Result<> operator()(Tagged const& t) {
                if (tag)
                    return fail(fmt::format("tag `{}` can't be written on a value tagged `{}`", *tag, t.tag));
                TRY(Writer::check_tag(t.tag));
                return w.node(*t.value, &t.tag, depth_left);
            }
        };
        return std::visit(Visitor{*this, tag, depth_left}, value.data);
    }

    static Result<> check_tag(std::string const& tag) {
        if (!is_valid_utf8(tag)) return fail(kInvalidUtf8);
        if (tag.empty() || tag[0] != '!') return fail(fmt::format("tag `{}` does not start with \"!\"", tag));
        // The emitter writes these unescaped, where a reader takes them for
        // the end of the tag.
        if (tag.find_first_of(",[]") != std::string::npos)
            return fail(fmt::format("tag `{}` holds a character that can't be written in a tag", tag));
        return {};
    }

    Result<> sequence(Sequence const& items, std::string const* tag, int depth_left) {
        if (depth_left <= 0) return fail(kRecursionLimit);
        yaml_event_t event;
        int implicit = tag ? 0 : 1;
        if (!yaml_sequence_start_event_initialize(&event, nullptr, tag ? chars(*tag) : nullptr, implicit,
                                                  YAML_BLOCK_SEQUENCE_STYLE))
            return fail(kInvalidUtf8);
        TRY(emitter.emit(event));
        for (auto const& item : items) TRY(node(item, nullptr, depth_left - 1));
        yaml_sequence_end_event_initialize(&event);
        return emitter.emit(event);
    }

    Result<> mapping(Mapping const& map, std::string const* tag, int depth_left) {
        if (depth_left <= 0) return fail(kRecursionLimit);
        yaml_event_t event;
        int implicit = tag ? 0 : 1;
        if (!yaml_mapping_start_event_initialize(&event, nullptr, tag ? chars(*tag) : nullptr, implicit,
                                                 YAML_BLOCK_MAPPING_STYLE))
            return fail(kInvalidUtf8);
        TRY(emitter.emit(event));
        for (auto const& entry : map.entries()) {
            TRY(node(entry.key, nullptr, depth_left - 1));
            TRY(node(entry.value, nullptr, depth_left - 1));
        }
        yaml_mapping_end_event_initialize(&event);
        return emitter.emit(event);
    }
};

}  // namespace

Result<std::string> write(Value const& value) {
    Writer w;
    yaml_event_t event;
    yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
    TRY(w.emitter.emit(event));
    yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
    TRY(w.emitter.emit(event));
    TRY(w.node(value, nullptr, kDefaultDepthBudget));
    yaml_document_end_event_initialize(&event, 1);
    TRY(w.emitter.emit(event));
    yaml_stream_end_event_initialize(&event);
    TRY(w.emitter.emit(event));
    TRY(w.emitter.flush());

    std::string text = std::move(w.emitter.output());
    // A kept-final-breaks block scalar at the end makes the emitter close the
    // document with "..."; the text reads the same without it.
    constexpr std::string_view kEnd = "...\n";
    if (text.size() > kEnd.size() && text.ends_with(kEnd) && text[text.size() - kEnd.size() - 1] == '\n')
        text.resize(text.size() - kEnd.size());
    return text;
}

}  // namespace platform::yaml
