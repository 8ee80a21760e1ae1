// Small records that exercise every rule of the record readers: every field
// kind, nesting, enumerations, second spellings, required keys with the
// array form, an untagged choice and a field with a reader of its own.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include <span>

#include "platform/json/parse.h"
#include "platform/records/record.h"
#include "platform/result.h"
#include "platform/yaml/parse.h"

namespace platform::records::testing {

// The values index the names tables below, so they must run from 0 without gaps, in the same order
// as the names.
enum class Syntax { rhai, postman, bruno };
enum class Mode { on, off };

struct Info {
    std::optional<std::string> name;
    std::optional<std::int64_t> seq;
};

struct Header {
    std::string name;
    std::string value;
    std::optional<std::string> type;
    bool disabled = false;
};

struct Http {
    std::string method = "GET";
    std::string url;
    std::vector<Header> headers;
};

// One field of each kind.
struct Kinds {
    std::string text;
    bool flag = false;
    std::int64_t i64 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t u64 = 0;
    double f64 = 0;
    float f32 = 0;
    // In JSON, null for an optional member reads as absent, while null for text, list or info is a
    // type error.
    std::optional<std::string> opt_text;
    std::optional<bool> opt_flag;
    std::optional<std::int64_t> opt_i64;
    std::vector<std::string> list;
    // Sorted by key, which fixes the order in the summary whatever the input order. A later value
    // for the same key replaces the earlier one.
    std::map<std::string, std::string> map;
    Info info;
    std::optional<Info> opt_info;
    Syntax syntax = Syntax::rhai;
    std::optional<Mode> mode;
    std::string once;  // a key whose repeat is passed over
};

struct Request {
    Info info;
    std::optional<Http> http;
    std::vector<yaml::Value> examples;
    std::optional<yaml::Value> data;
};

// Fields with second spellings.
struct Settings {
    std::optional<bool> follow_redirects;
    std::optional<std::uint32_t> max_redirects;
    std::optional<std::string> base_url;
};

// Required keys; readable from a JSON array in field order.
struct Doc {
    std::string kind;
    std::uint32_t schema_version = 0;
    // show compares with this same literal. A new default has to be made there too, or an
    // untouched Doc would start to print its theme.
    std::string theme = "One Dark";
    bool animations = true;
    Mode mode = Mode::on;
};

struct JsonDoc {
    std::string kind;
    json::Value extra;
};

struct Creds {
    std::optional<std::string> client_id;
    std::optional<std::string> client_secret;
};

struct Param {
    std::optional<std::string> name;
    bool disabled = false;
};

struct AuthConfig {
    std::string type;
    std::optional<std::string> username;
    std::optional<std::string> password;
    std::optional<Creds> credentials;
    std::optional<yaml::Value> pkce;
    std::vector<Param> params;
};

// Holds plain text or a full config. The string comes first, so a default Auth is an empty text,
// and the inherited constructors let either alternative convert to Auth.
struct Auth : std::variant<std::string, AuthConfig> {
    using variant::variant;
};

struct WithAuth {
    // The choice has no empty alternative of its own, so the optional carries the absence, which
    // show prints as none.
    std::optional<Auth> auth;
};

struct Script {
    std::string type;
    std::string code;
};

struct Runtime {
    std::vector<Script> scripts;
    std::vector<std::string> skip;
};

struct Folder {
    // Keeps a folder without a runtime distinct from one whose runtime is empty: the summaries are
    // no runtime and {}.
    std::optional<Runtime> runtime;
};

// `scripts` takes a sequence of entries or a mapping (which reads as no
// scripts); anything else fails on the runtime's behalf.
struct ScriptsCodec {
    // Takes the next value from the reader and hands it to yaml_value, so both paths accept the
    // same shapes.
    static Result<void> yaml_text(YamlReader& r, std::vector<Script>& out);
    // Replaces the contents of out and does not add to them.
    static Result<void> yaml_value(yaml::Value const& v, std::vector<Script>& out);
};

}  // namespace platform::records::testing

