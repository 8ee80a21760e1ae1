// The URL Standard's basic URL parser, with the state override that the
// setters use. Internal to src/platform/url.
#pragma once

#include <optional>
#include <string_view>

#include "platform/result.h"
#include "platform/url/url.h"

namespace platform::url::detail {

enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    hostname,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// Without an override, `url` must be a fresh record and the input is trimmed;
// with one, `url` is the record being changed in place.
Result<> basic_parse(std::string_view input, Url const* base, Url& url, std::optional<State> override);

}  // namespace platform::url::detail
