/*
 * Takes a curl command line apart in stages and checks each: joining continued lines, splitting
 * into words as a shell would, then reading the options into a ParsedCurlCommand. The parser tests
 * compare its fields, such as method, URL, headers, body and credentials, with what curl would
 * send. Files are reached only through a callback passed in, so no test depends on the disk. Text
 * that cannot be parsed gives an error with an exact message, while unknown options only leave
 * notes.
 */
#include "domain/curl/curl_command.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace domain::curl {
namespace {

// A failure is recorded without stopping the test, and an empty command is returned so that
// callers can read fields without checking. The error is read only on failure, since a successful
// result holds none.
ParsedCurlCommand parse_ok(std::string_view text) {
    auto parsed = parse_curl_command(text);
    EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.error().message);
    return parsed ? *parsed : ParsedCurlCommand{};
}

TEST(JoinLineContinuations, Cases) {
    struct Case {
        char const* text;
        char const* joined;
    };
    // Outside quotes a line break becomes one space, with or without a backslash before it. In the
    // first case the four spaces are the one before the backslash, one for the backslash and
    // break, and two of indent. Inside quotes "\r\n" and "\r" become "\n". White space at both
    // ends is trimmed, including the no-break space.
    Case const cases[] = {
        {"curl \\\n  -X POST \\\r\n  http://h", "curl    -X POST    http://h"},
        {"a\\\rb", "a b"},
        {"a\\\r\nb", "a b"},
        // Inside quotes a line break is part of the word, as the shell hands it to curl.
        {"'x\ny'\r\nz", "'x\ny' z"},
        {"-d '\r\n{\"index\":{}}\r{\"a\":1}\n'", "-d '\n{\"index\":{}}\n{\"a\":1}\n'"},
        {"\"a\nb\" $'c\nd'", "\"a\nb\" $'c\nd'"},
        // Only a backslash before it joins the lines: in double quotes both go.
        {"\"a\\\nb\" 'c\\\nd' $'e\\\nf'", "\"ab\" 'c\\\nd' $'e\\\nf'"},
        // An escaped quote opens nothing; an escaped backslash joins nothing.
        {"it\\'s\na\\\\\nb", "it\\'s a\\\\ b"},
        {"\"q\\\"\n\"", "\"q\\\"\n\""},
        {"a\\tb\\", "a\\tb\\"},
        {"\xc2\xa0 curl x \n", "curl x"},
        {"", ""},
    };
    for (auto const& c : cases) EXPECT_EQ(join_line_continuations(c.text), c.joined) << c.text;
}

