#include "domain/sync/fingerprint.h"

#include "domain/persistence/overlay.h"
#include "domain/request/comparison.h"
#include "domain/sync/sensitive_header.h"

namespace domain::sync {

AuthSecretField const kSyncAuthSecrets[10] = {
    [](auth::AuthState& a) -> std::string& { return a.password; },
    [](auth::AuthState& a) -> std::string& { return a.token; },
    [](auth::AuthState& a) -> std::string& { return a.api_key_value; },
    [](auth::AuthState& a) -> std::string& { return a.oauth2.client_secret; },
    [](auth::AuthState& a) -> std::string& { return a.aws_secret_key; },
    [](auth::AuthState& a) -> std::string& { return a.aws_session_token; },
    [](auth::AuthState& a) -> std::string& { return a.oauth1_consumer_secret; },
    [](auth::AuthState& a) -> std::string& { return a.oauth1_token_secret; },
    [](auth::AuthState& a) -> std::string& { return a.oauth1_private_key; },
    [](auth::AuthState& a) -> std::string& { return a.edgegrid_client_secret; },
};

void sanitize_for_fingerprint(request::RequestState& r) {
    namespace overlay = persistence::secret_overlay;
    for (auto& h : r.headers)
        if (is_sensitive_header(h.key)) h.value.clear();
    if (overlay::is_machine_local_path(r.binary_file)) r.binary_file.clear();
    for (auto& p : r.multipart_params)
        if (p.kind == request::MultipartKind::file && overlay::is_machine_local_path(p.value))
            p.value.clear();
    if (auto bare = overlay::proxy_without_credentials(r.settings.proxy_url))
        r.settings.proxy_url = std::move(*bare);
    r.auth.oauth2.token = {};
    for (auto field : kSyncAuthSecrets) field(r.auth).clear();
}

std::string history_fingerprint(request::RequestState const& request) {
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
