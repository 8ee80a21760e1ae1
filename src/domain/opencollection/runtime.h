// The runtime block as the collection model holds it (`RequestRuntime`, its
// scripts and assertions) and the two closed script enumerations, with their
// record tables; read from the profile's collection headers and shared with
// the JSON documents that carry the same block.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/records/record.h"

namespace domain::opencollection {

enum class ScriptSyntax { rhai, postman, bruno };

enum class ScriptKind { before_request, after_response, tests };

// The syntax a free-text name stands for: "rhai" and "velmor", "pm" and
// "postman", "bru" and "bruno", trimmed and in any ASCII letter case; none
// for every other text.
std::optional<ScriptSyntax> script_syntax_from_name(std::string_view name);

// The kind a collection file's script type names, loosely: trimmed, ASCII
// case ignored, "pre-request" and "prerequest" for before-request,
// "post-response" and "postresponse" for after-response, "test" for tests.
// None for anything else; the reader drops such scripts.
std::optional<ScriptKind> script_kind_from_type(std::string_view type);

struct RuntimeScript {
    ScriptKind kind = ScriptKind::before_request;
    std::string code;
    ScriptSyntax syntax = ScriptSyntax::rhai;

    bool operator==(RuntimeScript const&) const = default;
};

struct RuntimeAssertion {
    std::string expression;
    std::string operator_;
    std::optional<std::string> value;
    std::string description;
    bool disabled = false;

    bool operator==(RuntimeAssertion const&) const = default;
};

struct RequestRuntime {
    std::vector<RuntimeScript> scripts;
    std::vector<RuntimeAssertion> assertions;
    std::vector<std::string> skip_inherited;

    bool operator==(RequestRuntime const&) const = default;
};

}  // namespace domain::opencollection

template <>
struct platform::records::Enum<domain::opencollection::ScriptSyntax> {
    static constexpr std::string_view names[] = {"rhai", "postman", "bruno"};
};

template <>
struct platform::records::Enum<domain::opencollection::ScriptKind> {
    static constexpr std::string_view names[] = {"before-request", "after-response", "tests"};
};

template <>
struct platform::records::Record<domain::opencollection::RuntimeScript> {
    using T = domain::opencollection::RuntimeScript;
    static constexpr std::string_view name = "RuntimeScript";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),
        field<&T::code>("code").required(),
        omissible<&T::syntax>("syntax"),
    };
};

template <>
struct platform::records::Record<domain::opencollection::RuntimeAssertion> {
    using T = domain::opencollection::RuntimeAssertion;
    static constexpr std::string_view name = "RuntimeAssertion";
    static constexpr FieldInfo fields[] = {
        field<&T::expression>("expression").required(),
        field<&T::operator_>("operator").required(),
        field<&T::value>("value"),
        field<&T::description>("description"),
        field<&T::disabled>("disabled"),
    };
};

template <>
struct platform::records::Record<domain::opencollection::RequestRuntime> {
    using T = domain::opencollection::RequestRuntime;
    static constexpr std::string_view name = "RequestRuntime";
    static constexpr FieldInfo fields[] = {
        field<&T::scripts>("scripts"),
        field<&T::assertions>("assertions"),
        omissible<&T::skip_inherited>("skip_inherited"),
    };
};
