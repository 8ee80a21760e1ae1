/*
 * Parses a small YAML text into a mapping, edits that mapping in memory, and compares what
 * splice_document makes of the old text and the edited mapping with an exact expected text. The
 * comparison is on whole strings, so comments, quoting style, indentation and blank lines count as
 * much as the values. The first test runs a table of edits through one loop, with a fresh parse
 * for each row; the second makes no edit and expects the input back.
 */
#include "domain/opencollection_write/splice.h"

#include <gtest/gtest.h>

#include <functional>

#include "domain/opencollection_write/document.h"

namespace domain::opencollection_write {
namespace {

// Going through std::string leaves no doubt that a text value is meant, whatever a bare char
// pointer would convert to. It serves for keys given to set as well as for values.
yaml::Value text(char const* s) { return yaml::Value(std::string(s)); }

// The result of find is dereferenced unchecked, so the key must be in the case's old text.
// Returning a reference lets an edit reach the parsed document itself rather than a copy.
yaml::Mapping& at(yaml::Mapping& m, char const* key) { return m.find(key)->as_mapping(); }

// Same precondition as at: the key must exist, here with a list under it.
yaml::Sequence& seq(yaml::Mapping& m, char const* key) { return m.find(key)->as_sequence(); }

TEST(Splice, OnlyTheChangedValuesLinesChange) {
    struct Case {
        char const* what;
        // Used twice: parsed to get the document to edit, then handed to splice_document as the
        // text to change.
        char const* old_text;
        // Changes the parsed document in place, and may rely on the keys and rows that old_text
        // holds.
        std::function<void(yaml::Mapping&)> edit;
        // std::nullopt means that no spliced text is expected. With "a: &x 1" and "b: *x", writing
        // 2 over the anchored 1 would make b read as 2 as well, though only a was set.
        std::optional<std::string> want;
    };
    // Quoting depends on the new value as well as the old style: "50" becomes plain fifty but
    // quoted "60", since a plain 60 would read back as a number.
    std::vector<Case> const cases = {
        {"a plain value, its comment kept", "a: 1 # one\nb: x   # the b\n",
         [](yaml::Mapping& d) { d.set(text("b"), text("z")); }, "a: 1 # one\nb: z   # the b\n"},
        {"double quotes kept", "u: \"{{a}}\"\n", [](yaml::Mapping& d) { d.set(text("u"), text("{{b}}")); },
         "u: \"{{b}}\"\n"},
        {"double quotes escape what they must", "u: \"x\"\n",
         [](yaml::Mapping& d) { d.set(text("u"), text("a\"b\\c")); }, "u: \"a\\\"b\\\\c\"\n"},
        {"quotes an empty text needed go once it has words", "n: ''\n",
         [](yaml::Mapping& d) { d.set(text("n"), text("token")); }, "n: token\n"},
        {"quotes a number-like text needed go with a word", "n: \"50\"\n",
         [](yaml::Mapping& d) { d.set(text("n"), text("fifty")); }, "n: fifty\n"},
        {"quotes a number-like text needed stay for another", "n: \"50\"\n",
         [](yaml::Mapping& d) { d.set(text("n"), text("60")); }, "n: \"60\"\n"},
        {"single quotes kept and doubled", "u: 'x'\n",
         [](yaml::Mapping& d) { d.set(text("u"), text("it's")); }, "u: 'it''s'\n"},
        {"a plain text that would read as a number is quoted", "v: x\n",
         [](yaml::Mapping& d) { d.set(text("v"), text("1")); }, "v: '1'\n"},
        {"a number stays plain", "n: 5000\n", [](yaml::Mapping& d) { d.set(text("n"), yaml::Value(10000)); },
         "n: 10000\n"},
        {"one line of a literal block", "code: |-\n  a\n  b\nnext: 1\n",
         [](yaml::Mapping& d) { d.set(text("code"), text("a\nc")); }, "code: |-\n  a\n  c\nnext: 1\n"},
        {"a literal block that gains a final line break", "code: |-\n    a\nnext: 1\n",
         [](yaml::Mapping& d) { d.set(text("code"), text("a\nb\n")); }, "code: |\n    a\n    b\nnext: 1\n"},
        {"a one-line text that gains a line", "code: a\n",
         [](yaml::Mapping& d) { d.set(text("code"), text("a\nb")); }, "code: |-\n  a\n  b\n"},
        {"a row put between two", "l:\n  - a\n  # c next\n  - c\n",
         [](yaml::Mapping& d) {
             // Position 1 lies between a and c. The expected text has b above "# c next", so that
             // comment stays with the row it precedes.
             auto& l = seq(d, "l");
             l.insert(l.begin() + 1, text("b"));
         },
         "l:\n  - a\n  - b\n  # c next\n  - c\n"},
        {"a row put first", "l:\n- b\n",
         [](yaml::Mapping& d) { seq(d, "l").insert(seq(d, "l").begin(), text("a")); }, "l:\n- a\n- b\n"},
        {"a row taken away", "l:\n- name: a\n  value: 1\n- name: b\n  value: 2\n",
         [](yaml::Mapping& d) { seq(d, "l").erase(seq(d, "l").begin()); }, "l:\n- name: b\n  value: 2\n"},
        {"one field of a row", "l:\n  - name: a\n    value: \"1\"\n  - name: b\n    value: \"2\"\n",
         [](yaml::Mapping& d) { seq(d, "l")[1].as_mapping().set(text("value"), text("3")); },
         "l:\n  - name: a\n    value: \"1\"\n  - name: b\n    value: \"3\"\n"},
        {"a field added to a row goes after its last one", "l:\n  - name: a\n    value: x\n",
         [](yaml::Mapping& d) { seq(d, "l")[0].as_mapping().set(text("disabled"), yaml::Value(true)); },
         "l:\n  - name: a\n    value: x\n    disabled: true\n"},
        {"the first field of a row taken away renders the row", "l:\n- name: a\n  value: x\n",
         [](yaml::Mapping& d) { seq(d, "l")[0].as_mapping().remove("name"); }, "l:\n- value: x\n"},
        {"a nested key taken away", "s:\n  a: 1\n  b: 2\n  c: 3\n",
         [](yaml::Mapping& d) { at(d, "s").remove("b"); }, "s:\n  a: 1\n  c: 3\n"},
        {"a flow list that changes is written in block style", "x: [1, 2]\ny: 1\n",
         [](yaml::Mapping& d) {
             // The whole list is replaced and grows from two items to three, which gives block
             // style. Replacing one item of [1, 2] keeps the brackets, as a later case shows.
             yaml::Sequence s{yaml::Value(1), yaml::Value(2), yaml::Value(3)};
             d.set(text("x"), yaml::Value(std::move(s)));
         },
         "x:\n- 1\n- 2\n- 3\ny: 1\n"},
        {"a value in a flow row keeps the row on its line", "l: [{name: a, value: b}, {name: c, value: d}]\n",
         [](yaml::Mapping& d) { seq(d, "l")[1].as_mapping().set(text("value"), text("e")); },
         "l: [{name: a, value: b}, {name: c, value: e}]\n"},
        {"a flow row's value that needs quotes gets them", "h: {name: a, value: b}\n",
         [](yaml::Mapping& d) { at(d, "h").set(text("value"), text("yes")); },
         "h: {name: a, value: 'yes'}\n"},
        {"a flow row's value that would end the flow early renders the row", "h: {name: a, value: b}\n",
         [](yaml::Mapping& d) { at(d, "h").set(text("value"), text("c, d")); },
         "h:\n  name: a\n  value: c, d\n"},
        {"an item of a flow list", "x: [1, 2]   # two\n",
         [](yaml::Mapping& d) { seq(d, "x")[1] = yaml::Value(3); }, "x: [1, 3]   # two\n"},
        {"CR LF line ends become LF", "a: 1\r\nb: 2\r\n",
         [](yaml::Mapping& d) { d.set(text("b"), yaml::Value(3)); }, "a: 1\nb: 3\n"},
        {"a new top-level key after a blank line", "a: 1\n",
         [](yaml::Mapping& d) { d.set(text("b"), yaml::Value(2)); }, "a: 1\n\nb: 2\n"},
        {"the last top-level key goes with the blank lines around it", "a: 1\n\nb:\n  c: 2\n\n\n",
         [](yaml::Mapping& d) { d.remove("b"); }, "a: 1\n"},
        {"an anchored value is not edited in place", "a: &x 1\nb: *x\n",
         [](yaml::Mapping& d) { d.set(text("a"), yaml::Value(2)); }, std::nullopt},
        {"nor a value inside an anchored block", "a: &x\n  b: 1\nc: *x\n",
         [](yaml::Mapping& d) { at(d, "a").set(text("b"), yaml::Value(2)); }, std::nullopt},
        {"an alias that stands for another value now is written as it", "a: &x 1\nb: *x\n",
         [](yaml::Mapping& d) { d.set(text("b"), yaml::Value(2)); }, "a: &x 1\nb: 2\n"},
        {"an edit beside an alias keeps it", "a: &x 1\nm:\n  b: *x\n  c: 2\n",
         [](yaml::Mapping& d) { at(d, "m").set(text("c"), yaml::Value(3)); },
         "a: &x 1\nm:\n  b: *x\n  c: 3\n"},
        {"a row added beside an anchored row and an alias", "l:\n- &x 1\n- *x\n",
         [](yaml::Mapping& d) { seq(d, "l").push_back(yaml::Value(2)); }, "l:\n- &x 1\n- *x\n- 2\n"},
    };
    for (auto const& c : cases) {
        // Adds the case's description to any failure below, since all cases share the same
        // assertion lines.
        SCOPED_TRACE(c.what);
        auto doc = read_existing_yaml(c.old_text);
        // Guards the dereference that follows. A failure here leaves the test function, so later
        // cases do not run, while a mismatch in the final comparison lets the loop go on.
        ASSERT_TRUE(doc);
        c.edit(*doc);
        // Both sides may be without a value, so one comparison covers expected text and expected
        // refusal: std::nullopt equals only std::nullopt.
        EXPECT_EQ(splice_document(c.old_text, *doc), c.want);
    }
}

TEST(Splice, AnUnchangedDocumentKeepsItsBytes) {
    // Mixes things a fresh rendering could lose: comments, spacing before a comment, needless
    // single quotes, a blank line, a flow row and a literal block. Its line ends are plain LF,
    // because CR LF input comes out as LF.
    std::string const old_text = "# top\ninfo:\n  name: 'x'   # n\n\nl:\n  - {a: 1}\n  - |\n    t\n";
    auto doc = read_existing_yaml(old_text);
    ASSERT_TRUE(doc);
    EXPECT_EQ(splice_document(old_text, *doc), old_text);
}

}  // namespace
}  // namespace domain::opencollection_write
