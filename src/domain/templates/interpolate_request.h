// Filling in the placeholders of every text field of a request before it is
// sent; the send flow, OAuth 2.0 settings, the runner and script runs use it.
// Written over the request record's field names so it serves that record as
// it stands.
#pragma once

#include <string>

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

    auto& a = out.auth;
    auto& o = a.oauth2;
    for (std::string* text : {&a.username,
                              &a.password,
                              &a.token,
                              &a.api_key_name,
                              &a.api_key_value,
                              &o.authorize_url,
                              &o.access_token_url,
                              &o.refresh_token_url,
                              &o.client_id,
                              &o.client_secret,
                              &o.redirect_uri,
                              &o.scope,
                              &o.state,
                              &o.token_header_prefix,
                              &o.token_query_key,
                              &a.aws_access_key,
                              &a.aws_secret_key,
                              &a.aws_session_token,
                              &a.aws_region,
                              &a.aws_service,
                              &a.aws_profile_name,
                              &a.oauth1_consumer_key,
                              &a.oauth1_consumer_secret,
                              &a.oauth1_token,
                              &a.oauth1_token_secret,
                              &a.oauth1_realm,
                              &a.oauth1_private_key,
                              &a.oauth1_callback_url,
                              &a.oauth1_verifier,
                              &a.oauth1_timestamp,
                              &a.oauth1_nonce,
                              &a.oauth1_version,
                              &a.ntlm_domain,
                              &a.edgegrid_access_token,
                              &a.edgegrid_client_token,
                              &a.edgegrid_client_secret,
                              &a.edgegrid_base_url,
                              &a.edgegrid_headers_to_sign,
                              &a.edgegrid_max_body_size,
                              &a.edgegrid_nonce,
                              &a.edgegrid_timestamp})
        fill(*text);
    for (auto& param : o.params) {
        fill(param.name);
        fill(param.value);
    }
    fill(out.url);
    fill_rows(out.params);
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
