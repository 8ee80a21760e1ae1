/*
 * Checks how YAML text turns into a flat list of events and how a Cursor moves over that list.
 * Most tests load a short text and compare its events, rendered one per line, or the exact error
 * message. The later ones put a Cursor on the loaded events to check where nodes end and when
 * repeated aliases hit a limit. The cursor keeps its alias tally between calls, so in those tests
 * the order of calls matters.
 */
#include "platform/yaml/events.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

namespace platform::yaml {
namespace {

char const* style_name(ScalarStyle s) {
    switch (s) {
        case ScalarStyle::Plain: return "plain";
        case ScalarStyle::SingleQuoted: return "single";
        case ScalarStyle::DoubleQuoted: return "double";
        case ScalarStyle::Literal: return "literal";
        case ScalarStyle::Folded: return "folded";
    }
    // Reached only for a value outside the listed styles. Having no default lets the compiler warn
    // when a new style is not handled.
    return "?";
}

// One line per event: kind, position, then what the event carries.
std::string render(Event const& e) {
    std::string out;
    switch (e.kind) {
        case EventKind::Scalar: out = fmt::format("scalar {} \"{}\"", style_name(e.style), e.value); break;
        case EventKind::SequenceStart: out = "["; break;
        case EventKind::SequenceEnd: out = "]"; break;
        case EventKind::MappingStart: out = "{"; break;
        case EventKind::MappingEnd: out = "}"; break;
        // alias_target is the index, in the same event list, of the event that starts the anchored
        // node.
        case EventKind::Alias: out = fmt::format("*{} -> {}", e.value, e.alias_target); break;
    }
    out += fmt::format(" @{}:{}", e.mark.line, e.mark.column);
    if (e.tag) out += " tag " + *e.tag;
    if (e.anchor) out += " &" + *e.anchor;
    return out;
}

std::vector<std::string> events_of(std::string const& text) {
    auto stream = load(text);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void. A failed load is
    // recorded and gives an empty list.
    EXPECT_TRUE(stream) << stream.error().message;
    std::vector<std::string> out;
    if (stream) {
        for (auto const& e : stream->events) out.push_back(render(e));
    }
    return out;
}

using Lines = std::vector<std::string>;

TEST(YamlEvents, BlockMappingWithStylesAndMarks) {
    std::string text =
        "name: plain words\n"
        "single: 'it''s'\n"
        "double: \"a\\tb\"\n"
        "literal: |\n"
        "  one\n"
        "  two\n"
        "folded: >\n"
        "  one\n"
        "  two\n"
        "empty:\n";
    // A block scalar is marked at its | or > sign, not at its text: "literal: |" puts the sign in
    // column 10. The key without a value still gets an empty plain scalar, placed right after its
    // colon at 10:7. The mapping ends at 11:1, past the last newline.
    EXPECT_EQ(events_of(text), (Lines{
                                   "{ @1:1",
                                   "scalar plain \"name\" @1:1",
                                   "scalar plain \"plain words\" @1:7",
                                   "scalar plain \"single\" @2:1",
                                   "scalar single \"it's\" @2:9",
                                   "scalar plain \"double\" @3:1",
                                   "scalar double \"a\tb\" @3:9",
                                   "scalar plain \"literal\" @4:1",
                                   "scalar literal \"one\ntwo\n\" @4:10",
                                   "scalar plain \"folded\" @7:1",
                                   "scalar folded \"one two\n\" @7:9",
                                   "scalar plain \"empty\" @10:1",
                                   "scalar plain \"\" @10:7",
                                   "} @11:1",
                               }));
}

TEST(YamlEvents, MarkIndexCountsCharactersFromZero) {
    auto stream = load("- a\n- \"\xC3\xA9\"\n- b");
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->events.size(), 5u);
    // The mark holds index, line and column; the index counts from 0, the other two from 1.
    // Counted in bytes, b would be at index 13, because é takes two.
    EXPECT_EQ(stream->events[1].mark, (Mark{2, 1, 3}));
    EXPECT_EQ(stream->events[3].mark, (Mark{12, 3, 3}));  // é is one character
}

TEST(YamlEvents, TagsAsTheParserExpandsThem) {
    // With a tag present the mark is that of the tag, not of the node's text: the last mapping
    // starts at 5:3 although its brace is in column 9. A lone ! is kept as a tag of its own.
    EXPECT_EQ(events_of("- !!str 5\n- !local x\n- !<tag:example.com,2000:x> y\n- ! z\n- !!map {}\n"),
              (Lines{
                  "[ @1:1",
                  "scalar plain \"5\" @1:3 tag tag:yaml.org,2002:str",
                  "scalar plain \"x\" @2:3 tag !local",
                  "scalar plain \"y\" @3:3 tag tag:example.com,2000:x",
                  "scalar plain \"z\" @4:3 tag !",
                  "{ @5:3 tag tag:yaml.org,2002:map",
                  "} @5:10",
                  "] @6:1",
              }));
    EXPECT_EQ(events_of("%TAG !e! tag:example.com,2000:\n---\n!e!thing x\n"),
              (Lines{"scalar plain \"x\" @3:1 tag tag:example.com,2000:thing"}));
}

TEST(YamlEvents, AliasesPointAtTheLatestDefinitionOfTheirAnchor) {
    // Targets are event indexes counted from the opening bracket at 0. The first *a sees "one" at
    // 1, and after the redefinition the second sees "two" at 6. *b points at the start of its
    // sequence, 3.
    EXPECT_EQ(events_of("- &a one\n- *a\n- &b [x]\n- &a two\n- *a\n- *b\n"),
              (Lines{
                  "[ @1:1",
                  "scalar plain \"one\" @1:3 &a",
                  "*a -> 1 @2:3",
                  "[ @3:3 &b",
                  "scalar plain \"x\" @3:7",
                  "] @3:8",
                  "scalar plain \"two\" @4:3 &a",
                  "*a -> 6 @5:3",
                  "*b -> 3 @6:3",
                  "] @7:1",
              }));
}

// Anchors are looked up in reading order, so a later definition does not help, and they do not
// carry over a document boundary. The last two cases also show that aliases in a second document
// are checked, even though its events are not kept.
TEST(YamlEvents, UnknownAnchorFailsAtTheAlias) {
    struct Case {
        char const* name;
        char const* text;
        char const* message;
    } const cases[] = {
        {"never defined", "a: 1\nb: *x\n", "unknown anchor at line 2 column 4"},
        {"defined after use", "a: *x\nb: &x 1\n", "unknown anchor at line 1 column 4"},
        {"defined in the previous document", "a: &x 1\n---\nb: *x\n", "unknown anchor at line 3 column 4"},
        {"only in a later document", "a: 1\n---\nb: *x\n", "unknown anchor at line 3 column 4"},
    };
    for (auto const& c : cases) {
        auto stream = load(c.text);
        ASSERT_FALSE(stream) << c.name;
        EXPECT_EQ(stream.error().message, c.message) << c.name;
    }
}

TEST(YamlEvents, DocumentsInTheStream) {
    struct Case {
        char const* name;
        char const* text;
        // True only when the stream holds no document. A bare "---" does open one, whose content
        // is a single empty scalar, so it has one event and is not empty.
        bool empty;
        bool second;
        std::size_t events;
    } const cases[] = {
        {"empty text", "", true, false, 0},
        {"blank lines and comments", "\n# one\n  # two\n\n", true, false, 0},
        {"explicit empty document", "---\n", false, false, 1},
        {"document with only a comment", "--- # c\n", false, false, 1},
        {"one scalar", "x", false, false, 1},
        {"two documents", "a: 1\n---\nb: 2\n", false, true, 4},
        {"second document empty", "a\n---\n", false, true, 1},
        {"end marker then comment", "a\n...\n# done\n", false, false, 1},
        {"three documents", "--- 1\n--- 2\n--- 3\n", false, true, 1},
    };
    for (auto const& c : cases) {
        auto stream = load(c.text);
        ASSERT_TRUE(stream) << c.name << ": " << stream.error().message;
        EXPECT_EQ(stream->empty, c.empty) << c.name;
        EXPECT_EQ(stream->has_second_document, c.second) << c.name;
        EXPECT_EQ(stream->events.size(), c.events) << c.name;
    }
    // Only the first document's events are kept.
    EXPECT_EQ(events_of("--- first\n--- [second]\n"), (Lines{"scalar plain \"first\" @1:5"}));
}

TEST(YamlEvents, SyntaxErrorsCarryProblemAndContextPositions) {
    struct Case {
        char const* name;
        char const* text;
        char const* message;
    } const cases[] = {
        {"key missing in block mapping", "a:\n  - b\n c",
         "did not find expected key at line 3 column 2, while parsing a block mapping at line 1 column 1"},
        {"unclosed flow sequence", "a: [1, 2",
         "did not find expected ',' or ']' at line 2 column 1, while parsing a flow sequence at line 1 "
         "column 4"},
        {"unclosed quoted scalar", "a: \"x",
         "found unexpected end of stream at line 1 column 6, while scanning a quoted scalar at line 1 column "
         "4"},
        {"mapping value inside plain scalar", "a: 1\n b: 2",
         "mapping values are not allowed in this context at line 2 column 3"},
        {"error after a complete first document", "a: 1\n---\n[",
         "did not find expected node content at line 4 column 1, while parsing a flow node at line 4 column "
         "1"},
        {"error deep in a third document", "--- 1\n--- 2\n--- {a: [}\n",
         "did not find expected node content at line 3 column 10, while parsing a flow node at line 3 column "
         "10"},
        {"bad encoding", "a: \xff\n", "invalid leading UTF-8 octet at position 3"},
    };
    for (auto const& c : cases) {
        auto stream = load(c.text);
        ASSERT_FALSE(stream) << c.name;
        EXPECT_EQ(stream.error().message, c.message) << c.name;
    }
}

TEST(YamlEvents, NodeEndPassesWholeNodesAndStopsAtAliases) {
    auto stream = load("a: {b: [1, [2]], c: 3}\nd: &x [4]\ne: *x\n");
    ASSERT_TRUE(stream);
    auto const& evs = stream->events;
    Cursor cursor(*stream);
    // a's value spans events 2 to 12; 13 is the key d, 18 the alias under e.
    std::size_t a = 2, d = 13, e = 18;
    ASSERT_EQ(evs[a].kind, EventKind::MappingStart);
    // node_end gives the index one past the node, so the end of a's value is the index of the next
    // key.
    EXPECT_EQ(cursor.node_end(a), d);
    EXPECT_EQ(cursor.node_end(1), 2u);  // a scalar is one event
    ASSERT_EQ(evs[e].kind, EventKind::Alias);
    // An alias is one event here; its end does not depend on the size of the sequence it points
    // to.
    EXPECT_EQ(cursor.node_end(e), e + 1);
    EXPECT_EQ(cursor.node_end(0), evs.size());

    // Events built by hand, without the indexes that load fills in.
    std::vector<Event> hand(evs.begin(), evs.end());
    // With end zeroed the cursor has to find the ends from the events themselves, and both ways
    // must agree.
    for (auto& ev : hand) ev.end = 0;
    Cursor walker(hand);
    for (std::size_t i = 0; i < evs.size(); ++i) {
        // An end event starts no node, so it has no node end to ask for.
        if (evs[i].kind == EventKind::SequenceEnd || evs[i].kind == EventKind::MappingEnd) continue;
        EXPECT_EQ(walker.node_end(i), cursor.node_end(i)) << i;
    }
    cursor.pos = a;
    cursor.skip_node();
    EXPECT_EQ(cursor.peek().value, "d");
}

// Counts every alias the way a reader would, while the cursor stands on it.
Result<> follow_all(Cursor& cursor, std::size_t rounds) {
    // One round visits the aliases in event order, and TRY returns the first error. The tally
    // lives in the cursor, so a second call goes on from where the first stopped.
    for (std::size_t r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < cursor.events->size(); ++i) {
            if ((*cursor.events)[i].kind != EventKind::Alias) continue;
            cursor.pos = i;
            TRY(cursor.count_alias());
        }
    }
    return {};
}