TEST(ShellWords, Cases) {
    struct Case {
        char const* line;
        std::vector<std::string> words;
    };
    // Quoted and bare pieces that touch form one word, and empty quotes still make a word. A
    // backslash at the very end has nothing to escape and stays. No-break and ideographic spaces
    // split words like plain ones, unless quoted. In ANSI-C quotes an unknown escape such as "\q"
    // keeps its backslash, and the "$'" form means nothing inside double quotes.
    Case const cases[] = {
        {"a  b\tc", {"a", "b", "c"}},
        {"'a b' \"c d\"", {"a b", "c d"}},
        {"'' \"\" x", {"", "", "x"}},
        // In double quotes a backslash escapes only $ ` " and itself.
        {"'a\\n' \"b\\n\" c\\n", {"a\\n", "b\\n", "cn"}},
        {"\"\\$x \\` \\\" \\\\ \\a\"", {"$x ` \" \\ \\a"}},
        {"'a\nb' \"c\nd\"", {"a\nb", "c\nd"}},
        {"\"a\\\"b\" 'it'\\''s'", {"a\"b", "it's"}},
        {"a\\ b", {"a b"}},
        {"x\\", {"x\\"}},
        {"\\", {"\\"}},
        {"a\xc2\xa0"
         "b\xe3\x80\x80"
         "c",
         {"a", "b", "c"}},
        {"\"x\xc2\xa0y\"", {"x\xc2\xa0y"}},
        {"pre'a'\"b\"post", {"preabpost"}},
        // bash's ANSI-C quoting
        {"$'a\\nb\\t\\'c\\\\' x", {"a\nb\t'c\\", "x"}},
        {"$'\\x41\\101\\u00e9\\U0001F600\\cA\\e\\q'", {"AA\xc3\xa9\xf0\x9f\x98\x80\x01\x1b\\q"}},
        {"pre$'\\x7'post \"$'x'\" '$'", {"pre\x07post", "$'x'", "$"}},
    };
    for (auto const& c : cases) {
        auto words = split_shell_words(c.line);
        // Splitting can fail, so the result is checked before it is dereferenced.
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

// A leading "~" is the shell's to expand before curl sees the word.
TEST(ShellWords, TildeAtTheStartOfAWord) {
    // The user name is what stands between "~" and the next slash, and an empty one means the
    // current user. Returning nothing makes the splitter leave the word as typed.
    HomeFolder const home = [](std::string const& user) -> std::optional<std::string> {
        if (user.empty()) return "/home/me";
        if (user == "bob") return "/users/bob";
        return std::nullopt;
    };
    struct Case {
        char const* line;
        std::vector<std::string> words;
    };
    // Only the "~" prefix has to be unquoted: in "~/'a b'" the quoted rest is joined to the
    // expanded folder.
    Case const cases[] = {
        {"-T ~/rows.csv", {"-T", "/home/me/rows.csv"}},
        {"~ ~bob ~bob/x", {"/home/me", "/users/bob", "/users/bob/x"}},
        {"~nobody/x ~+x ~/'a b'", {"~nobody/x", "~+x", "/home/me/a b"}},
        // Quoted, escaped or inside a word it stays.
        {"'~/x' \"~/x\" \\~/x a~/x -b~/c --f=~/x", {"~/x", "~/x", "~/x", "a~/x", "-b~/c", "--f=~/x"}},
    };
    for (auto const& c : cases) {
        auto words = split_shell_words(c.line, home);
        ASSERT_TRUE(words) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
    // Without a lookup function the tilde is left alone.
    auto unexpanded = split_shell_words("~/x");
    ASSERT_TRUE(unexpanded);
    EXPECT_EQ(*unexpanded, std::vector<std::string>{"~/x"});
}

TEST(ShellWords, UnclosedAnsiCQuote) {
    auto words = split_shell_words("curl $'abc");
    ASSERT_FALSE(words);
    // The message names the closing character that is missing, so it is the same as for a plain
    // single quote.
    EXPECT_EQ(words.error().message, "Unclosed ' quote");
}

TEST(ParseCurl, Errors) {
    struct Case {
        char const* text;
        char const* message;
    };
    // The program name is compared exactly, so "CURL" and "curl.exe" are refused. A missing option
    // value is reported ahead of a missing URL, as "curl -X" shows. In the last case "out.txt"
    // belongs to -o and is not taken for the URL.
    Case const cases[] = {
        {"", "Empty command"},
        {"   \n  ", "Empty command"},
        {"curl 'http://h", "Unclosed ' quote"},
        {"curl \"http://h", "Unclosed \" quote"},
        {"wget http://h", "Expected a curl command"},
        {"curl.exe http://h", "Expected a curl command"},
        {"CURL http://h", "Expected a curl command"},
        {"curl http://h -H", "Missing value for -H"},
        {"curl http://h --data", "Missing value for --data"},
        {"curl -X", "Missing value for -X"},
        {"curl -L -s", "No URL found in curl command"},
        {"curl -o out.txt", "No URL found in curl command"},
    };
    for (auto const& c : cases) {
        auto parsed = parse_curl_command(c.text);
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().message, c.message) << c.text;
    }
}

TEST(ParseCurl, MultiLineLikeOneLine) {
    auto one = parse_ok("curl -X PUT -H 'A: 1' http://h/x -d '{\"k\": 1}'");
    auto many = parse_ok("curl -X PUT \\\n  -H 'A: 1' \\\n  http://h/x \\\r\n  -d '{\"k\": 1}'");
    // Compares the whole parsed result, so a difference in any compared field between the two
    // spellings would show.
    EXPECT_EQ(one, many);
    // The line breaks inside the quoted body must survive joining, and the body still counts as
    // JSON.
    auto spread = parse_ok("curl http://h -H 'Content-Type: application/json' -d '{\n  \"k\": 1\n}'");
    EXPECT_EQ(spread.body, "{\n  \"k\": 1\n}");
    EXPECT_TRUE(spread.json);
}

TEST(ParseCurl, MethodAndData) {
    struct Case {
        char const* text;
        char const* method;
        // Unset means no body at all, while an empty string means a body of no bytes, which still
        // makes the request a POST.
        std::optional<std::string> body;
        std::optional<std::string> query;
    };
    // The method follows from the data options unless -X names one; the last -X wins and is put in
    // upper case. Data pieces are joined with "&", but --json pieces are appended with nothing
    // between them, so '{"a":' and '1}' give '{"a":1}'. With -G the data moves to the query and
    // the method stays GET. A form field without "=" is dropped and does not turn the request into
    // a POST.
    Case const cases[] = {
        {"curl http://h", "GET", std::nullopt, std::nullopt},
        {"curl http://h -d a=1 --data b=2", "POST", "a=1&b=2", std::nullopt},
        {"curl http://h -d a=1 -G --data b=2", "GET", std::nullopt, "a=1&b=2"},
        {"curl http://h -G", "GET", std::nullopt, std::nullopt},
        {"curl -I http://h", "HEAD", std::nullopt, std::nullopt},
        {"curl --head http://h -d x", "HEAD", "x", std::nullopt},
        {"curl -X post http://h", "POST", std::nullopt, std::nullopt},
        {"curl -Xdelete http://h", "DELETE", std::nullopt, std::nullopt},
        {"curl --request=patch -X put http://h", "PUT", std::nullopt, std::nullopt},
        {"curl -dfoo --data-raw=@x --data-binary @y --data-urlencode 'q=a b' http://h", "POST",
         "foo&@x&@y&q=a%20b", std::nullopt},
        {"curl http://h --json '{\"a\":' --json '1}'", "POST", "{\"a\":1}", std::nullopt},
        {"curl http://h -d a=1 --json '{}'", "POST", "a=1{}", std::nullopt},
        {"curl http://h --data-ascii a=1 -d b", "POST", "a=1&b", std::nullopt},
        {"curl http://h -T up.bin", "PUT", std::nullopt, std::nullopt},
        {"curl -X POST http://h -T up.bin", "POST", std::nullopt, std::nullopt},
        {"curl -sXPOST http://h", "POST", std::nullopt, std::nullopt},
        {"curl -svd a=1 http://h", "POST", "a=1", std::nullopt},
        // Empty data is an empty body; with -G it adds nothing to the query.
        {"curl http://h -d ''", "POST", "", std::nullopt},
        {"curl http://h -d '' --data ''", "POST", "&", std::nullopt},
        {"curl http://h -G -d ''", "GET", std::nullopt, ""},
        {"curl http://h -F a=1", "POST", std::nullopt, std::nullopt},
        {"curl http://h -F bad", "GET", std::nullopt, std::nullopt},
        {"curl -X GET http://h -d a", "GET", "a", std::nullopt},
    };
    for (auto const& c : cases) {
        auto p = parse_ok(c.text);
        EXPECT_EQ(p.method, c.method) << c.text;
        EXPECT_EQ(p.body, c.body) << c.text;
        EXPECT_EQ(p.query, c.query) << c.text;
    }
}

TEST(ParseCurl, BodyFromFile) {
    struct Case {
        char const* text;
        std::optional<std::string> file;
    };
    // A file is named only when the body is one single piece that starts with "@" and has a name
    // after it. A second piece, -G, or an option that does not read files this way, such as
    // --data-raw, leaves it unset.
    Case const cases[] = {
        {"curl http://h -d @f.json", "f.json"},        {"curl http://h -d@f", "f"},
        {"curl http://h --data-binary='@a b'", "a b"}, {"curl http://h --data @f", "f"},
        {"curl http://h --data-raw @f", std::nullopt}, {"curl http://h --data-urlencode @f", std::nullopt},
        {"curl http://h -d @", std::nullopt},          {"curl http://h -d @f -d x", std::nullopt},
        {"curl http://h -d @f -G", std::nullopt},      {"curl http://h -d f", std::nullopt},
    };
    for (auto const& c : cases) {
        auto p = parse_ok(c.text);
        EXPECT_EQ(p.body_file, c.file) << c.text;
        if (!c.file) continue;
        // The body keeps the "@name" text next to the file name, so it does not hold the file's
        // content.
        EXPECT_EQ(p.body, "@" + *c.file) << c.text;
    }
}

TEST(ParseCurl, UrlChoice) {
    struct Case {
        char const* text;
        char const* url;
    };
    // A --url wins over a bare word on either side of it; otherwise the first bare word is the
    // URL, even if it is empty. In a bundle such as "-sSLo" the last letter takes the next word,
    // so "out.txt" is skipped. A lone "-" is not a URL, and a final -o without its value is
    // tolerated. A prompt sign, sudo and a folder before curl are passed over.
    Case const cases[] = {
        {"curl http://a http://b", "http://a"},
        {"curl http://a --url http://b", "http://b"},
        {"curl --url=http://b http://a", "http://b"},
        {"$ sudo curl http://a", "http://a"},
        {"/usr/bin/curl http://a", "http://a"},
        {"curl -L -s --compressed http://a", "http://a"},
        {"curl -o out.txt http://a", "http://a"},
        {"curl --max-time 5 --proxy p:1 -x q:2 -e ref -m 3 http://a", "http://a"},
        {"curl --data-ascii word http://a", "http://a"},
        // Options that take an argument consume it, whatever they do.
        {"curl -w '%{response_code}\\n' http://a", "http://a"},
        {"curl --max-redirs 3 http://a", "http://a"},
        {"curl --max-redirs=3 http://a", "http://a"},
        {"curl --oauth2-bearer secret-token http://a", "http://a"},
        {"curl -E cert.pem:password http://a", "http://a"},
        {"curl --cert-type PEM --key-type PEM -c jar.txt -D - -K cfg http://a", "http://a"},
        {"curl -sSLo out.txt http://a", "http://a"},
        {"curl -fsSL -o out.txt http://a", "http://a"},
        {"curl -Lv --retry-max-time 2 --connect-to a:1:b:2 http://a", "http://a"},
        {"curl - http://a", "http://a"},
        {"curl --unknown-flag http://a --another", "http://a"},
        {"curl '' http://a", ""},
        {"curl http://a -o", "http://a"},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_ok(c.text).url, c.url) << c.text;
}

TEST(ParseCurl, Headers) {
    // Only the space after the colon is trimmed, so "one " keeps its last space. "X-Empty;" is
    // curl's way to send a header with no value, while entries with no colon or no name are
    // dropped. A -b text without "=" names a cookie file. The last user agent wins, and ";auto" is
    // cut from the referer.
    auto p = parse_ok(
        "curl http://h -H 'X-A:  one ' -H 'X-Empty;' -H 'NoColon' -H ': v' -H'X-B:two' --header=X-C:3 "
        "-A agent1 --user-agent agent2 -b 'c=1' --cookie c=2 -b cookies.txt -H 'cookie: c=3' -e "
        "'http://r;auto'");
    // Headers curl makes itself (User-Agent, Referer) come after the user's;
    // a typed Cookie header stands in place of the -b texts.
    std::vector<CurlHeader> expected = {
        {"X-A", "one "},   {"X-Empty", ""},         {"X-B", "two"},          {"X-C", "3"},
        {"cookie", "c=3"}, {"Referer", "http://r"}, {"User-Agent", "agent2"}};
    EXPECT_EQ(p.headers, expected);
    EXPECT_EQ(p.cookie_files, std::vector<std::string>{"cookies.txt"});
    EXPECT_FALSE(p.cookie_header);
    // Without one, the -b texts go in one header, joined as curl joins them.
    auto cookies = parse_ok("curl http://h -H 'X: 1' -b 'c=1' --cookie c=2 -b '' -H 'Y: 2'");
    EXPECT_EQ(cookies.headers, (std::vector<CurlHeader>{{"X", "1"}, {"Y", "2"}, {"Cookie", "c=1;c=2"}}));
    // This is the index of the Cookie header built from the -b texts, the third in the list. It is
    // unset above, where the user typed the header.
    EXPECT_EQ(cookies.cookie_header, 2u);
    EXPECT_TRUE(cookies.cookie_files.empty());
    // A typed "Cookie:" with nothing after it removes the header, and the -b text goes with it.
    EXPECT_TRUE(parse_ok("curl http://h -b c=1 -H 'Cookie:'").headers.empty());

    // A Referer header of the user's own wins over -e.
    auto own = parse_ok("curl http://h -e http://a -H 'referer: http://b'");
    EXPECT_EQ(own.headers, (std::vector<CurlHeader>{{"referer", "http://b"}}));
    // Here "jar.txt" is a file and the referer is empty once ";auto" is cut, so neither makes a
    // header.
    EXPECT_TRUE(parse_ok("curl http://h -b jar.txt -e ';auto'").headers.empty());
}

// --json adds curl's Accept and Content-Type where none is typed, before or
// after it.
// "-H @file" reads one header a line as curl 7.88 does: blank lines are
// skipped and a line starting with "#" is a header like any other.
TEST(ParseCurl, HeaderFiles) {
    // The first file mixes line endings and ends in a bare "\r", which must not become part of the
    // last header.
    ReadFile const read = [](std::string const& path) -> std::optional<std::string> {
        if (path == "h.txt")
            return "X-One: 1\r\n\r\n# comment\n#X-Hash: h\nX-Two:2\nNoColon\nX-Gone:\nX-Semi;\r";
        if (path == "accept.txt") return "Accept: text/html";
        return std::nullopt;
    };
    // Lines from a file take the place of their -H among the other headers. The Accept from the
    // second file counts as typed, so --json adds only Content-Type.
    auto p =
        parse_curl_command("curl http://h -H 'X-Before: b' -H @h.txt --header=@accept.txt --json 1", read);
    ASSERT_TRUE(p);
    std::vector<CurlHeader> expected = {{"X-Before", "b"},
                                        {"X-One", "1"},
                                        {"#X-Hash", "h"},
                                        {"X-Two", "2"},
                                        {"X-Semi", ""},
                                        {"Accept", "text/html"},
                                        {"Content-Type", "application/json"}};
    EXPECT_EQ(p->headers, expected);
    // A name with a colon and no value asks for the header to be left out, so it is listed here
    // and not sent empty.
    EXPECT_EQ(p->removed_headers, std::vector<std::string>{"X-Gone"});
    EXPECT_TRUE(p->unread_header_files.empty());

    // A file that cannot be read does not fail the command. Its name is listed in command order,
    // and the other headers are kept.
    auto unread = parse_curl_command("curl http://h -H @missing.txt -H@- -H 'X: 1'", read);
    ASSERT_TRUE(unread);
    EXPECT_EQ(unread->headers, (std::vector<CurlHeader>{{"X", "1"}}));
    EXPECT_EQ(unread->unread_header_files, (std::vector<std::string>{"missing.txt", "-"}));
    // Without a way to read files, none is read.
    EXPECT_EQ(parse_ok("curl http://h -H @h.txt").unread_header_files, std::vector<std::string>{"h.txt"});
}

TEST(ParseCurl, JsonOption) {
    // Header names are compared without regard to letter case, so "accept" is enough to keep
    // --json from adding its own.
    auto p =
        parse_ok("curl http://h -H 'accept: text/plain' -H 'Content-Type: text/plain' --json '{\"a\":1}'");
    std::vector<CurlHeader> expected = {{"accept", "text/plain"}, {"Content-Type", "text/plain"}};
    EXPECT_EQ(p.headers, expected);
    EXPECT_EQ(p.body, "{\"a\":1}");
    EXPECT_TRUE(p.json);
    EXPECT_EQ(p.method, "POST");
    struct Case {
        char const* text;
        // The headers --json adds come after the typed ones, wherever it stands in the command.
        // "Accept:" suppresses the default, and "Content-Type;" replaces it with an empty value.
        std::vector<CurlHeader> headers;
    } const cases[] = {
        {"curl http://h --json 1", {{"Accept", "application/json"}, {"Content-Type", "application/json"}}},
        {"curl http://h --json 1 -H 'Accept: text/plain'",
         {{"Accept", "text/plain"}, {"Content-Type", "application/json"}}},
        {"curl http://h -H 'Accept: text/plain' --json 1",
         {{"Accept", "text/plain"}, {"Content-Type", "application/json"}}},
        {"curl http://h --json 1 -H 'Content-Type: application/merge-patch+json'",
         {{"Content-Type", "application/merge-patch+json"}, {"Accept", "application/json"}}},
        {"curl http://h --json 1 -H 'Accept:' -H 'Content-Type;'", {{"Content-Type", ""}}},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_ok(c.text).headers, c.headers) << c.text;

    // The json mark needs both a JSON content type and a body that looks like JSON. Plain -d
    // brings no such type, and "a=1" fails on the body. Spaces before the body do not matter.
    EXPECT_FALSE(parse_ok("curl http://h -d '{\"a\":1}'").json);
    EXPECT_TRUE(parse_ok("curl http://h -H 'content-type: Application/JSON; x' -d '  [1]'").json);
    EXPECT_FALSE(parse_ok("curl http://h -H 'content-type: application/json' -d 'a=1'").json);
}

TEST(ParseCurl, CredentialsAndForms) {
    // The split is at the first colon, so "bob:a:b" would have the password "a:b", but the later
    // -u replaces it. Without a colon the password is empty.
    EXPECT_EQ(parse_ok("curl -u bob http://h").credentials, (CurlCredentials{"bob", ""}));
    EXPECT_EQ(parse_ok("curl -u bob:a:b -ualice:x http://h").credentials, (CurlCredentials{"alice", "x"}));
    EXPECT_EQ(parse_ok("curl --user=:p http://h").credentials, (CurlCredentials{"", "p"}));

    // The name ends at the first "=", so "n=v=w" has the value "v=w", and a field with an empty
    // name is dropped. "@" uploads a file and "<" takes a file's content as text. Double quotes
    // keep a ";" inside the value, and --form-string takes everything literally, "@" and ";type="
    // included.
    auto p = parse_ok(
        "curl http://h -F 'file=@/tmp/a b.png;type=image/png' -F 'n=v=w' --form-string 's=@lit;type=x' "
        "-Fe= -F =x -F 'q=\"a;b\";type=text/csv' -F 'c=<notes.txt' -F 't=hi;filename=x.txt' "
        "-F 'u=@a.csv; filename=\"r;1.csv\" ;type=text/csv'");
    std::vector<CurlFormField> expected = {{CurlFormKind::file, "file", "/tmp/a b.png", "image/png"},
                                           {CurlFormKind::text, "n", "v=w", ""},
                                           {CurlFormKind::text, "s", "@lit;type=x", ""},
                                           {CurlFormKind::text, "e", "", ""},
                                           {CurlFormKind::text, "q", "a;b", "text/csv"},
                                           {CurlFormKind::file_text, "c", "notes.txt", ""},
                                           // only an uploaded file has a name
                                           {CurlFormKind::text, "t", "hi", ""},
                                           {CurlFormKind::file, "u", "a.csv", "text/csv", "r;1.csv"}};
    EXPECT_EQ(p.form_fields, expected);
    // Form fields make the request a POST but are kept apart from the body, which stays unset.
    EXPECT_EQ(p.method, "POST");
    EXPECT_EQ(p.body, std::nullopt);
}

TEST(ParseCurl, AuthSchemesAndTokens) {
    struct Case {
        char const* text;
        CurlAuthScheme scheme;
    };
    // The order of the options does not matter: digest is chosen over basic both ways round. A
    // later --basic does not weaken --ntlm or --anyauth, and digest is taken ahead of negotiate.
    Case const cases[] = {
        {"curl -u a:b http://h", CurlAuthScheme::basic},
        {"curl --digest -u a:b http://h", CurlAuthScheme::digest},
        {"curl -u a:b --ntlm http://h", CurlAuthScheme::ntlm},
        {"curl -u a:b --negotiate http://h", CurlAuthScheme::negotiate},
        {"curl -u a:b --anyauth http://h", CurlAuthScheme::any},
        // Each scheme named is allowed; the strongest is answered with.
        {"curl -u a:b --digest --basic http://h", CurlAuthScheme::digest},
        {"curl -u a:b --basic --digest http://h", CurlAuthScheme::digest},
        {"curl -u a:b --ntlm --basic http://h", CurlAuthScheme::ntlm},
        {"curl -u a:b --negotiate --digest http://h", CurlAuthScheme::digest},
        {"curl -u a:b --anyauth --basic http://h", CurlAuthScheme::any},
        {"curl -u a:b --basic http://h", CurlAuthScheme::basic},
        {"curl -u a:b --aws-sigv4 aws:amz:eu-west-1:s3 http://h", CurlAuthScheme::aws_sigv4},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_ok(c.text).auth_scheme, c.scheme) << c.text;
    // The signing provider text is kept whole, and neither it nor the bearer token needs a -u.
    EXPECT_EQ(parse_ok("curl --aws-sigv4=aws:amz:r:s http://h").aws_sigv4_provider, "aws:amz:r:s");
    EXPECT_EQ(parse_ok("curl --oauth2-bearer tok http://h").bearer_token, "tok");
    EXPECT_EQ(parse_ok("curl -Tfile.bin http://h").upload_file, "file.bin");
}

TEST(ParseCurl, UrlQueryAndEncoding) {
    // Pieces are joined with "&". A leading "+" marks one as already encoded, so it is dropped and
    // "%20" stays as it is.
    auto p = parse_ok("curl http://h --url-query 'q=a b' --url-query '+raw=a%20b' --url-query plain");
    // In a query curl escapes a space as "+".
    EXPECT_EQ(p.url_query, "q=a+b&raw=a%20b&plain");
    // Only the --data-urlencode piece is escaped; the -d piece keeps its "%20". As a body, the
    // same text gets "%20" for the space instead of "+".
    EXPECT_EQ(parse_ok("curl http://h -G --data-urlencode 'q=a b' -d 'r=%20'").query, "q=a+b&r=%20");
    EXPECT_EQ(parse_ok("curl http://h --data-urlencode 'q=a b'").body, "q=a%20b");
    struct Case {
        char const* argument;
        char const* sent;
    };
    // Only what follows the first "=" is encoded, so "n=x=y" gives "n=x%3Dy", and a leading "=" is
    // dropped. An "@" means a file only when there is no "=", and that text is passed on
    // unchanged: "a@b=c d" is a name and a value.
    Case const cases[] = {
        {"a b&c", "a%20b%26c"},
        {"=x y", "x%20y"},
        {"n=x=y", "n=x%3Dy"},
        {"@file", "@file"},
        {"n@file", "n@file"},
        {"a@b=c d", "a@b=c%20d"},
        {"", ""},
    };
    for (auto const& c : cases) EXPECT_EQ(data_urlencode_value(c.argument), c.sent) << c.argument;
}

TEST(ParseCurl, BundledOptionsMissingValue) {
    // The message names the one letter that lacks its value, not the bundle "-sH" it was typed in.
    EXPECT_EQ(parse_curl_command("curl http://h -sH").error().message, "Missing value for -H");
    EXPECT_EQ(parse_curl_command("curl http://h --url-query").error().message,
              "Missing value for --url-query");
    // Arguments of options that map to nothing are optional at the end.
    EXPECT_TRUE(parse_curl_command("curl http://h -sw"));
}

}  // namespace
}  // namespace domain::curl

