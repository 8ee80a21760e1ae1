/*
 * Reduces a request to a text that two machines can compare although their secrets and file paths
 * differ. Both fingerprints blank a copy by the same rules and differ only in the writer that
 * turns it into text, so a new rule changes both, and texts made before and after it may no longer
 * match.
 */
#include "domain/sync/fingerprint.h"

#include <utility>

#include "domain/persistence/overlay.h"
#include "domain/request/comparison.h"
#include "domain/sync/sensitive_header.h"

namespace domain::sync {

AuthSecretField const kSyncAuthSecrets[10] = {
    auth::auth_text([](auto& a) -> auto& { return a.password; }),
    auth::auth_text([](auto& a) -> auto& { return a.token; }),
    auth::auth_text([](auto& a) -> auto& { return a.api_key_value; }),
    auth::auth_text([](auto& a) -> auto& { return a.oauth2->client_secret; }),
    auth::auth_text([](auto& a) -> auto& { return a.aws->secret_key; }),
    auth::auth_text([](auto& a) -> auto& { return a.aws->session_token; }),
    auth::auth_text([](auto& a) -> auto& { return a.oauth1->consumer_secret; }),
    auth::auth_text([](auto& a) -> auto& { return a.oauth1->token_secret; }),
    auth::auth_text([](auto& a) -> auto& { return a.oauth1->private_key; }),
    auth::auth_text([](auto& a) -> auto& { return a.edgegrid->client_secret; }),
};

void sanitize_for_fingerprint(request::RequestState& r) {
    namespace overlay = persistence::secret_overlay;
    // Only the value goes; the row and its key stay, so a request with the header still differs
    // from one without it.
    for (auto& h : r.headers)
        if (is_sensitive_header(h.key)) h.value.clear();
    if (overlay::is_machine_local_path(r.binary_file)) r.binary_file.clear();
    // A text part keeps its value even when that looks like a path.
    for (auto& p : r.multipart_params)
        if (p.kind == request::MultipartKind::file && overlay::is_machine_local_path(p.value))
            p.value.clear();
    if (auto bare = overlay::proxy_without_credentials(r.settings.proxy_url))
        r.settings.proxy_url = std::move(*bare);
    // Through the const side first, so a block that holds nothing to blank stays shared.
    if (!(std::as_const(r.auth).oauth2->token == auth::OAuth2Token{})) r.auth.oauth2->token = {};
    for (auto field : kSyncAuthSecrets)
        if (!field.read(r.auth).empty()) field.write(r.auth).clear();
}

std::string history_fingerprint(request::RequestState const& request) {
    // Blanking works in place, so it is done on a copy and the caller's request keeps its secrets.
    auto copy = request;
    sanitize_for_fingerprint(copy);
    return request::request_signature_text(copy);
}

std::string item_fingerprint(request::RequestState const& request) {
    auto copy = request;
    sanitize_for_fingerprint(copy);
    return request::request_content_text(copy);
}

}  // namespace domain::sync
