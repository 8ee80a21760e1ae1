/*
 * Reads record fields straight from YAML events, without building a value tree first. read_record
 * drives the work: it matches each key to a field in the record's table and calls that field's
 * reader, which comes back to the functions here for scalars, collections or nested records. Most
 * readers run their body inside YamlReader::node, so an alias is followed before the node is
 * judged. On success a reader has moved past its node, which is what lets the enclosing loop find
 * the next key or element; after an error the cursor is not put in order for further reading.
 */
#include "platform/records/yaml_text.h"

#include <fmt/format.h>

#include <vector>

#include "platform/yaml/parse.h"

namespace platform::records::yaml_text_detail {

namespace {

constexpr std::string_view kNullTag = "tag:yaml.org,2002:null";

using yaml::Event;
using yaml::EventKind;

// A field without a reader is a gap in the record's table, not in the input, so it goes to fatal
// instead of coming back as an Error.
[[noreturn]] void no_text_reader(RecordInfo const& record, FieldInfo const& field) {
    fatal(fmt::format("field `{}` of {} has no YAML reader", field.name(), record.name));
}

// Takes null, so callers can rule out a missing node and a quoted scalar in one test. A quoted
// "true" or "5" fails here and is therefore refused as a flag or number.
bool is_plain_scalar(Event const* e) {
    return e && e->kind == EventKind::Scalar && e->style == yaml::ScalarStyle::Plain;
}

// Keeps the record frame for errors raised on the record's behalf.
class RecordScope {
public:
    // Declare it after the record's own path segment is pushed and before any field's: push_record
    // stores the current path length, and record_error cuts the path back to it.
    RecordScope(YamlReader& r, yaml::Mark const& at) : r_(r) { r_.push_record(at); }
    ~RecordScope() { r_.pop_record(); }
    RecordScope(RecordScope const&) = delete;
    RecordScope& operator=(RecordScope const&) = delete;

private:
    YamlReader& r_;
};

// After the last entry: the first required field not seen, in table order.
Result<void> check_missing(YamlReader& r, RecordInfo const& record, std::vector<char> const& seen,
                           yaml::Mark const& at) {
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        if (!seen[i] && record.fields[i].is_required)
            return unexpected(r.error(messages::missing_field(record.fields[i].name()), at));
    }
    return {};
}

// The error returns skip leave(), so the nesting level taken by enter() is given back only on
// success.
Result<void> read_mapping(YamlReader& r, RecordInfo const& record, Event const& start, void* out) {
    TRY(r.enter(start));
    RecordScope frame(r, start.mark);
    std::vector<char> seen(record.fields.size(), 0);
    while (r.more()) {
        auto key = TRY(read_key(r));
        auto index = field_from_name(record, key);
        if (!index) {
            // Unknown keys are tolerated. Their value still has to be passed, or the next round
            // would read it as a key.
            r.skip();
            continue;
        }
        auto const& field = record.fields[*index];
        // For a repeatable field the first value stays and later ones are passed over unread.
        if (seen[*index] && field.is_repeatable) {
            r.skip();
            continue;
        }
        // The field's segment is not pushed yet, so the error carries the record's path and the
        // position of its mapping, not of the second key.
        if (seen[*index]) return unexpected(r.error(messages::duplicate_field(field.name()), start.mark));
        seen[*index] = 1;
        if (!field.yaml_text) no_text_reader(record, field);
        // Takes the key over only after the lookup and the duplicate test have used it. The scope
        // closes at the end of each round, so the next key's errors start from the record's path
        // again.
        PathScope scope(r, std::move(key));
        TRY(field.yaml_text(r, out));
    }
    r.leave();
    return check_missing(r, record, seen, start.mark);
}

// Compares exactly, case included. The index is later cast to the enum type, so the names must
// stand in the order of the enumerators' values, counted from zero.
std::optional<std::size_t> text_name_index(std::span<std::string_view const> names, std::string_view text) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return i;
    }
    return std::nullopt;
}

}  // namespace