TEST(YamlEvents, RepetitionLimitIsAHundredTimesTheEventCount) {
    // 5 events, one alias to a short scalar: 500 repetitions pass, the 501st
    // fails (the long text keeps the replayed weight far from its own cap).
    auto stream = load("- &a x\n- *a\n- " + std::string(100, 'y') + "\n");
    ASSERT_TRUE(stream);
    ASSERT_EQ(stream->events.size(), 5u);
    Cursor cursor(*stream);
    EXPECT_TRUE(follow_all(cursor, 500));
    // Same cursor, so this single round is the 501st repetition.
    auto over = follow_all(cursor, 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, kRepetitionLimit);
}

TEST(YamlEvents, ReplayedWeightIsCappedEvenUnderTheRepetitionCount) {
    // One alias to a long text replays far more than the document holds long
    // before the count of repetitions reaches its limit.
    std::string text = "- &a " + std::string(1000, 'x') + "\n- *a\n";
    auto stream = load(text);
    ASSERT_TRUE(stream);
    Cursor cursor(*stream);
    // The text gives 4 events, so the repetition limit would be 400. These 90 rounds pass and one
    // of the next 20 must fail, at 110 repetitions at most, which leaves the weight as the cause.
    EXPECT_TRUE(follow_all(cursor, 90));
    auto over = follow_all(cursor, 20);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, kRepetitionLimit);
    EXPECT_LT(cursor.alias_count, 100 * stream->events.size());
}

// The parser's work grows with the square of the depth, so loading stops
// at its own limit, well past the readers' budget.
TEST(YamlEvents, LoadRefusesNestingPastItsLimit) {
    // The outer mapping takes one level itself, so kMaxLoadDepth - 1 brackets just fit and one
    // more does not.
    auto nest = [](std::size_t n) { return "k: " + std::string(n, '[') + std::string(n, ']') + "\n"; };
    EXPECT_TRUE(load(nest(kMaxLoadDepth - 1)));
    auto over = load(nest(kMaxLoadDepth));
    ASSERT_FALSE(over);
    // "k: " fills three columns, so column 1027 is the 1024th bracket.
    EXPECT_EQ(over.error().message, "recursion limit exceeded at line 1 column 1027");
    // A million braces must fail at the same column, which shows that loading stops at the limit
    // and does not go through the rest first.
    auto far = load("k: " + std::string(1000000, '{'));
    ASSERT_FALSE(far);
    EXPECT_EQ(far.error().message, "recursion limit exceeded at line 1 column 1027");
}

}  // namespace
}  // namespace platform::yaml
