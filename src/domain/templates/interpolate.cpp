/*
 * Works out the value of one placeholder and reports, without filling anything in, which
 * placeholders of a text have one. resolve_placeholder classifies the inner text and then tries
 * its sources in a fixed order. interpolate passes it to fill_nested as the lookup, so nesting and
 * values that hold placeholders are dealt with there. placeholder_spans and placeholder_at go
 * through parts of the same order for display. The time and the variable context come from the
 * caller, and nothing is kept between calls.
 */
#include "domain/templates/interpolate.h"

#include "domain/templates/nested_fill.h"
#include "domain/templates/object_path.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace domain::templates {

namespace {

struct Token {
    std::string_view text;
    std::string_view pattern;
};

// Four-letter tokens first, so "yyyy" is not read as two "yy".
constexpr Token kTokens[] = {{"yyyy", "%Y"}, {"yy", "%y"}, {"mm", "%m"}, {"MM", "%M"},
                             {"dd", "%d"},   {"hh", "%H"}, {"ss", "%S"}};

// Reads left to right and takes the first token that fits at each place; other characters are
// copied, so "dd/mm/yyyy" becomes "%d/%m/%Y" and "hh:MM" becomes "%H:%M".
std::string modifier_pattern(std::string_view modifier) {
    std::string out;
    std::size_t i = 0;
    while (i < modifier.size()) {
        bool matched = false;
        for (Token const& t : kTokens) {
            if (modifier.substr(i).starts_with(t.text)) {
                out += t.pattern;
                i += t.text.size();
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // A written percent sign is doubled so that it is not taken for the start of a pattern
        // code: "dd%" becomes "%d%%".
        if (modifier[i] == '%')
            out += "%%";
        else
            out += modifier[i];
        ++i;
    }
    return out;
}

// Only the offset changes. unix_seconds stays, so it is the same instant, read on the UTC
// calendar.
DateTime in_utc(DateTime t) {
    t.offset_seconds = 0;
    return t;
}

// Variables that scripts stored as JSON objects or arrays.
JsonVariableLookup json_variable(variables::VariableContext const& context) {
    // The lookup holds a reference to the context, so it must not outlive it.
    return [&context](std::string_view name) -> std::optional<std::string> {
        auto const* entry = context.lookup_entry(name);
        // The stored kind decides, not the look of the text: a plain variable whose text happens
        // to be JSON is not walked.
        if (!entry || variables::kind_of(*entry) != variables::VariableKind::Json) return std::nullopt;
        return entry->value;
    };
}

// A variable named by the whole inner text, for names the placeholder syntax
// would otherwise read apart: "a:b" (no default), "a b", "$a", "it's".
std::optional<std::string_view> whole_name_value(std::string_view inner,
                                                 variables::VariableContext const& context) {
    auto const name = platform::text::trim(inner);
    if (name.empty() || name.find("{{") != std::string_view::npos ||
        name.find("}}") != std::string_view::npos)
        return std::nullopt;
    return context.lookup(name);
}

}  // namespace

std::string format_date_value(DateTime const& t, bool is_now, std::optional<std::string_view> modifier) {
    if (!modifier || modifier->empty()) return format_pattern(t, is_now ? "%Y-%m-%d %H:%M:%S" : "%Y-%m-%d");
    if (*modifier == "iso") return rfc3339(t);
    if (*modifier == "timestamp") return std::to_string(t.unix_seconds);
    // Whole milliseconds, the rest cut off: 5 seconds and 250,000,000 nanoseconds give 5250.
    if (*modifier == "timestamp_ms") return std::to_string(t.unix_seconds * 1000 + t.nanos / 1'000'000);
    // The words above must match exactly. Anything else is a pattern, so "ISO" holds no token and
    // comes out as the text "ISO".
    return format_pattern(t, modifier_pattern(*modifier));
}

std::optional<std::string> resolve_placeholder(std::string_view inner, DateTime const& now,
                                               variables::VariableContext const& context,
                                               dynamic::RandomSource const& random) {
    Placeholder const p = classify_placeholder(inner);
    std::optional<std::string_view> const modifier =
        p.modifier ? std::optional<std::string_view>(*p.modifier) : std::optional<std::string_view>();
    switch (p.kind) {
        case PlaceholderKind::NotPlaceholder: {
            if (auto whole = whole_name_value(inner, context)) return std::string(*whole);
            return std::nullopt;
        }
        case PlaceholderKind::Variable:
        case PlaceholderKind::EnvVariable: {
            // A variable named with the colon wins over the default: {{a:b}} is the variable "a:b"
            // if there is one, then the variable "a", then a JSON path, and last the text "b".
            if (p.modifier)
                if (auto whole = whole_name_value(inner, context)) return std::string(*whole);
            // A variable named with the "env." prefix itself comes first.
            auto found = p.kind == PlaceholderKind::Variable ? context.lookup(p.name)
                                                             : context.lookup("env." + p.name);
            // {{env.prod.host}} asks for a variable "env.prod.host" first and only then for the
            // qualified name "prod.host".
            if (!found && p.kind == PlaceholderKind::EnvVariable) found = context.lookup_qualified(p.name);
            if (found) return std::string(*found);
            // Comes after the plain lookup, so a variable that is itself named "user.name" hides
            // the field "name" of a JSON variable "user".
            if (p.kind == PlaceholderKind::Variable)
                if (auto walked = object_path_value(p.name, json_variable(context))) return walked;
            // An empty default is still a value: {{a:}} fills in as empty text, while {{a}}
            // without a value stays as written.
            return p.modifier;
        }
        case PlaceholderKind::Dynamic: return dynamic::resolve(p.name, now, random);
        case PlaceholderKind::Now: return format_date_value(p.utc ? in_utc(now) : now, true, modifier);
        case PlaceholderKind::RelativeDate: {
            // The zone is set before the day is cut. At 23:30 with an offset of -2 hours it is
            // 01:30 UTC on the next day, so {{utc.today}} gives a later date than {{today}}.
            auto day = start_of_day(p.utc ? in_utc(now) : now, p.day_offset);
            if (!day) return std::nullopt;
            return format_date_value(*day, false, modifier);
        }
    }
    return std::nullopt;
}

std::optional<std::string> resolve_placeholder(std::string_view inner, DateTime const& now,
                                               variables::VariableContext const& context) {
    return resolve_placeholder(inner, now, context, dynamic::system_random());
}

std::string interpolate(std::string_view text, DateTime const& now, variables::VariableContext const& context,
                        dynamic::RandomSource const& random) {
    // The same `now` serves every placeholder of the text, so two {{now}} in it agree.
    return fill_nested(
        text, [&](std::string_view inner) { return resolve_placeholder(inner, now, context, random); });
}

std::string interpolate(std::string_view text, DateTime const& now,
                        variables::VariableContext const& context) {
    return interpolate(text, now, context, dynamic::system_random());
}

std::vector<PlaceholderSpan> placeholder_spans(std::string_view text,
                                               variables::VariableContext const& context) {
    std::vector<PlaceholderSpan> out;
    for (auto [start, end] : find_placeholders(text)) {
        // Two braces are cut from each side: "{{host}}" spans 0 to 8, so the inner text starts at
        // 2 and is 8 - 4 = 4 long.
        Placeholder const p = classify_placeholder(text.substr(start + 2, end - start - 4));
        // Dates and dynamic values keep this mark without being worked out. A variable with a
        // default counts as resolved too, defined or not.
        bool resolved = true;
        std::string_view const inner = text.substr(start + 2, end - start - 4);
        switch (p.kind) {
            case PlaceholderKind::NotPlaceholder:
                resolved = whole_name_value(inner, context).has_value();
                break;
            case PlaceholderKind::Variable: resolved = p.modifier || context.lookup(p.name); break;
            case PlaceholderKind::EnvVariable:
                resolved = p.modifier || context.lookup("env." + p.name) || context.lookup_qualified(p.name);
                break;
            default: break;
        }
        out.push_back(PlaceholderSpan{start, end, resolved});
    }
    return out;
}

std::optional<std::pair<std::string, bool>> placeholder_at(std::string_view inner,
                                                           variables::VariableContext const& context) {
    Placeholder const p = classify_placeholder(inner);
    // With a default or a variable of that whole name there is nothing to create, so no hint is
    // given.
    if (p.modifier || whole_name_value(inner, context)) return std::nullopt;
    if (p.kind == PlaceholderKind::Variable) {
        if (context.lookup(p.name)) return std::nullopt;
        return std::pair(p.name, true);
    }
    if (p.kind != PlaceholderKind::EnvVariable || context.lookup_qualified(p.name)) return std::nullopt;
    // With a workspace environment "prod", {{env.Prod.host}} gives "host" and false. When no
    // environment has that name, it gives "Prod.host" and true.
    auto const dot = p.name.find('.');
    if (dot != std::string::npos) {
        std::string_view const prefix = std::string_view(p.name).substr(0, dot);
        for (variables::Environment const& e : context.workspace_environments)
            if (platform::ascii::equals_ignoring_case(e.name, prefix))
                return std::pair(p.name.substr(dot + 1), false);
    }
    return std::pair(p.name, true);
}

}  // namespace domain::templates
