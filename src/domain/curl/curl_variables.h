// curl's command-line variables: "--variable name=text", "name@file" and
// "%name" (one of curl's environment), and the "{{name}}" and
// "{{name:trim:json:url:b64}}" that an "--expand-" option's value is
// expanded with. Used by the curl command parser.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/curl/curl_command.h"

namespace domain::curl {

// "{name}": a "%name" import without a default, which the request cannot
// read from the shell curl would run in.
inline constexpr std::string_view kEnvironmentVariableNote =
    "The variable {0} comes from curl's environment: the request keeps {{{{{0}}}}} for a variable to fill";
// "{name}": a "%name=default" import.
inline constexpr std::string_view kEnvironmentDefaultNote =
    "The variable {} comes from curl's environment: the request takes its default";
// "{path}", "{name}".
inline constexpr std::string_view kUnreadVariableFileNote =
    "Couldn't read the file {} of the variable {}: it is empty";
// "{name}": the part of a --variable argument that is no variable name.
inline constexpr std::string_view kBadVariableNote = "The variable {} is not one curl sets: left out";
// "{name}".
inline constexpr std::string_view kUnsetVariableNote = "The variable {} is not set: it expands to nothing";
// "{placeholder}": "{{name:...}}" naming a function curl does not have.
inline constexpr std::string_view kUnknownVariableFunctionNote =
    "Unknown variable function in {}: left as written";
// "{name}".
inline constexpr std::string_view kZeroByteVariableNote =
    "The variable {} holds a zero byte: it expands to nothing";

struct CurlVariables {
    std::map<std::string, std::string, std::less<>> values;
    // Names imported from the environment without a default: they expand to
    // "{{name}}", a placeholder of the request's own variables.
    std::set<std::string, std::less<>> from_environment;
};

// One "--variable" argument; what cannot be set goes to `notes`.
void set_variable(CurlVariables& variables, std::string_view argument, ReadFile const& read,
                  std::vector<std::string>& notes);

// The text with every "{{name}}" replaced as curl replaces it: the
// variable's content (nothing when unset) after its functions, "\{{" as a
// literal "{{" once anything expanded, and braces that name no variable
// left as written.
std::string expand_variables(CurlVariables const& variables, std::string_view text,
                             std::vector<std::string>& notes);

}  // namespace domain::curl