namespace platform::records {

using namespace testing;

// Each specialization from here on has to be declared before the first use that would instantiate
// the template for its type. C++ does not require a compiler to report a late one.
template <>
struct Enum<Syntax> {
    static constexpr std::string_view names[] = {"rhai", "postman", "bruno"};
};
template <>
struct Enum<Mode> {
    static constexpr std::string_view names[] = {"on", "off"};
};

template <>
struct Record<Info> {
    static constexpr std::string_view name = "Info";
    static constexpr FieldInfo fields[] = {field<&Info::name>("name"), field<&Info::seq>("seq")};
};

template <>
struct Record<Header> {
    static constexpr std::string_view name = "Header";
    static constexpr FieldInfo fields[] = {
        field<&Header::name>("name"),
        field<&Header::value>("value"),
        field<&Header::type>("type"),
        field<&Header::disabled>("disabled"),
    };
};

template <>
struct Record<Http> {
    static constexpr std::string_view name = "Http";
    static constexpr FieldInfo fields[] = {
        field<&Http::method>("method"),
        field<&Http::url>("url"),
        field<&Http::headers>("headers"),
    };
};

template <>
struct Record<Kinds> {
    static constexpr std::string_view name = "Kinds";
    // Ties each key to a member. A member without an entry would never be filled, and its key
    // would be skipped as unknown. Only once is repeatable; a second key for another field is an
    // error on the JSON text path.
    static constexpr FieldInfo fields[] = {
        field<&Kinds::text>("text"),
        field<&Kinds::flag>("flag"),
        field<&Kinds::i64>("i64"),
        field<&Kinds::u32>("u32"),
        field<&Kinds::u64>("u64"),
        field<&Kinds::f64>("f64"),
        field<&Kinds::f32>("f32"),
        field<&Kinds::opt_text>("opt_text"),
        field<&Kinds::opt_flag>("opt_flag"),
        field<&Kinds::opt_i64>("opt_i64"),
        field<&Kinds::list>("list"),
        field<&Kinds::map>("map"),
        field<&Kinds::info>("info"),
        field<&Kinds::opt_info>("opt_info"),
        field<&Kinds::syntax>("syntax"),
        field<&Kinds::mode>("mode"),
        field<&Kinds::once>("once").repeatable(),
    };
};

template <>
struct Record<Request> {
    static constexpr std::string_view name = "Request";
    static constexpr FieldInfo fields[] = {
        field<&Request::info>("info"),
        field<&Request::http>("http"),
        field<&Request::examples>("examples"),
        field<&Request::data>("data"),
    };
};

template <>
struct Record<Settings> {
    static constexpr std::string_view name = "Settings";
    // Each also adds a further spelling for the same member, so base_url, baseUrl and baseURL all
    // fill base_url.
    static constexpr FieldInfo fields[] = {
        field<&Settings::follow_redirects>("followRedirects").also("follow_redirects"),
        field<&Settings::max_redirects>("maxRedirects").also("max_redirects"),
        field<&Settings::base_url>("base_url").also("baseUrl").also("baseURL"),
    };
};

template <>
struct Record<Doc> {
    static constexpr std::string_view name = "Doc";
    // The order is also that of the JSON array form: ["k", 1] sets kind and schema_version, and
    // the three fields after them keep their defaults. Moving an entry changes what such arrays
    // mean.
    static constexpr FieldInfo fields[] = {
        field<&Doc::kind>("kind").required(),
        field<&Doc::schema_version>("schema_version").required(),
        field<&Doc::theme>("theme"),
        field<&Doc::animations>("animations"),
        field<&Doc::mode>("mode"),
    };
};

template <>
struct Record<JsonDoc> {
    static constexpr std::string_view name = "JsonDoc";
    static constexpr FieldInfo fields[] = {field<&JsonDoc::kind>("kind"), field<&JsonDoc::extra>("extra")};
    // With the array form off, a JSON array is a type error that names the struct, and its
    // elements are not matched to fields by position.
    static constexpr bool json_array_form = false;
};

template <>
struct Record<Creds> {
    static constexpr std::string_view name = "Creds";
    static constexpr FieldInfo fields[] = {
        field<&Creds::client_id>("clientId"),
        field<&Creds::client_secret>("clientSecret"),
    };
};

template <>
struct Record<Param> {
    static constexpr std::string_view name = "Param";
    static constexpr FieldInfo fields[] = {field<&Param::name>("name"), field<&Param::disabled>("disabled")};
};

template <>
struct Record<AuthConfig> {
    static constexpr std::string_view name = "AuthConfig";
    static constexpr FieldInfo fields[] = {
        field<&AuthConfig::type>("type").required(),
        field<&AuthConfig::username>("username"),
        field<&AuthConfig::password>("password"),
        field<&AuthConfig::credentials>("credentials"),
        field<&AuthConfig::pkce>("pkce"),
        field<&AuthConfig::params>("params"),
    };
};

template <>
struct Choice<Auth> {
    // There is no field list and no tag here: the input itself decides between text and config.
    static constexpr std::string_view name = "Auth";
};

template <>
struct Record<WithAuth> {
    static constexpr std::string_view name = "WithAuth";
    static constexpr FieldInfo fields[] = {field<&WithAuth::auth>("auth")};
};

template <>
struct Record<Script> {
    static constexpr std::string_view name = "Script";
    static constexpr FieldInfo fields[] = {field<&Script::type>("type"), field<&Script::code>("code")};
};

template <>
struct Record<Runtime> {
    static constexpr std::string_view name = "Runtime";
    // The second template argument sends scripts through ScriptsCodec, so a mapping or null gives
    // no scripts instead of an error. The key for skip is skipInherited.
    static constexpr FieldInfo fields[] = {
        field<&Runtime::scripts, ScriptsCodec>("scripts"),
        field<&Runtime::skip>("skipInherited"),
    };
};

template <>
struct Record<Folder> {
    static constexpr std::string_view name = "Folder";
    static constexpr FieldInfo fields[] = {field<&Folder::runtime>("runtime")};
};

}  // namespace platform::records