// A missing node or an empty plain scalar counts as a record with no fields given, which succeeds
// only when none is required. A written-out `null` is not empty text and gets the type error,
// unlike in the value reader of yaml_value.cpp.
Result<void> read_record(YamlReader& r, RecordInfo const& record, void* out) {
    return r.node([&](Event const* e) -> Result<void> {
        std::vector<char> const none(record.fields.size(), 0);
        if (!e) return check_missing(r, record, none, yaml::Mark{});
        if (e->kind == EventKind::MappingStart) return read_mapping(r, record, *e, out);
        if (is_empty_scalar(*e)) {
            r.advance();
            return check_missing(r, record, none, e->mark);
        }
        return unexpected(r.invalid_type(e, messages::struct_expected(record.name)));
    });
}

// Takes the scalar's text as written, whatever its style: a plain 5 becomes the key "5".
// Afterwards the cursor stands on the entry's value, also when the key was an alias.
Result<std::string> read_key(YamlReader& r) {
    std::string key;
    TRY(r.node([&](Event const* e) -> Result<void> {
        if (!e || e->kind != EventKind::Scalar)
            return unexpected(r.invalid_type(e, messages::field_identifier));
        key = e->value;
        r.advance();
        return {};
    }));
    return key;
}

Result<std::size_t> read_enum(YamlReader& r, std::span<std::string_view const> names) {
    std::size_t index = 0;
    TRY(r.node([&](Event const* e) -> Result<void> {
        if (e && is_local_tag(*e)) {
            std::string_view tag = *e->tag;
            // `!fast` is looked up as "fast"; a lone `!` has nothing after the mark and is looked
            // up as itself.
            std::string_view name = tag == "!" ? tag : tag.substr(1);
            auto i = text_name_index(names, name);
            if (!i) return unexpected(r.error(messages::unknown_variant(name, names), e->mark));
            // The tag names the member; the node itself must hold nothing.
            if (!is_plain_scalar(e) || !(e->value.empty() || yaml::is_null_spelling(e->value)))
                return unexpected(r.invalid_type(e, messages::unit));
            r.advance();
            index = *i;
            return {};
        }
        if (e && e->kind != EventKind::Scalar) return unexpected(r.invalid_type(e, messages::yaml_tag));
        // A missing node is looked up as an empty name, so the usual error lists the members. With
        // no event there, nothing is advanced on a match.
        std::string_view text = e ? std::string_view(e->value) : std::string_view();
        auto i = text_name_index(names, text);
        if (!i)
            return unexpected(r.error(messages::unknown_variant(text, names), e ? e->mark : yaml::Mark{}));
        if (e) r.advance();
        index = *i;
        return {};
    }));
    return index;
}

// Does not resolve the scalar, so a plain 5 or true is accepted and gives "5" or "true". The value
// reader refuses these, because it sees them already resolved.
Result<std::string> read_text(YamlReader& r) {
    std::string text;
    TRY(r.node([&](Event const* e) -> Result<void> {
        if (!e || e->kind != EventKind::Scalar) return unexpected(r.invalid_type(e, messages::a_string));
        text = e->value;
        r.advance();
        return {};
    }));
    return text;
}

Result<bool> read_flag(YamlReader& r) {
    bool flag = false;
    TRY(r.node([&](Event const* e) -> Result<void> {
        auto b = is_plain_scalar(e) ? yaml::parse_bool_spelling(e->value) : std::nullopt;
        if (!b) return unexpected(r.invalid_type(e, messages::a_boolean));
        flag = *b;
        r.advance();
        return {};
    }));
    return flag;
}

// The caller passes the limits of the target type, and min == 0 is how an unsigned target is
// recognised. With 0 and 255, the input 300 is an invalid value and -1 an invalid type; with -128
// and 127, both 300 and -200 are invalid types.
Result<std::variant<std::uint64_t, std::int64_t>> read_integer(YamlReader& r, std::string_view expected,
                                                               std::int64_t min, std::uint64_t max) {
    std::variant<std::uint64_t, std::int64_t> out;
    TRY(r.node([&](Event const* e) -> Result<void> {
        auto form = is_plain_scalar(e) ? yaml::parse_integer_form(e->value) : std::nullopt;
        if (!form) return unexpected(r.invalid_type(e, expected));
        if (auto const* u = std::get_if<std::uint64_t>(&*form)) {
            if (*u > max) {
                // Too large for an unsigned field is a bad value; for a signed
                // one the number is of the wrong kind.
                if (min == 0) return unexpected(r.invalid_value(*e, expected));
                return unexpected(r.invalid_type(e, expected));
            }
            out = *u;
        } else if (auto const* s = std::get_if<std::int64_t>(&*form)) {
            if (*s < min) return unexpected(r.invalid_type(e, expected));
            out = *s;
        } else if (min == 0 && !std::get<yaml::IntegerOverflow>(*form).negative) {
            // Past 64 bits is still a whole number above an unsigned range.
            return unexpected(
                r.error(messages::invalid_value(fmt::format("integer `{}`", e->value), expected), e->mark));
        } else {
            return unexpected(r.invalid_type(e, expected));
        }
        r.advance();
        return {};
    }));
    return out;
}

