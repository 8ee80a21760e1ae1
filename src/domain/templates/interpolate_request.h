// Filling in the placeholders of every text field of a request before it is
// sent; the send flow, OAuth 2.0 settings, the runner and script runs use it.
// Written over the request record's field names so it serves that record as
// it stands.
#pragma once

#include <string>
#include <utility>

#include "domain/auth/text_fields.h"
#include "domain/templates/interpolate.h"

namespace domain::templates {

// A copy of the request with its auth texts, URL, rows, bodies, file path and
// proxy interpolated in that order; methods, choices, flags, scripts,
// variables and examples are copied unchanged.
template <class Request>
Request interpolate_request(Request const& request, DateTime const& now,
                            variables::VariableContext const& context, dynamic::RandomSource const& random) {
    Request out = request;
    auto fill = [&](std::string& text) {
        if (text.find("{{") != std::string::npos) text = interpolate(text, now, context, random);
    };
    auto fill_rows = [&](auto& rows) {
        for (auto& row : rows) {
            fill(row.key);
            fill(row.value);
        }
    };

    // Walking the auth's texts for writing gives the copy blocks of its own,
    // which only a text to fill needs.
    bool auth_has_template = false;
    auth::for_each_auth_text(std::as_const(out.auth), [&](std::string const& text) {
        if (text.find("{{") != std::string::npos) auth_has_template = true;
    });
    if (auth_has_template) auth::for_each_auth_text(out.auth, fill);
    fill(out.url);
    for (auto& row : out.params) {
        fill(row.key);
        bool const had_value = !row.value.empty();
        fill(row.value);
        if constexpr (requires { row.filled_empty = true; })
            if (had_value && row.value.empty()) row.filled_empty = true;
    }
    fill_rows(out.path_params);
    fill_rows(out.headers);
    fill(out.body);
    fill_rows(out.form_params);
    fill_rows(out.multipart_params);
    fill(out.graphql.query);
    fill(out.graphql.variables);
    fill(out.binary_file);
    fill(out.settings.proxy_url);
    return out;
}

template <class Request>
Request interpolate_request(Request const& request, DateTime const& now,
                            variables::VariableContext const& context) {
    return interpolate_request(request, now, context, dynamic::system_random());
}

}  // namespace domain::templates