namespace platform::records::testing {

// The fields that differ from a default-constructed record, as "key=value"
// words, so a case states only what it changes.
std::string show(Info const& v);
std::string show(Header const& v);
std::string show(Http const& v);
std::string show(Kinds const& v);
std::string show(Request const& v);
std::string show(Settings const& v);
std::string show(Doc const& v);
std::string show(JsonDoc const& v);
std::string show(AuthConfig const& v);
std::string show(Auth const& v);
std::string show(WithAuth const& v);
std::string show(Folder const& v);

// "ok <show>" or "error <message>".
template <class T>
std::string outcome(Result<T> const& r) {
    if (!r) return "error " + r.error().message;
    // The overload is chosen by the record type. The one for Tree is declared further down and is
    // still found, because argument-dependent lookup searches this namespace when the template is
    // instantiated.
    return "ok " + show(*r);
}

// One input read on the text path and, after parsing it into a value, on the
// value path, with the outcome expected on each.
struct Case {
    // The tables fill these members by position, so their order must not change without the rows.
    char const* name;
    char const* input;
    char const* text;
    char const* value;
};

template <class T>
void run_yaml(std::span<Case const> cases) {
    for (auto const& c : cases) {
        // Adds the name of the row to its failures. EXPECT_EQ does not stop the loop, so the
        // remaining rows still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(read_yaml<T>(c.input)), c.text) << c.input;
        auto parsed = yaml::parse(c.input);
        // If the input does not parse, the parser's message becomes the outcome, so the value
        // column of such a row can carry a position.
        std::string value = parsed ? outcome(from_yaml_value<T>(*parsed)) : "error " + parsed.error().message;
        EXPECT_EQ(value, c.value) << c.input;
    }
}

template <class T>
void run_json(std::span<Case const> cases) {
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(read_json<T>(c.input)), c.text) << c.input;
        // Parses with the default options, as read_json does above, so input such as {} x gives
        // the same message on both paths.
        auto parsed = json::parse(c.input);
        std::string value = parsed ? outcome(from_json_value<T>(*parsed)) : "error " + parsed.error().message;
        EXPECT_EQ(value, c.value) << c.input;
    }
}

}  // namespace platform::records::testing

namespace platform::records::testing {

// A record that nests itself, for the nesting budget.
struct Tree {
    // A vector of the type being defined is allowed as a member since C++17, because Tree is
    // complete before the vector's own members are used.
    std::vector<Tree> children;
};

}  // namespace platform::records::testing

namespace platform::records {

template <>
struct Record<Tree> {
    static constexpr std::string_view name = "Tree";
    // The elements are Tree again, so each level of the input comes back to this same table.
    static constexpr FieldInfo fields[] = {field<&Tree::children>("children")};
};

}  // namespace platform::records

namespace platform::records::testing {

// The depth of the deepest branch.
std::string show(Tree const& v);

}  // namespace platform::records::testing
