// The string and char functions scripts get: reading, searching, slicing by
// character positions, in-place edits, case mapping, splitting and limits.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/rhai/run_helper.h"

namespace rhai = platform::rhai;

namespace {

// Positions count characters while bytes counts UTF-8, so "héllo" has 5 characters but 6 bytes. A
// negative index counts back from the end: in a five-character text, -5 is the first character. An
// index outside the text gives () from get and leaves the text alone in set, with no error in
// either case. The extreme index is written as a subtraction because 9223372036854775808 alone
// does not fit a signed 64-bit integer.
TEST(RhaiStdString, LengthsAndCharacterAccess) {
    // In the expected column a string result carries its quotes, a char stands bare and a blob is
    // hex, so the column also shows which kind of value came back.
    rhai_test::run_table({
        {"len counts chars", R"("héllo".len())", "5"},
        {"len property", R"("日本".len)", "2"},
        {"bytes counts UTF-8", R"(["héllo".bytes(), "日本".bytes, "".bytes])", "[6, 6, 0]"},
        {"is_empty", R"(["".is_empty(), "a".is_empty, " ".is_empty()])", "[true, false, false]"},
        {"get from start", R"("héllo".get(1))", "é"},
        {"get from end", R"("héllo".get(-1))", "o"},
        {"get first from end", R"("héllo".get(-5))", "h"},
        {"get past end", R"("abc".get(3))", "()"},
        {"get before start", R"("abc".get(-4))", "()"},
        {"get on empty", R"("".get(0))", "()"},
        {"get extreme index", R"("abc".get(-9223372036854775807 - 1))", "()"},
        {"set in place", R"(let s = "héllo"; s.set(1, 'e'); s)", R"("hello")"},
        {"set from end", R"(let s = "abc"; s.set(-1, '日'); s)", R"("ab日")"},
        {"set out of range is a no-op", R"(let s = "abc"; s.set(3, 'x'); s.set(-4, 'x'); s)", R"("abc")"},
        {"to_chars", R"("a日c".to_chars())", "[a, 日, c]"},
        {"to_blob", R"("aé".to_blob())", "[61c3a9]"},
        {"chars iterates", R"(let n = ""; for c in "a日c".chars() { n += c + "."; } n)", R"("a.日.c.")"},
        {"chars property", R"(let n = 0; for c in "héllo".chars { n += 1; } n)", "5"},
        {"chars from", R"("abcde".chars(2))", "[c, d, e]"},
        {"chars from end", R"("abcde".chars(-2))", "[d, e]"},
        {"chars from and length", R"("abcde".chars(1, 2))", "[b, c]"},
        {"chars with no length", R"("abcde".chars(1, 0))", "[]"},
        {"chars of a range", R"("abcde".chars(1..3))", "[b, c]"},
        {"chars of an inclusive range", R"("abcde".chars(1..=3))", "[b, c, d]"},
        {"chars past the end", R"("abc".chars(5))", "[]"},
    });
}

// index_of answers with a character position: 語 in "日本語です" starts at byte 6 but is reported as 2.
// A negative start counts from the end, so -3 in "abcabc" begins at 3, and one too far back clamps
// to 0, unlike get, which answers (). An empty needle matches right where the search starts, yet
// an empty text gives -1 even for an empty needle.
TEST(RhaiStdString, Searching) {
    rhai_test::run_table({
        {"index_of string", R"("hello world".index_of("o"))", "4"},
        {"index_of counts chars", R"("日本語です".index_of("語"))", "2"},
        {"index_of char", R"("日本語".index_of('本'))", "1"},
        {"index_of missing", R"("abc".index_of("x"))", "-1"},
        {"index_of from start", R"("abcabc".index_of("b", 2))", "4"},
        {"index_of from end", R"("abcabc".index_of('a', -3))", "3"},
        {"index_of far negative clamps", R"("abcabc".index_of("a", -100))", "0"},
        {"index_of start at length", R"("abc".index_of("c", 3))", "-1"},
        {"index_of in empty string", R"(["".index_of(""), "".index_of("a"), "".index_of('a', 0)])",
         "[-1, -1, -1]"},
        {"empty needle matches at start",
         R"(["abc".index_of(""), "abc".index_of("", 2), "abc".index_of("", -1)])", "[0, 2, 2]"},
        {"contains", R"(["hello".contains("ell"), "hello".contains('z'), "hello".contains("")])",
         "[true, false, true]"},
        {"contains as a function", R"(contains("日本", '本'))", "true"},
        {"starts_with and ends_with",
         R"(["hello".starts_with("he"), "hello".starts_with('h'), "hello".ends_with("lo"), "hello".ends_with('x')])",
         "[true, true, true, false]"},
        {"in operator", R"(['b' in "abc", "bc" in "abc", "x" in "abc"])", "[true, true, false]"},
    });
}

// The start-and-length form and the range form treat negatives differently. As a plain start, -3
// in "hello" means position 2, so a length of 2 gives "ll"; as the start of a range, -2 becomes 0,
// so -2..2 gives "he". Starts and lengths beyond the text are cut to fit, and a negative length or
// reversed range gives an empty string. The inclusive range ending at the largest integer checks
// that adding one to the end does not wrap. crop keeps the same piece, but in the variable itself.
TEST(RhaiStdString, SubStringAndCrop) {
    rhai_test::run_table({
        {"start and length", R"("hello world".sub_string(6, 5))", R"("world")"},
        {"chars not bytes", R"("héllo".sub_string(1, 3))", R"("éll")"},
        {"length clamped", R"("hello".sub_string(3, 100))", R"("lo")"},
        {"negative start from end", R"("hello".sub_string(-3, 2))", R"("ll")"},
        {"far negative start clamps to 0", R"("hello".sub_string(-10, 2))", R"("he")"},
        {"start at length", R"("hello".sub_string(5, 2))", R"("")"},
        {"zero length", R"("hello".sub_string(1, 0))", R"("")"},
        {"negative length", R"("hello".sub_string(1, -2))", R"("")"},
        {"start only", R"("hello".sub_string(2))", R"("llo")"},
        {"start only from end", R"("hello".sub_string(-2))", R"("lo")"},
        {"empty receiver", R"("".sub_string(0, 5))", R"("")"},
        {"range", R"("hello".sub_string(1..3))", R"("el")"},
        {"inclusive range", R"("hello".sub_string(1..=3))", R"("ell")"},
        {"range with negative start", R"("hello".sub_string(-2..2))", R"("he")"},
        {"reversed range", R"("hello".sub_string(3..1))", R"("")"},
        {"open range", R"("hello".sub_string(2..))", R"("llo")"},
        {"huge inclusive range", R"("hello".sub_string(1..=9223372036854775807))", R"("ello")"},
        {"crop", R"(let s = "hello world"; s.crop(6, 3); s)", R"("wor")"},
        {"crop start only", R"(let s = "hello"; s.crop(-3); s)", R"("llo")"},
        {"crop range", R"(let s = "hello"; s.crop(1..=2); s)", R"("el")"},
        {"crop past end empties", R"(let s = "hello"; s.crop(9); s)", R"("")"},
        {"crop zero length empties", R"(let s = "hello"; s.crop(1, 0); s)", R"("")"},
        {"crop returns unit", R"(let s = "hello"; s.crop(1, 1))", "()"},
    });
}

// Most of these methods edit the variable and give back (), which is why the scripts end by naming
// s. pop is the exception: without a count it returns the last char, or () on empty text, and with
// a count it returns the removed tail as a string, at most the whole text.
TEST(RhaiStdString, InPlaceEdits) {
    // pad's target is a total in characters, not an amount to add: "é" padded to 6 with "xyz"
    // needs five more, so one full copy and then "xy". An empty find text in replace matches
    // before each character and at the end, turning "ab" into "-a-b-", but an empty receiver stays
    // empty. The last rows check where an edit lands: a copy taken earlier keeps its text, while
    // edits through an index or a map property reach the stored element.
    rhai_test::run_table({
        {"truncate", R"(let s = "héllo"; s.truncate(2); s)", R"("hé")"},
        {"truncate longer than text", R"(let s = "abc"; s.truncate(10); s)", R"("abc")"},
        {"truncate zero empties", R"(let s = "abc"; s.truncate(0); s)", R"("")"},
        {"truncate negative empties", R"(let s = "abc"; s.truncate(-1); s)", R"("")"},
        {"clear", R"(let s = "abc"; s.clear(); s)", R"("")"},
        {"trim unicode white space", "let s = \"\\u3000\\t x y \\n\\u00a0\"; s.trim(); s", R"("x y")"},
        {"trim returns unit", R"(let s = " a "; s.trim())", "()"},
        {"pop char", R"(let s = "ab日"; let c = s.pop(); [c, s])", R"([日, "ab"])"},
        {"pop empty", R"(let s = ""; s.pop())", "()"},
        {"pop n", R"(let s = "héllo"; let t = s.pop(3); [t, s])", R"(["llo", "hé"])"},
        {"pop n takes all", R"(let s = "abc"; let t = s.pop(5); [t, s])", R"(["abc", ""])"},
        {"pop zero", R"(let s = "abc"; let t = s.pop(0); [t, s])", R"(["", "abc"])"},
        {"pop huge", R"(let s = "abc"; let t = s.pop(9223372036854775807); [t, s])", R"(["abc", ""])"},
        {"remove string", R"(let s = "a-b--c"; s.remove("-"); s)", R"("abc")"},
        {"remove char", R"(let s = "日a日b"; s.remove('日'); s)", R"("ab")"},
        {"remove from empty stays empty", R"(let s = ""; s.remove("abc"); s)", R"("")"},
        {"remove empty text", R"(let s = "abc"; s.remove(""); s)", R"("abc")"},
        {"replace string", R"(let s = "a.b.c"; s.replace(".", "::"); s)", R"("a::b::c")"},
        {"replace string with char", R"(let s = "a..b"; s.replace("..", '-'); s)", R"("a-b")"},
        {"replace char with string", R"(let s = "a-b-c"; s.replace('-', "+="); s)", R"("a+=b+=c")"},
        {"replace char with char", R"(let s = "日x日"; s.replace('日', '月'); s)", R"("月x月")"},
        {"replace empty find", R"(let s = "ab"; s.replace("", "-"); s)", R"("-a-b-")"},
        {"replace in empty", R"(let s = ""; s.replace("", "-"); s)", R"("")"},
        {"pad with char", R"(let s = "ab"; s.pad(5, '*'); s)", R"("ab***")"},
        {"pad with string cuts last copy", R"(let s = "é"; s.pad(6, "xyz"); s)", R"("éxyzxy")"},
        {"pad counts chars", R"(let s = "日"; s.pad(3, '本'); s)", R"("日本本")"},
        {"pad shorter target", R"(let s = "abcdef"; s.pad(3, '*'); s)", R"("abcdef")"},
        {"pad negative target", R"(let s = "ab"; s.pad(-3, '*'); s)", R"("ab")"},
        {"pad with nothing", R"(let s = "ab"; s.pad(5, ""); s)", R"("ab")"},
        {"append", R"(let s = "a"; s.append(1); s.append('c'); s.append([2]); s.append(()); s)",
         R"("a1c[2]")"},
        {"append blob as UTF-8", R"(let s = "a"; s.append("é".to_blob()); s)", R"("aé")"},
        {"function style edits the variable", R"(let s = "abc"; truncate(s, 1); pad(s, 3, '!'); s)",
         R"("a!!")"},
        {"other copies unchanged", R"(let s = "abc"; let t = s; s.clear(); [s, t])", R"(["", "abc"])"},
        {"edits inside arrays", R"(let a = ["abc"]; a[0].make_upper(); a)", R"(["ABC"])"},
        {"edits through map properties", R"(let m = #{s: "ab"}; m.s.pad(3, 'c'); m.s)", R"("abc")"},
    });
}

// Each editing method must be refused when its receiver is a constant, even where the edit would
// change nothing.
TEST(RhaiStdString, InPlaceEditsRefuseConstants) {
    for (char const* call :
         {"pad(5, 'x')", "truncate(1)", "clear()", "trim()", "pop()", "pop(1)", "remove(\"a\")",
          "replace(\"a\", \"b\")", "crop(1)", "set(0, 'x')", "make_upper()", "append(1)"}) {
        // The fixed prefix takes 21 columns, so the method name begins at column 22 for each call
        // and one expected position serves the whole list.
        std::string script = std::string("const S = \" abc \"; S.") + call;
        // Copies the characters before the parenthesis, so "pad(5, 'x')" gives "pad". Each entry
        // in the list needs a '(', because the result of find is used directly as the length.
        std::string name(call, std::string_view(call).find('('));
        EXPECT_EQ(rhai_test::run(script),
                  "ERR: Non-pure method '" + name + "' cannot be called on constant (line 1, position 22)")
            << script;
    }
    // Methods that return a new value stay allowed on a constant: to_upper works here although
    // make_upper is refused above.
    rhai_test::run_table({
        {"reading a constant is fine", R"(const S = "abc"; [S.sub_string(1), S.to_upper(), S.index_of('c')])",
         R"(["bc", "ABC", 2])"},
    });
}

// Strings use full Unicode mapping, so the length can change: "straße" grows from 6 characters to
// 7, and "İ" becomes two characters in lower case. Mapping also depends on context, since a
// capital sigma at the end of a word becomes ς and not σ. A char can hold just one character, so
// one whose upper case needs several, such as 'ß', comes back unchanged, whereas the string "ß"
// becomes "SS".
TEST(RhaiStdString, CaseMapping) {
    rhai_test::run_table({
        {"to_upper", R"("Hello, World".to_upper())", R"("HELLO, WORLD")"},
        {"to_lower", R"("Hello, World".to_lower())", R"("hello, world")"},
        {"full mapping grows", R"("straße".to_upper())", R"("STRASSE")"},
        {"ligature", R"("ﬁne".to_upper())", R"("FINE")"},
        {"final sigma", R"("ΟΔΟΣ".to_lower())", R"("οδος")"},
        {"dotted capital I", R"("İ".to_lower().len())", "2"},
        {"non-letters untouched", R"("123 日本".to_upper())", R"("123 日本")"},
        {"make_upper", R"(let s = "ß"; s.make_upper(); s)", R"("SS")"},
        {"make_lower", R"(let s = "ÀB"; s.make_lower(); s)", R"("àb")"},
        {"char to_upper", R"('é'.to_upper())", "É"},
        {"char to_lower", R"('Ω'.to_lower())", "ω"},
        {"char with several-char mapping stays", R"(['ß'.to_upper(), 'ﬁ'.to_upper(), 'ᾳ'.to_upper()])",
         "[ß, ﬁ, ᾳ]"},
        {"char make_upper", R"(let c = 'q'; c.make_upper(); c)", "Q"},
        {"char make_lower", R"(let c = 'Q'; c.make_lower(); c)", "q"},
    });
}

// The argument picks the kind of split. With none, runs of white space separate pieces and empty
// pieces are dropped, though an empty text still gives one empty piece. A string or char delimiter
// keeps empty pieces. An integer alone is a character position and gives exactly two pieces,
// clamped to the ends of the text. A count after the delimiter is the largest number of pieces,
// with values below one treated as one, and the last piece keeps the uncut rest.
TEST(RhaiStdString, Splitting) {
    // split_rev searches from the end and lists the last piece first, so with a count of 2 "a.b.c"
    // gives "c" and then "a.b". The two "aaa" rows print the same list for different reasons:
    // split matches at 0 and leaves the final "a", while split_rev matches at 1 and leaves the
    // first "a".
    rhai_test::run_table({
        {"white space runs", "\"  a  b\\t\\nc \".split()", R"(["a", "b", "c"])"},
        {"unicode white space", "\"a\\u3000b\".split()", R"(["a", "b"])"},
        {"empty text", R"("".split())", R"([""])"},
        {"only white space", R"("   ".split())", "[]"},
        {"by string", R"("a, b, c".split(", "))", R"(["a", "b", "c"])"},
        {"by char keeps empty pieces", R"(",a,,b,".split(','))", R"(["", "a", "", "b", ""])"},
        {"delimiter not found", R"("abc".split("x"))", R"(["abc"])"},
        {"empty receiver", R"("".split(","))", R"([""])"},
        {"empty delimiter", R"("a日c".split(""))", R"(["", "a", "日", "c", ""])"},
        {"at most n pieces", R"("a,b,c,d".split(',', 2))", R"(["a", "b,c,d"])"},
        {"n of one", R"("a,b".split(",", 1))", R"(["a,b"])"},
        {"n below one", R"("a,b".split(",", -5))", R"(["a,b"])"},
        {"n above count", R"("a,b".split(",", 10))", R"(["a", "b"])"},
        {"empty delimiter with n", R"("abc".split("", 3))", R"(["", "a", "bc"])"},
        {"split_rev", R"("a.b.c".split_rev("."))", R"(["c", "b", "a"])"},
        {"split_rev by char with n", R"("a.b.c".split_rev('.', 2))", R"(["c", "a.b"])"},
        {"split_rev matches from the end", R"("aaa".split_rev("aa"))", R"(["", "a"])"},
        {"split matches from the start", R"("aaa".split("aa"))", R"(["", "a"])"},
        {"split_rev empty delimiter", R"("ab".split_rev(""))", R"(["", "b", "a", ""])"},
        {"split_rev not found", R"("abc".split_rev("x", 3))", R"(["abc"])"},
        {"split_rev multi-byte pieces", R"("日--本--語".split_rev("--", 2))", R"(["語", "日--本"])"},
        {"split_rev delimiter at both ends", R"("..a..".split_rev(".."))", R"(["", "a", ""])"},
        {"at index", R"("héllo".split(2))", R"(["hé", "llo"])"},
        {"at index from end", R"("héllo".split(-1))", R"(["héll", "o"])"},
        {"at zero", R"("abc".split(0))", R"(["", "abc"])"},
        {"at index past end", R"("abc".split(10))", R"(["abc", ""])"},
        {"at index before start", R"("abc".split(-10))", R"(["", "abc"])"},
    });
}

// Arguments are not converted to fit: a string or float where an integer position is wanted finds
// no overload, and the error lists the argument types with the receiver first. Its position points
// at the method name, not at the wrong argument.
TEST(RhaiStdString, ArgumentKinds) {
    rhai_test::run_table({
        {"function style", R"([to_upper("ab"), sub_string("hello", 1, 2), index_of("abc", 'b')])",
         R"(["AB", "el", 1])"},
        {"string position", R"("abc".sub_string("1"))",
         "ERR: Function not found: sub_string (&str | ImmutableString | String, &str | ImmutableString | "
         "String) "
         "(line 1, position 7)"},
        {"float position", R"("abc".get(1.0))",
         "ERR: Function not found: get (&str | ImmutableString | String, f64) (line 1, position 7)"},
        {"pad with a number", R"(let s = "a"; s.pad(3, 0))",
         "ERR: Function not found: pad (&str | ImmutableString | String, i64, i64) (line 1, position 16)"},
        {"split on a number is a position", R"("a1b".split(1))", R"(["a", "1b"])"},
    });
}

// Matches are taken without overlap, so "aaaa" minus "aa" removes two pairs and leaves nothing.
// With an empty text on the left the result is the right operand, which differs from remove, where
// an empty text stays empty.
TEST(RhaiStdString, MinusRemovesEveryOccurrence) {
    rhai_test::run_table({
        {"all", R"("a-b-c" - "-")", R"("abc")"},
        {"char", R"("banana" - 'a')", R"("bnn")"},
        {"overlapping", R"("aaaa" - "aa")", R"("")"},
        {"none", R"("abc" - "x")", R"("abc")"},
        {"empty pattern", R"("abc" - "")", R"("abc")"},
        {"empty text quirk", R"("" - "abc")", R"("abc")"},
        {"op-assign", R"(let s = "hello"; s -= "l"; s)", R"("heo")"},
    });
}

// The string limit counts bytes and is inclusive. Padding "ab" to 10 with 'x' just fits, but
// padding it to 8 with 'é' needs 2 + 6 * 2 = 14 bytes and fails although it is only 8 characters.
// Growth by case mapping counts too: five "ŉ" take 10 bytes and their upper case takes 15. For an
// empty find, "abcd" gains five copies of "xyz" and would reach 19.
TEST(RhaiStdString, StringLimits) {
    rhai::Engine e;
    e.on_print(nullptr);
    e.limits.max_string_size = 10;
    // Bounds the lists that split, split_rev, to_chars and chars produce. Exactly three pieces
    // pass, so a split count of 3 keeps "a,b,c,d" within the limit by leaving "c,d" whole.
    e.limits.max_array_size = 3;
    // One engine runs all the rows, so a row that ends in an error must leave it usable for the
    // next.
    for (auto const& c : std::initializer_list<rhai_test::Case>{
             {"pad over the limit", R"(let s = "ab"; s.pad(11, 'x'); s)",
              "ERR: Length of string too large (line 1, position 17)"},
             {"pad to the limit", R"(let s = "ab"; s.pad(10, 'x'); s.len())", "10"},
             {"pad in bytes over the limit", R"(let s = "ab"; s.pad(8, 'é'); s)",
              "ERR: Length of string too large (line 1, position 17)"},
             {"replace growing", R"(let s = "aaaa"; s.replace("a", "xyz"); s)",
              "ERR: Length of string too large (line 1, position 19)"},
             {"to_upper growing", R"("ŉŉŉŉŉ".to_upper())",
              "ERR: Length of string too large (line 1, position 9)"},
             {"append", R"(let s = "abcdefgh"; s.append(123); s)",
              "ERR: Length of string too large (line 1, position 23)"},
             {"split into too many pieces", R"("a,b,c,d".split(','))",
              "ERR: Size of array/BLOB too large (line 1, position 11)"},
             {"to_chars over the array limit", R"("abcd".to_chars())",
              "ERR: Size of array/BLOB too large (line 1, position 8)"},
             {"chars over the array limit", R"("abcd".chars(0, 4))",
              "ERR: Size of array/BLOB too large (line 1, position 8)"},
             {"white space split over the array limit", R"("a b c d".split())",
              "ERR: Size of array/BLOB too large (line 1, position 11)"},
             {"split at the array limit", R"("a,b,c".split(','))", R"(["a", "b", "c"])"},
             {"split with n at the array limit", R"("a,b,c,d".split(',', 3))", R"(["a", "b", "c,d"])"},
             {"split_rev over the array limit", R"("a,b,c,d".split_rev(","))",
              "ERR: Size of array/BLOB too large (line 1, position 11)"},
             {"replace with an empty find multiplying the text", R"(let s = "abcd"; s.replace("", "xyz"); s)",
              "ERR: Length of string too large (line 1, position 19)"},
             {"replace shrinking within the limit", R"(let s = "aaaaaaaaaa"; s.replace("aa", "b"); s)",
              R"("bbbbb")"},
         })
        EXPECT_EQ(rhai_test::run(e, c.script), c.expected) << c.name;
}

// Host strings need not be valid UTF-8: every function still stays inside
// the text and gives some answer.
TEST(RhaiStdString, GrowthStopsAtTheCeilingWithoutLimits) {
    // No limits are set here, yet huge results must still be refused. The replace row would put
    // about a million characters in place of each of about a million 'y's, roughly 2^40 bytes, so
    // the refusal has to come before the text is built. Its error position is that of replace,
    // which shows that the pad before it succeeded.
    rhai_test::run_table({
        {"pad", "let s = \"a\"; s.pad(1 << 31, 'x'); s.len()",
         "ERR: Length of string too large (line 1, position 16)"},
        {"replace", "let s = \"ab\"; s.pad(1 << 20, 'y'); s.replace(\"y\", s); s.len()",
         "ERR: Length of string too large (line 1, position 38)"},
    });
}

// Only the presence of a result is checked, not its value, so these calls may treat broken bytes
// differently as long as none ends in an error.
TEST(RhaiStdString, InvalidUtf8FromTheHost) {
    // The entries in braces are blocks that edit s and then yield it, so the edited text is read
    // once more as the result.
    char const* calls[] = {
        "s.len()",
        "s.get(0)",
        "s.get(-1)",
        "s.index_of('a')",
        "s.index_of(\"b\", -1)",
        "s.sub_string(1, 2)",
        "s.sub_string(-2)",
        "s.chars(-1)",
        "s.to_chars()",
        "s.split()",
        "s.split(\"\")",
        "s.split_rev(\"\")",
        "s.split(-1)",
        "s.to_upper()",
        "s.to_lower()",
        "to_debug(s)",
        "s.contains(\"b\")",
        "{ s.set(-1, 'x'); s }",
        "{ s.pop(); s }",
        "{ s.pop(2); s }",
        "{ s.truncate(1); s }",
        "{ s.trim(); s }",
        "{ s.pad(8, 'x'); s }",
        "{ s.replace(\"\", \"-\"); s }",
        "{ s.crop(-2); s }",
        "{ s.make_upper(); s }",
    };
    // The first literal is split in two because a hex escape takes in all hex digits that follow,
    // and "abc" would join the 80. The texts cover a stray continuation byte, a byte that UTF-8
    // never uses, and sequences of two, three and four bytes cut short.
    for (std::string text : {"\x80"
                             "abc",
                             "abc\xe6", "\xff", "a\xc3", "\xe6\x97", "\xf0\x9f\x98"}) {
        for (char const* call : calls) {
            // A new engine and scope for each call keep the edit made by one call from changing
            // the text that the next one sees.
            rhai::Engine e;
            rhai::Scope scope;
            // Pushing the value from the host puts the raw bytes into s without passing them
            // through a script literal.
            scope.push("s", rhai::Value::string(text));
            auto r = e.eval_with_scope(scope, call);
            EXPECT_TRUE(r.has_value()) << call << ": " << (r ? "" : r.error().to_string());
        }
    }
}

}  // namespace