Result<double> read_float(YamlReader& r, std::string_view expected) {
    double out = 0;
    TRY(r.node([&](Event const* e) -> Result<void> {
        // A missing or quoted node becomes a default Value, which is none of the three numeric
        // kinds and ends in the type error. Integers are accepted, but above 2^53 the conversion
        // to double may round.
        yaml::Value v = is_plain_scalar(e) ? yaml::resolve_plain(e->value) : yaml::Value();
        if (v.is_uint())
            out = static_cast<double>(v.as_uint());
        else if (v.is_int())
            out = static_cast<double>(v.as_int());
        else if (v.is_float())
            out = v.as_float();
        else
            return unexpected(r.invalid_type(e, expected));
        r.advance();
        return {};
    }));
    return out;
}

// Expects the alias to be followed already, since it looks at the event itself. When it returns
// false the cursor has not moved, so the field's own reader starts on the same node.
Result<bool> read_null(YamlReader& r, Event const* e) {
    if (!e) return true;
    if (!is_plain_scalar(e)) return false;
    if (!e->tag) {
        if (!e->value.empty() && !yaml::is_null_spelling(e->value)) return false;
        r.advance();
        return true;
    }
    // Any other tag leaves the decision to the field's reader, even over a null spelling. An
    // explicit null tag on other text is an error, not a value for that reader.
    if (*e->tag != kNullTag) return false;
    if (!yaml::is_null_spelling(e->value))
        return unexpected(
            r.error(messages::invalid_value(yaml::describe(yaml::Value(e->value)), messages::null), e->mark));
    r.advance();
    return true;
}

// After true the caller owes the loop over more() and one leave(); after false there is nothing to
// leave.
Result<bool> begin_collection(YamlReader& r, Event const* e, EventKind start, std::string_view expected) {
    if (!e) return false;
    if (e->kind == start) {
        TRY(r.enter(*e));
        return true;
    }
    // Only empty text stands for an empty collection; a written-out `null` falls through to the
    // type error.
    if (is_empty_scalar(*e)) {
        r.advance();
        return false;
    }
    return unexpected(r.invalid_type(e, expected));
}

// Searches the whole tree, mapping keys included, and stops at the first tag.
bool has_local_tag(yaml::Value const& v) {
    if (v.is_tagged()) return true;
    if (v.is_sequence()) {
        for (auto const& item : v.as_sequence()) {
            if (has_local_tag(item)) return true;
        }
    } else if (v.is_mapping()) {
        for (auto const& entry : v.as_mapping().entries()) {
            if (has_local_tag(entry.key) || has_local_tag(entry.value)) return true;
        }
    }
    return false;
}

Result<yaml::Value> read_choice_value(YamlReader& r, yaml::Mark& at) {
    // Taken before parsing moves the cursor. The caller also uses it for its own error when no
    // alternative fits; for an alias it is the alias's position, not the target's.
    at = r.peek() ? r.peek()->mark : yaml::Mark{};
    auto value = TRY(r.parse_value());
    if (has_local_tag(value)) return unexpected(r.error(messages::enum_input, at));
    return value;
}

// Recognises errors by wording, so these two phrases must stay in step with the parser's. "invalid
// value: ..." matches at the start, "http.mode: invalid value: ..." after the path's colon.
bool quotes_a_scalar(Error const& e) {
    // Path prefixes come before the parser's own text.
    auto has = [&](std::string_view text) {
        return e.message.starts_with(text) ||
               e.message.find(std::string(": ") + std::string(text)) != std::string::npos;
    };
    return has("invalid value: ") || has("duplicate entry with ");
}

}  // namespace platform::records::yaml_text_detail
