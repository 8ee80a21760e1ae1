/*
 * Turns records into short lines of key=value words for the test tables, and holds the custom
 * reader for the scripts field. Each show overload collects its words in order and, for the larger
 * records, calls the overloads of the nested ones. Members at their default are mostly left out,
 * so an expectation names just what the input changed. ScriptsCodec has an entry for YAML text and
 * one for parsed values, and the first delegates to the second.
 */
#include "platform/records/test_records.h"

#include <fmt/format.h>

namespace platform::records::testing {

namespace {

class Words {
public:
    template <class V>
    void add(std::string_view key, V const& v) {
        if (!out_.empty()) out_ += ' ';
        out_ += fmt::format("{}={}", key, v);
    }
    // An empty optional adds nothing, but one that holds false or 0 still adds a word, so set and
    // unset stay distinct.
    template <class V>
    void opt(std::string_view key, std::optional<V> const& v) {
        if (v) add(key, *v);
    }
    // A record with no words gives {}, a marker that other overloads compare against to leave out
    // a nested record.
    std::string take() { return out_.empty() ? "{}" : out_; }

private:
    std::string out_;
};

// Adds no escapes, so a quote inside the text appears as it is.
std::string quoted(std::string const& s) { return "\"" + s + "\""; }

std::string value_text(yaml::Value const& v) {
    // Tested first so that the tag is printed in front of the inner value, whatever kind that is.
    if (v.is_tagged()) return v.as_tagged().tag + " " + value_text(*v.as_tagged().value);
    if (v.is_sequence()) {
        std::string out = "[";
        // A size above 1 means that something follows the opening bracket, so a comma is due. The
        // items a and null give ["a",null].
        for (auto const& item : v.as_sequence()) out += (out.size() > 1 ? "," : "") + value_text(item);
        return out + "]";
    }
    if (v.is_mapping()) {
        std::string out = "{";
        for (auto const& e : v.as_mapping().entries())
            out += (out.size() > 1 ? "," : "") + value_text(e.key) + ":" + value_text(e.value);
        return out + "}";
    }
    if (v.is_string()) return quoted(v.as_string());
    if (v.is_null()) return "null";
    return yaml::describe(v);
}

// Relies on the names table being in enumerator order, starting at 0: Syntax::bruno is 2 and picks
// the third name.
std::string_view syntax_name(Syntax s) { return Enum<Syntax>::names[static_cast<int>(s)]; }
std::string_view mode_name(Mode m) { return Enum<Mode>::names[static_cast<int>(m)]; }

}  // namespace

std::string show(Info const& v) {
    Words w;
    if (v.name) w.add("name", quoted(*v.name));
    w.opt("seq", v.seq);
    return w.take();
}

std::string show(Header const& v) {
    Words w;
    if (!v.name.empty()) w.add("name", quoted(v.name));
    if (!v.value.empty()) w.add("value", quoted(v.value));
    if (v.type) w.add("type", quoted(*v.type));
    if (v.disabled) w.add("disabled", true);
    return w.take();
}

std::string show(Http const& v) {
    Words w;
    if (v.method != "GET") w.add("method", quoted(v.method));
    if (!v.url.empty()) w.add("url", quoted(v.url));
    // One word per header, with the nested words unbracketed: a header that has just a name prints
    // as header=name="a".
    for (auto const& h : v.headers) w.add("header", show(h));
    return w.take();
}

std::string show(Kinds const& v) {
    Words w;
    if (!v.text.empty()) w.add("text", quoted(v.text));
    if (v.flag) w.add("flag", true);
    // Zero counts as unset, so an input that spells out a 0 shows the same as one without the key.
    if (v.i64) w.add("i64", v.i64);
    if (v.u32) w.add("u32", v.u32);
    if (v.u64) w.add("u64", v.u64);
    if (v.f64 != 0) w.add("f64", v.f64);
    if (v.f32 != 0) w.add("f32", v.f32);
    if (v.opt_text) w.add("opt_text", quoted(*v.opt_text));
    w.opt("opt_flag", v.opt_flag);
    w.opt("opt_i64", v.opt_i64);
    for (auto const& s : v.list) w.add("list", quoted(s));
    for (auto const& [k, s] : v.map) w.add("map", k + ":" + quoted(s));
    // info is always present as a member and is shown only if it has words of its own. opt_info
    // below is shown whenever it was given, even as opt_info={}.
    if (show(v.info) != "{}") w.add("info", show(v.info));
    if (v.opt_info) w.add("opt_info", show(*v.opt_info));
    if (v.syntax != Syntax::rhai) w.add("syntax", syntax_name(v.syntax));
    if (v.mode) w.add("mode", mode_name(*v.mode));
    if (!v.once.empty()) w.add("once", quoted(v.once));
    return w.take();
}

std::string show(Request const& v) {
    Words w;
    if (show(v.info) != "{}") w.add("info", show(v.info));
    if (v.http) w.add("http", show(*v.http));
    for (auto const& e : v.examples) w.add("example", value_text(e));
    if (v.data) w.add("data", value_text(*v.data));
    return w.take();
}

std::string show(Settings const& v) {
    Words w;
    w.opt("follow_redirects", v.follow_redirects);
    w.opt("max_redirects", v.max_redirects);
    if (v.base_url) w.add("base_url", quoted(*v.base_url));
    return w.take();
}

std::string show(Doc const& v) {
    Words w;
    // The two required fields are printed in every case; the other three appear only when they
    // differ from their defaults in Doc.
    w.add("kind", quoted(v.kind));
    w.add("schema_version", v.schema_version);
    if (v.theme != "One Dark") w.add("theme", quoted(v.theme));
    if (!v.animations) w.add("animations", false);
    if (v.mode != Mode::on) w.add("mode", mode_name(v.mode));
    return w.take();
}

std::string show(JsonDoc const& v) {
    Words w;
    if (!v.kind.empty()) w.add("kind", quoted(v.kind));
    if (!v.extra.is_null()) w.add("extra", json::describe(v.extra));
    return w.take();
}

std::string show(AuthConfig const& v) {
    Words w;
    w.add("type", quoted(v.type));
    if (v.username) w.add("username", quoted(*v.username));
    if (v.password) w.add("password", quoted(*v.password));
    if (v.credentials) {
        Words c;
        if (v.credentials->client_id) c.add("clientId", quoted(*v.credentials->client_id));
        if (v.credentials->client_secret) c.add("clientSecret", quoted(*v.credentials->client_secret));
        // The parentheses keep the inner words apart from those that follow. Credentials with
        // neither key give credentials=({}).
        w.add("credentials", "(" + c.take() + ")");
    }
    if (v.pkce) w.add("pkce", value_text(*v.pkce));
    for (auto const& p : v.params)
        w.add("param", fmt::format("({}{})", p.name ? quoted(*p.name) : "-", p.disabled ? " disabled" : ""));
    return w.take();
}

std::string show(Auth const& v) {
    // The leading word tells which alternative was chosen, which the content alone might not.
    if (auto const* s = std::get_if<std::string>(&v)) return "text " + quoted(*s);
    return "config " + show(std::get<AuthConfig>(v));
}

std::string show(WithAuth const& v) { return v.auth ? show(*v.auth) : "none"; }

std::string show(Folder const& v) {
    if (!v.runtime) return "no runtime";
    Words w;
    for (auto const& s : v.runtime->scripts) w.add("script", quoted(s.type) + ":" + quoted(s.code));
    for (auto const& s : v.runtime->skip) w.add("skip", quoted(s));
    return w.take();
}

namespace {

// A short description of a rejected scripts value, enough to tell kinds apart.
std::string describe_scripts(yaml::Value const& v) {
    // yaml_value has already handled null, mappings and sequences, so after tagged values,
    // booleans and strings the last line is left with numbers.
    if (v.is_tagged()) return "TaggedValue";
    if (v.is_bool()) return fmt::format("Bool({})", v.as_bool());
    if (v.is_string()) return fmt::format("String(\"{}\")", v.as_string());
    return "Number(" + value_text(v) + ")";
}

}  // namespace

Result<void> ScriptsCodec::yaml_text(YamlReader& r, std::vector<Script>& out) {
    auto v = TRY(r.parse_value());
    // Kept in a variable instead of TRY, because the error has to be rebuilt by the reader before
    // it is returned.
    auto read = yaml_value(v, out);
    // Its errors have no position of their own: they take the runtime's.
    if (!read) return unexpected(r.record_error(read.error().message));
    return {};
}

Result<void> ScriptsCodec::yaml_value(yaml::Value const& v, std::vector<Script>& out) {
    // Clearing first makes null and a mapping read as no scripts, and drops entries that out held
    // before. If a later item fails, the ones converted before it stay in out.
    out.clear();
    if (v.is_null() || v.is_mapping()) return {};
    if (!v.is_sequence())
        return fail("runtime.scripts: expected a sequence or map, got " + describe_scripts(v));
    for (auto const& item : v.as_sequence()) out.push_back(TRY(from_yaml_value<Script>(item)));
    return {};
}

}  // namespace platform::records::testing

namespace platform::records::testing {

std::string show(Tree const& v) {
    std::size_t depth = 0;
    // Follows the first child at each level with a loop, so siblings are not looked at. A node
    // without children gives depth=0, and a chain of three nodes gives depth=2.
    for (Tree const* t = &v; !t->children.empty(); t = &t->children.front()) ++depth;
    return fmt::format("depth={}", depth);
}

}  // namespace platform::records::testing