namespace domain::curl {
namespace {

// An option curl does not have is named in a note and never becomes the
// URL: it may take the word after it, which is the URL only when the command
// has no other. Options curl has are read or skipped without a note.
TEST(ParseCurl, UnknownOptions) {
    struct Case {
        char const* text;
        char const* url;
        std::vector<std::string> notes;
    };
    // Both helpers build the expected text from the parser's own format strings, so the notes can
    // be reworded without touching the cases.
    auto const left_out = [](std::string_view option) { return fmt::format(kUnknownOptionNote, option); };
    // This form is for an unknown option whose next word was passed over as its possible value.
    auto const with_word = [](std::string_view option) {
        return fmt::format(kUnknownOptionWordNote, option);
    };
    // The word after an unknown option is set aside only if another word can be the URL. So
    // 'Authorization: Bearer x' is passed over, but a lone address after --frobnicate is still the
    // URL. A value given with "=", or a next word that is itself an option, leaves nothing to pass
    // over. A letter inside a bundle works the same way: in "-sWx" the "x" is taken as part of -W.
    Case const cases[] = {
        {"curl --frobnicate 'Authorization: Bearer x' https://example.com/api",
         "https://example.com/api",
         {with_word("--frobnicate")}},
        {"curl --frobnicate https://example.com/api", "https://example.com/api", {left_out("--frobnicate")}},
        {"curl --frob=1 http://a", "http://a", {left_out("--frob")}},
        {"curl --frob -H 'X: 1' http://a", "http://a", {left_out("--frob")}},
        {"curl http://a --frob b", "http://a", {with_word("--frob")}},
        {"curl --unknown-flag http://a --another",
         "http://a",
         {left_out("--unknown-flag"), left_out("--another")}},
        // curl has no -W; the rest of its word, or the next word, may be its value.
        {"curl -W x http://a", "http://a", {with_word("-W")}},
        {"curl -sWx http://a", "http://a", {left_out("-W")}},
        {"curl -sW http://a", "http://a", {left_out("-W")}},
        // Only an option that takes a value can be expanded.
        {"curl --expand-verbose http://a", "http://a", {left_out("--expand-verbose")}},
        {"curl --expand-frob 'X: 1' http://a", "http://a", {with_word("--expand-frob")}},
        // curl's own, with and without a value, and "--no-" before a switch.
        {"curl --no-progress-meter --no-compressed --tlsv1.3 --retry 3 -# -0 http://a", "http://a", {}},
        {"curl --keepalive-cnt 3 --trace-ids --ca-native http://a", "http://a", {}},
    };
    for (auto const& c : cases) {
        auto p = parse_ok(c.text);
        EXPECT_EQ(p.url, c.url) << c.text;
        // Notes are compared in full and in order, so an option curl does have must leave the list
        // empty.
        EXPECT_EQ(p.notes, c.notes) << c.text;
    }
    // An unknown option is no error by itself; this command fails only because no word is left for
    // the URL.
    EXPECT_EQ(parse_curl_command("curl --frob").error().message, "No URL found in curl command");
}

}  // namespace
}  // namespace domain::curl
