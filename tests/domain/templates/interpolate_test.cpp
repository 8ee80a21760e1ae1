/*
 * Expands texts with double-brace placeholders against a fixed clock, a variable context and a
 * random source, and compares the results with literal strings. Several tests share
 * sample_context, whose values refer to one another, so one placeholder can lead to the next.
 * placeholder_spans and placeholder_at are asked about the same context, and their answers on what
 * resolves must agree with what interpolate replaces. A placeholder that leads to nothing is
 * expected back exactly as written. Clock and counter are passed in, so the expected dates and
 * numbers hold on any machine.
 */
#include "domain/templates/interpolate.h"

#include <gtest/gtest.h>

#include <memory>

namespace domain::templates {
namespace {

using variables::Environment;
using variables::EnvVar;
using variables::VariableContext;

// 2024-05-01T12:34:56.789Z, a local clock at +02:00 (14:34:56.789).
DateTime const kInterpolateNow{1714566896, 789'000'000, 7200};
// 2024-05-01T23:30:00Z: already 2 May at +02:00.
DateTime const kLateNow{1714606200, 0, 7200};

dynamic::RandomSource counting() {
    // The count sits behind a shared_ptr so that copies of the returned lambda go on from one
    // number. Captured by value, each copy would count for itself and could repeat numbers.
    auto n = std::make_shared<std::uint32_t>(0);
    return [n](std::span<std::uint8_t> out) {
        // Works in whole words: a tail of one to three bytes is left as it was, and an empty
        // buffer uses up no number.
        for (std::size_t i = 0; i + 4 <= out.size(); i += 4) {
            std::uint32_t v = (*n)++;
            // Highest byte first, so a count of 1 is written as 0, 0, 0, 1.
            out[i] = static_cast<std::uint8_t>(v >> 24);
            out[i + 1] = static_cast<std::uint8_t>(v >> 16);
            out[i + 2] = static_cast<std::uint8_t>(v >> 8);
            out[i + 3] = static_cast<std::uint8_t>(v);
        }
        return true;
    };
}

VariableContext sample_context() {
    VariableContext c;
    // Some values hold or help to build further placeholders: {{host.{{n}}}} becomes {{host.1}},
    // which gives "first". The text entry looks like JSON but is not marked as such, so
    // {{text.name}} finds nothing.
    c.request_variables = {
        {"host", "api.test"}, {"path", "/v1"},        {"nested", "{{host}}"}, {"n", "1"},
        {"host.1", "first"},  {"loop", "<{{loop}}>"}, {"env.var1", "dotted"}, {"text", R"({"name": "raw"})"}};
    // The json kind is what opens the value to paths: user.ids[1] gives 5 and user.ids.0 gives 4.
    // A JSON null counts as found and gives an empty string, while a path that leads off the value
    // leaves its placeholder standing.
    c.request_variables.push_back({"user", R"({"name": "ann", "ids": [4, 5], "nil": null})", true, false,
                                   false, request::EnvVarKind::json});
    // Both environments hold token with different values, so a result shows which one was read.
    // The second key is absent from Production, so asking for it there must not fall through to
    // the active environment.
    c.workspace_environments = {{"w1", "Production", {{"token", "prod-token"}}},
                                {"w2", "Staging", {{"token", "staging-token"}, {"only", "s"}}}};
    c.active_environment_id = "w2";
    return c;
}

// The time rows work on local midnight: today as a timestamp is 1714514400, and utc.today is
// 1714521600, which is 7200 seconds later because the clock runs at +02:00. In patterns mm is the
// month and MM the minutes, and letters that form no token, such as YYYY, are copied. The modifier
// is not trimmed, so " iso" is taken as a pattern without tokens, not as the iso format.
TEST(Interpolate, Table) {
    VariableContext const c = sample_context();
    // The row that names itself gains one pair of angle brackets per round, until a depth limit
    // stops it and leaves the placeholder inside.
    struct Case {
        char const* name;
        std::string text;
        std::string expected;
    } const cases[] = {
        {"no placeholders", "plain", "plain"},
        {"variable", "https://{{host}}{{path}}", "https://api.test/v1"},
        {"trimmed name", "{{ host }}", "api.test"},
        {"unknown stays", "{{missing}}/x", "{{missing}}/x"},
        {"default", "{{port:8080}}", "8080"},
        {"empty default", "[{{port:}}]", "[]"},
        {"found ignores default", "{{host:localhost}}", "api.test"},
        {"value interpolated in turn", "{{nested}}", "api.test"},
        {"nested placeholder", "{{host.{{n}}}}", "first"},
        {"nested placeholder naming nothing stays", "{{host.{{path}}}}", "{{host.{{path}}}}"},
        {"value naming itself stops", "{{loop}}", "<<<<<<<<<<<{{loop}}>>>>>>>>>>>"},
        {"dotted name with env prefix", "{{env.var1}}", "dotted"},
        {"object path", "{{user.name}} {{user.ids[1]}} {{user.ids.0}} [{{user.nil}}]", "ann 5 4 []"},
        {"object part as JSON", "{{user.ids}}", "[4,5]"},
        {"object path off the value stays", "{{user.age}} {{user.ids[2]}}", "{{user.age}} {{user.ids[2]}}"},
        {"plain text variable has no paths", "{{text.name}}", "{{text.name}}"},
        {"empty placeholder", "{{}} {{ }}", "{{}} {{ }}"},
        {"spaced name", "{{first name}}", "{{first name}}"},
        {"unterminated", "x {{a", "x {{a"},
        {"opening pair inside", "{{a {{b}}", "{{a {{b}}"},
        {"opening pair inside then valid", "{{a {{b}} {{host}}", "{{a {{b}} api.test"},
        {"unknown dynamic", "{{$nosuchname}}", "{{$nosuchname}}"},
        {"timestamp without dollar is a variable", "{{timestamp}}", "{{timestamp}}"},
        {"qualified", "{{env.production.token}}", "prod-token"},
        {"qualified missing key stays", "{{env.Production.only}}", "{{env.Production.only}}"},
        {"unqualified env in active", "{{env.only}}", "s"},
        {"env does not see request vars", "{{env.host}}", "{{env.host}}"},
        {"now", "{{now}}", "2024-05-01 14:34:56"},
        {"utc now", "{{utc.now}}", "2024-05-01 12:34:56"},
        {"now iso", "{{$now:iso}}", "2024-05-01T14:34:56.789+02:00"},
        {"utc now iso", "{{utc.now:iso}}", "2024-05-01T12:34:56.789+00:00"},
        {"now empty modifier", "{{now:}}", "2024-05-01 14:34:56"},
        {"now spaced modifier", "{{now: iso}}", " iso"},
        {"now pattern", "{{$now:yyyy-mm-dd hh:MM:ss}}", "2024-05-01 14:34:56"},
        {"percent and literal tokens", "{{now:YYYY 100% yy}}", "YYYY 100% 24"},
        {"today", "{{today}}", "2024-05-01"},
        {"today hours", "{{today:hh}}", "00"},
        {"today iso", "{{today:iso}}", "2024-05-01T00:00:00+02:00"},
        {"today pattern", "{{$today:mm/dd/yy}}", "05/01/24"},
        {"today timestamp", "{{today:timestamp}}", "1714514400"},
        {"yesterday timestamp", "{{yesterday:timestamp}}", "1714428000"},
        {"utc today timestamp", "{{utc.today:timestamp}}", "1714521600"},
        {"now timestamp_ms", "{{now:timestamp_ms}}", "1714566896789"},
        {"days ago", "{{7daysago}} {{$7daysago}} {{$utc.7daysago}}", "2024-04-24 2024-04-24 2024-04-24"},
        {"days after across a month", "{{31daysafter}}", "2024-06-01"},
        {"spaced day word", "{{7 daysago}}", "{{7 daysago}}"},
        {"day count out of range", "{{9223372036854775807daysafter}}", "{{9223372036854775807daysafter}}"},
        {"dynamic", "{{$randomInt}}-{{$randomInt}}", "0-1"},
        {"dynamic ignores modifier", "{{$randomInt:7}}", "0"},
        {"timestamps agree", "{{$timestamp}}={{$timestamp}}", "1714566896=1714566896"},
    };
    for (Case const& k : cases)
        EXPECT_EQ(interpolate(k.text, kInterpolateNow, c, counting()), k.expected) << k.name;
}

TEST(Interpolate, DatesFollowTheLocalDay) {
    VariableContext const c;
    EXPECT_EQ(interpolate("{{today}} {{utc.today}} {{now}}", kLateNow, c),
              "2024-05-02 2024-05-01 2024-05-02 01:30:00");
    // Midnight UTC on 1 May is still the evening before at -05:00, so today must give 30 April and
    // carry the negative offset.
    DateTime const behind{1714521600, 0, -5 * 3600};  // 2024-04-30 19:00 at -05:00
    EXPECT_EQ(interpolate("{{today:iso}} {{now:iso}}", behind, c),
              "2024-04-30T00:00:00-05:00 2024-04-30T19:00:00-05:00");
    // The fraction has as many groups of three digits as it needs: 120000 ns prints as .000120, 1
    // ns as nine digits, and zero prints no fraction at all.
    DateTime const fractions{0, 120'000, 0};
    EXPECT_EQ(interpolate("{{now:iso}}", fractions, c), "1970-01-01T00:00:00.000120+00:00");
    DateTime const nanos{0, 1, 0};
    EXPECT_EQ(interpolate("{{now:iso}}", nanos, c), "1970-01-01T00:00:00.000000001+00:00");
}

TEST(Interpolate, FailingRandomSourceLeavesDynamicPlaceholder) {
    // Returning false reports that no bytes were produced. The word then stays a placeholder,
    // while the timestamp, which needs only the clock, is still replaced.
    dynamic::RandomSource const broken = [](std::span<std::uint8_t>) { return false; };
    EXPECT_EQ(interpolate("{{$randomWord}} {{$timestamp}}", kInterpolateNow, VariableContext{}, broken),
              "{{$randomWord}} 1714566896");
}

TEST(PlaceholderSpans, MarksResolvedAndUnresolved) {
    VariableContext const c = sample_context();
    std::string const text =
        "{{host}} {{nope}} {{nope:d}} {{env.Staging.token}} {{env.x}} {{}} {{today}} {{$guid}}";
    std::vector<bool> resolved;
    for (auto const& s : placeholder_spans(text, c)) resolved.push_back(s.resolved);
    // One flag per placeholder in text order. A default is enough to resolve {{nope:d}}, and {{}}
    // still gets a span although it can name nothing.
    EXPECT_EQ(resolved, (std::vector<bool>{true, false, true, true, false, false, true, true}));
    auto spans = placeholder_spans(text, c);
    // The end is exclusive: {{host}} and a space take up positions 0 to 8, so this span runs from
    // 9 to 17.
    EXPECT_EQ(text.substr(spans[1].start, spans[1].end - spans[1].start), "{{nope}}");
}

// Names that the placeholder syntax would read apart (a colon before a
// default, white space, quotes, a leading dollar) are still variables when a
// variable has that whole name.
TEST(Interpolate, NamesWithReservedCharacters) {
    VariableContext c = sample_context();
    // Added to a copy of the shared context, so the whole-name lookup has something to find.
    // {{a:b}} then gives "colon", while {{a:c}} matches no whole name and falls back to variable a
    // with default c; a does not exist, so the result is c.
    for (auto [key, value] :
         {std::pair{"a:b", "colon"}, {"a b", "space"}, {"$a", "dollar"}, {"it's", "apos"}, {"q\"x", "quote"}})
        c.request_variables.push_back({key, value});
    struct Case {
        char const* text;
        char const* expected;
    } const cases[] = {
        {"{{a:b}}", "colon"},
        {"{{ a:b }}", "colon"},
        {"{{port:8080}}", "8080"},
        {"{{host:localhost}}", "api.test"},
        {"{{a b}} {{$a}} {{it's}} {{q\"x}}", "space dollar apos quote"},
        {"{{a:c}}", "c"},
        {"{{b c}} {{$b}}", "{{b c}} {{$b}}"},
    };
    for (Case const& k : cases)
        EXPECT_EQ(interpolate(k.text, kInterpolateNow, c, counting()), k.expected) << k.text;
    std::vector<bool> resolved;
    for (auto const& s : placeholder_spans("{{a b}} {{b c}} {{$a}}", c)) resolved.push_back(s.resolved);
    EXPECT_EQ(resolved, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(placeholder_at("a b", c), std::nullopt);
}

// The answer is empty when there is no missing variable to name, which includes text such as
// "first name" that cannot be read as a variable. The flag is false in the row where the prefix
// names an existing environment that lacks the key; there the prefix is dropped from the name.
// With an unknown environment the name keeps it, as in Unknown.key.
TEST(PlaceholderAt, NamesTheMissingVariable) {
    VariableContext const c = sample_context();
    using Answer = std::optional<std::pair<std::string, bool>>;
    struct Case {
        char const* inner;
        Answer expected;
    } const cases[] = {
        {"missing", std::pair<std::string, bool>("missing", true)},
        {"host", std::nullopt},
        {"missing:default", std::nullopt},
        {"today", std::nullopt},
        {"$guid", std::nullopt},
        {"first name", std::nullopt},
        {"env.production.newkey", std::pair<std::string, bool>("newkey", false)},
        {"env.Staging.token", std::nullopt},
        {"env.Unknown.key", std::pair<std::string, bool>("Unknown.key", true)},
        {"env.plain", std::pair<std::string, bool>("plain", true)},
    };
    for (Case const& k : cases) EXPECT_EQ(placeholder_at(k.inner, c), k.expected) << k.inner;
}

}  // namespace
}  // namespace domain::templates

namespace domain::templates {
namespace {

// Long runs of braces and odd bytes come back as written, without a crash.
TEST(Interpolate, OddInputsStayAsWritten) {
    VariableContext const c = sample_context();
    // The run of nines is too large for a day count, and the last entry gives its length
    // explicitly because a string built from the bare literal would end at the zero byte.
    std::string const cases[] = {
        std::string(200000, '{'),
        std::string(200000, '}'),
        [] {
            std::string s;
            for (int i = 0; i < 50000; ++i) s += "{{a";
            return s;
        }(),
        "{{" + std::string(100000, '9') + "daysago}}",
        "{{\xFF\xFE}} {{\xC3}} {{env.\xE2\x82}}",
        std::string("{{\0}}", 6),
    };
    for (std::string const& text : cases) {
        EXPECT_EQ(interpolate(text, kInterpolateNow, c, counting()), text);
        // The spans must tell the same story: wherever one is found in these texts, nothing
        // resolves it.
        for (auto const& span : placeholder_spans(text, c)) EXPECT_FALSE(span.resolved);
    }
    std::string many;
    for (int i = 0; i < 20000; ++i) many += "{{host}}";
    // The value api.test has 8 characters, so 20000 of them make 160000.
    EXPECT_EQ(interpolate(many, kInterpolateNow, c).size(), 20000u * 8);
}

}  // namespace
}  // namespace domain::templates
