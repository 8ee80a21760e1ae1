/*
 * Rewrites Insomnia template tags in a text to double-brace variables and checks that tags without
 * a counterpart stay verbatim and are recorded. convert_template returns the new text and files
 * each unresolved tag in the context under the current location, so a test sets the location
 * before a conversion whose place matters. The context gathers tags over many calls, and
 * note_unresolved_tags then sums them up as a note on an ImportResult.
 */
#include "domain/import/insomnia/template.h"

#include <gtest/gtest.h>

#include <vector>

namespace domain::import::insomnia {
namespace {

// The recorded texts are keys, not copies of the source. A block tag is cut down to its name, so
// {% now 'millis' %} is filed as {% now %}. A reference is trimmed and set between single blanks,
// which is why an empty one is filed with two blanks.
struct TagCase {
    char const* name;
    std::string text;
    std::string expected;
    std::vector<std::string> recorded;
};

// Returns the keys in the order the container yields them. The cases below expect at most one key
// each, so they don't depend on that order.
std::vector<std::string> keys(InsomniaTemplateContext const& context) {
    std::vector<std::string> out;
    for (auto const& [key, places] : context.unresolved_tags) out.push_back(key);
    return out;
}

TEST(ConvertTemplate, Cases) {
    // Two rows show how far the scan goes. An opener without its closer ends the scan, so a uuid
    // tag before it is converted and one after it is not. In {{ x {% uuid %} }} the outer
    // reference is taken whole up to its closer, so the inner tag stays unconverted and the entire
    // text becomes the key.
    std::vector<TagCase> const cases = {
        {"no tags", "https://a.test/x", "https://a.test/x", {}},
        {"opener without closer", "a {{ b", "a {{ b", {}},
        {"closer missing stops the scan", "{% uuid %} {{ x {% uuid %}", "{{$guid}} {{ x {% uuid %}", {}},
        {"path reference", "{{ _.base_url }}/v1", "{{base_url}}/v1", {}},
        {"path reference without blanks", "{{_.base_url}}", "{{base_url}}", {}},
        {"bracket with blank", "{{ _['api key'] }}", "{{api key}}", {}},
        {"dotted path", "{{ _.auth.token }}", "{{auth.token}}", {}},
        {"bracket chain", "{{ _['auth']['token'] }}", "{{auth.token}}", {}},
        {"double-quoted bracket", "{{ _.auth[\"token\"] }}", "{{auth.token}}", {}},
        {"empty bracket name", "{{ _[''] }}", "{{}}", {}},
        {"plain name", "{{ base_url }}", "{{base_url}}", {}},
        {"plain name with hyphen", "{{ my-var }}", "{{my-var}}", {}},
        {"plain dotted", "{{ a.b }}", "{{a.b}}", {}},
        {"underscore alone", "{{ _ }}", "{{_}}", {}},
        {"dollar name", "{{ $guid }}", "{{$guid}}", {}},
        {"unicode name", "{{ _.café }}", "{{café}}", {}},
        {"leading digit", "{{ 1st }}", "{{ 1st }}", {"{{ 1st }}"}},
        {"empty piece", "{{ a..b }}", "{{ a..b }}", {"{{ a..b }}"}},
        {"trailing dot", "{{ a. }}", "{{ a. }}", {"{{ a. }}"}},
        {"blank inside", "{{ a b }}", "{{ a b }}", {"{{ a b }}"}},
        {"blank between segments", "{{ _.a b }}", "{{ _.a b }}", {"{{ _.a b }}"}},
        {"bracket without quote", "{{ _[a] }}", "{{ _[a] }}", {"{{ _[a] }}"}},
        {"path dot alone", "{{ _.}}", "{{ _.}}", {"{{ _. }}"}},
        {"unclosed bracket quote", "{{ _['a }}", "{{ _['a }}", {"{{ _['a }}"}},
        {"empty reference", "{{ }}", "{{ }}", {"{{  }}"}},
        {"uuid bare", "{% uuid %}", "{{$guid}}", {}},
        {"uuid v4", "{% uuid 'v4' %}", "{{$guid}}", {}},
        {"uuid v4 double quotes", "{% uuid \"v4\" %}", "{{$guid}}", {}},
        {"uuid v1", "{% uuid 'v1' %}", "{% uuid 'v1' %}", {"{% uuid %}"}},
        {"now unix", "{% now 'unix' %}", "{{$timestamp}}", {}},
        {"now iso with more arguments", "{% now 'iso-8601', '' %}", "{{$isoTimestamp}}", {}},
        {"now millis", "{% now 'millis' %}", "{% now 'millis' %}", {"{% now %}"}},
        {"now bare", "{% now %}", "{% now %}", {"{% now %}"}},
        {"tag names are case-sensitive", "{% Now 'unix' %}", "{% Now 'unix' %}", {"{% Now %}"}},
        {"response tag",
         "{% response 'body', 'req_1', '$.id' %}",
         "{% response 'body', 'req_1', '$.id' %}",
         {"{% response %}"}},
        {"two tags", "{{ a }} and {% uuid %}", "{{a}} and {{$guid}}", {}},
        {"tag inside an unresolved tag is kept",
         "{{ x {% uuid %} }}",
         "{{ x {% uuid %} }}",
         {"{{ x {% uuid %} }}"}},
        {"brace-percent first", "{% now 'unix' %}{{ x }}", "{{$timestamp}}{{x}}", {}},
        {"tab separates the tag name", "{%\tnow\t'unix' %}", "{{$timestamp}}", {}},
    };
    for (auto const& c : cases) {
        // A new context for each case, since keys left from an earlier case would otherwise show
        // up in the comparison.
        InsomniaTemplateContext context;
        context.location = "W / R";
        EXPECT_EQ(convert_template(c.text, context), c.expected) << c.name;
        EXPECT_EQ(keys(context), c.recorded) << c.name;
    }
}

TEST(ConvertTemplate, RecordsEachPlaceOnceInFirstMetOrder) {
    InsomniaTemplateContext context;
    for (auto const* place : {"W / a", "W / b", "W / a", "W / c", "W / d", "W / e"}) {
        context.location = place;
        // Both tags share the key {% response %}, so one call meets the same place twice and must
        // count it once. Six calls with "W / a" repeated make five distinct places, of which the
        // first three are listed.
        convert_template("{% response 'x' %} {% response 'y' %}", context);
    }
    auto const& places = context.unresolved_tags.at("{% response %}");
    EXPECT_EQ(places.locations, (std::vector<std::string>{"W / a", "W / b", "W / c"}));
    EXPECT_EQ(places.count, 5u);
}

// Only the places the note names are kept as text: many long places (deep
// folders with long names) would otherwise keep a copy of every path.
TEST(ConvertTemplate, KeepsTheTextOfThreePlacesOnly) {
    InsomniaTemplateContext context;
    std::string const folders(4096, 'f');
    for (int i = 0; i < 1000; ++i) {
        context.location = folders + " / R" + std::to_string(i);
        convert_template("{% response 'x' %}", context);
        // A place met again, later, still counts once.
        context.location = folders + " / R0";
        // R0 comes back after every new place, so a check against just the last place met would
        // count it again. The loop has 1000 distinct places, R0 to R999, and the count must equal
        // that.
        convert_template("{% response 'x' %}", context);
    }
    auto const& places = context.unresolved_tags.at("{% response %}");
    EXPECT_EQ(places.locations.size(), 3u);
    EXPECT_EQ(places.count, 1000u);
    ImportResult result(ImportFormat::insomnia);
    context.note_unresolved_tags("W", result);
    ASSERT_EQ(result.notes.size(), 1u);
    // The listed places are R0, R1 and R2, which leaves 1000 - 3 = 997 for the remainder.
    EXPECT_NE(result.notes[0].message.find(folders + " / R2 (+997 more)"), std::string::npos);
}

// Many tags of one shape and none of the other: the converted text is the
// same as tag by tag, whatever the length.
TEST(ConvertTemplate, ManyTagsOfOneShape) {
    std::string text;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        text += "{{ _.v }}-";
        expected += "{{v}}-";
    }
    // The only block tag stands at the very end. A search for its opener started anew at each of
    // the 20000 references would run through the whole remaining text every time.
    text += "{% uuid %}";
    expected += "{{$guid}}";
    InsomniaTemplateContext context;
    EXPECT_EQ(convert_template(text, context), expected);
    EXPECT_TRUE(context.unresolved_tags.empty());
}

TEST(NoteUnresolvedTags, NothingWhenEverythingResolved) {
    InsomniaTemplateContext context;
    ImportResult result(ImportFormat::insomnia);
    context.note_unresolved_tags("W", result);
    EXPECT_TRUE(result.notes.empty());
}

TEST(NoteUnresolvedTags, ListsThreePlacesCountsTheRestAndAddsTheResponseHint) {
    InsomniaTemplateContext context;
    for (auto const* place : {"W / 1", "W / 2", "W / 3", "W / 4", "W / 5"}) {
        context.location = place;
        convert_template("{% response 'body' %}", context);
    }
    // A second key with a single place shows that an entry gets the "more" suffix just when places
    // are left over: five places give three names and (+2 more), one place gives its name alone.
    context.location = "W / 9";
    convert_template("{{ 1st }}", context);
    ImportResult result(ImportFormat::insomnia);
    context.note_unresolved_tags("W", result);
    ASSERT_EQ(result.notes.size(), 1u);
    // The note carries the location passed to the call, not that of a request where a tag was met.
    EXPECT_EQ(result.notes[0].location, "W");
    EXPECT_FALSE(result.notes[0].skipped);
    EXPECT_EQ(
        result.notes[0].message,
        "Insomnia template tag(s) not resolved by Velmor — they arrive verbatim and will be sent as written, "
        "so replace each with an environment variable if the value matters: "
        "{% response %} in W / 1; W / 2; W / 3 (+2 more) | {{ 1st }} in W / 9. "
        "`{% response %}` chains a value from another request's response; set an environment variable from "
        "that response instead");
}

TEST(NoteUnresolvedTags, NoHintWithoutAResponseTag) {
    InsomniaTemplateContext context;
    context.location = "W / r";
    convert_template("{% faker 'name' %}", context);
    ImportResult result(ImportFormat::insomnia);
    context.note_unresolved_tags("W", result);
    ASSERT_EQ(result.notes.size(), 1u);
    // Matching the end of the message proves that nothing follows the last place, so a response
    // hint would make this fail.
    EXPECT_TRUE(result.notes[0].message.ends_with(": {% faker %} in W / r"));
}

}  // namespace
}  // namespace domain::import::insomnia
