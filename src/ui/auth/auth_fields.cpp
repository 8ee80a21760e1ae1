#include "ui/auth/auth_fields.h"

#include <variant>

#include "platform/ui/elements.h"
#include "ui/auth/choice_option.h"
#include "ui/auth/oauth2_params.h"
#include "ui/auth/oauth2_token.h"
#include "ui/fields/template_field.h"
#include "ui/widgets/fixed.h"

namespace ui::auth {

using app::VelmorApp;
using app::model::InputField;
using domain::auth::AuthKind;
using domain::auth::AuthState;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;
using widgets::fixed;
using Tag = app::model::InputFieldTag;

namespace {

struct OptionRow {
    std::string id;
    std::string label;
    std::vector<OptionChoice> options;
    OptionChange change;
};
struct Pair {
    FieldSpec first, second;
};
// Where the OAuth 2.0 form puts its token box and its extra parameters.
struct TokenBox {};
struct ExtraParams {};
using Row = std::variant<FieldSpec, Pair, OptionRow, TokenBox, ExtraParams>;

// Only the grant, the signature method and the OAuth 1.0a placement clear
// the code panel's copied mark.
OptionRow choice_row(app::AuthChoice choice, std::vector<OptionChoice> options) {
    auto const& row = app::auth_choice(choice);
    return OptionRow{std::string(row.id), std::string(row.label), std::move(options), choose(choice)};
}

std::vector<OptionChoice> on_off(bool on) { return {{"On", on}, {"Off", !on}}; }

std::vector<Row> basic_rows(bool ntlm) {
    std::vector<Row> rows{FieldSpec{"Username", Tag::AuthUsername, "username", false},
                          FieldSpec{"Password", Tag::AuthPassword, "password", true}};
    if (ntlm) rows.push_back(FieldSpec{"Domain", Tag::AuthNtlmDomain, "blank, or DOMAIN\\user above", false});
    return rows;
}

std::vector<Row> oauth1_rows(AuthState const& a) {
    using M = domain::auth::OAuth1SignatureMethod;
    std::vector<Row> rows{
        FieldSpec{"Consumer Key", Tag::AuthOAuth1ConsumerKey, "consumer key", false},
        FieldSpec{"Consumer Secret", Tag::AuthOAuth1ConsumerSecret, "consumer secret", true},
        FieldSpec{"Token", Tag::AuthOAuth1Token, "blank for a two-legged request", false},
        FieldSpec{"Token Secret", Tag::AuthOAuth1TokenSecret, "token secret", true},
    };
    std::vector<OptionChoice> methods;
    char const* const names[] = {"HMAC-SHA1",  "HMAC-SHA256", "HMAC-SHA512", "RSA-SHA1",
                                 "RSA-SHA256", "RSA-SHA512",  "PLAINTEXT"};
    for (std::size_t i = 0; i < 7; ++i)
        methods.push_back({names[i], static_cast<std::size_t>(a.oauth1->signature_method) == i});
    rows.push_back(choice_row(app::AuthChoice::OAuth1Signature, std::move(methods)));
    auto m = a.oauth1->signature_method;
    if (m == M::rsa_sha1 || m == M::rsa_sha256 || m == M::rsa_sha512) {
        bool file = a.oauth1->private_key_is_file;
        rows.push_back(
            choice_row(app::AuthChoice::OAuth1PrivateKeySource, {{"Text", !file}, {"File", file}}));
        if (file)
            rows.push_back(FieldSpec{"Private Key", Tag::AuthOAuth1PrivateKey, "path to a .pem file", false});
        else
            rows.push_back(
                FieldSpec{"Private Key", Tag::AuthOAuth1PrivateKey, "-----BEGIN PRIVATE KEY-----...", true});
    }
    rows.push_back(FieldSpec{"Realm", Tag::AuthOAuth1Realm, "optional, and never signed", false});
    rows.push_back(
        Pair{{"Callback", Tag::AuthOAuth1CallbackUrl, "oauth_callback, for a request-token call", false},
             {"Verifier", Tag::AuthOAuth1Verifier, "oauth_verifier, for an access-token call", false}});
    rows.push_back(Pair{{"Timestamp", Tag::AuthOAuth1Timestamp, "generated per send when blank", false},
                        {"Nonce", Tag::AuthOAuth1Nonce, "generated per send when blank", false}});
    rows.push_back(FieldSpec{"Version", Tag::AuthOAuth1Version, "1.0", false});
    return rows;
}

std::vector<Row> oauth2_rows(AuthState const& a) {
    using G = domain::auth::OAuth2GrantType;
    auto const& o = *a.oauth2;
    G const g = o.grant_type;
    bool const code = g == G::authorization_code, credentials = g == G::client_credentials,
               password = g == G::password, implicit = g == G::implicit;
    std::vector<Row> rows;
    std::vector<OptionChoice> grants;
    char const* const names[] = {"Authorization Code", "Client Credentials", "Password", "Implicit"};
    for (std::size_t i = 0; i < 4; ++i) grants.push_back({names[i], static_cast<std::size_t>(g) == i});
    rows.push_back(choice_row(app::AuthChoice::OAuth2Grant, std::move(grants)));
    if (code || implicit) {
        rows.push_back(FieldSpec{"Callback", Tag::AuthOAuthRedirectUri,
                                 std::string(domain::auth::kLoopbackCallbackUrl), false});
        rows.push_back(
            FieldSpec{"Auth URL", Tag::AuthOAuthAuthorizeUrl, "https://provider.example/authorize", false});
    }
    if (!implicit)
        rows.push_back(
            FieldSpec{"Token URL", Tag::AuthOAuthTokenUrl, "https://provider.example/token", false});
    rows.push_back(FieldSpec{"Client ID", Tag::AuthOAuthClientId, "client id", false});
    if (!implicit)
        rows.push_back(FieldSpec{"Secret", Tag::AuthOAuthClientSecret, "blank for a public client", true});
    if (password) {
        rows.push_back(FieldSpec{"Username", Tag::AuthUsername, "username", false});
        rows.push_back(FieldSpec{"Password", Tag::AuthPassword, "password", true});
    }
    rows.push_back(FieldSpec{"Scope", Tag::AuthOAuthScope, "read write", false});
    if (code || implicit)
        rows.push_back(FieldSpec{"State", Tag::AuthOAuthState, "generated per run when blank", false});
    if (code) rows.push_back(choice_row(app::AuthChoice::OAuth2Pkce, on_off(o.pkce)));
    if (!implicit) {
        bool header = o.client_auth == domain::auth::OAuth2ClientAuth::basic_header;
        rows.push_back(
            choice_row(app::AuthChoice::OAuth2ClientIn, {{"Body", !header}, {"Basic header", header}}));
    }
    rows.push_back(TokenBox{});
    if (!implicit)
        rows.push_back(
            FieldSpec{"Refresh URL", Tag::AuthOAuthRefreshUrl, "blank to refresh at the token URL", false});
    (void)credentials;
    bool query = o.token_placement == domain::auth::OAuth2TokenPlacement::query;
    rows.push_back(choice_row(app::AuthChoice::OAuth2TokenPlacement, {{"Header", !query}, {"Query", query}}));
    if (query)
        rows.push_back(FieldSpec{"Query key", Tag::AuthOAuthTokenQueryKey, "access_token", false});
    else
        rows.push_back(FieldSpec{"Prefix", Tag::AuthOAuthTokenPrefix, "the token type, or Bearer", false});
    bool id = o.token_source == domain::auth::OAuth2TokenSource::id_token;
    rows.push_back(choice_row(app::AuthChoice::OAuth2TokenSource, {{"Access token", !id}, {"ID token", id}}));
    rows.push_back(ExtraParams{});
    return rows;
}

std::vector<Row> rows_of(AuthState const& a) {
    switch (a.kind) {
        case AuthKind::none: return {};
        case AuthKind::basic:
        case AuthKind::digest:
        case AuthKind::wsse: return basic_rows(false);
        case AuthKind::ntlm: return basic_rows(true);
        case AuthKind::bearer: return {FieldSpec{"Token", Tag::AuthToken, "token", true}};
        case AuthKind::api_key:
            return {FieldSpec{"Key", Tag::AuthApiKeyName, "X-Api-Key", false},
                    FieldSpec{"Value", Tag::AuthApiKeyValue, "value", true}};
        case AuthKind::aws_sig_v4:
            return {FieldSpec{"Profile", Tag::AuthAwsProfileName, "blank to use the keys below", false},
                    FieldSpec{"Access Key", Tag::AuthAwsAccessKey, "AKIAIOSFODNN7EXAMPLE", false},
                    FieldSpec{"Secret Key", Tag::AuthAwsSecretKey, "secret key", true},
                    FieldSpec{"Session Token", Tag::AuthAwsSessionToken,
                              "blank unless the credential is temporary", true},
                    Pair{{"Region", Tag::AuthAwsRegion, "us-east-1", false},
                         {"Service", Tag::AuthAwsService, "execute-api", false}}};
        case AuthKind::akamai_edgegrid:
            return {
                Pair{{"Access Token", Tag::AuthEdgeGridAccessToken, "akab-access-token-...", false},
                     {"Client Token", Tag::AuthEdgeGridClientToken, "akab-client-token-...", false}},
                FieldSpec{"Client Secret", Tag::AuthEdgeGridClientSecret, "client secret", true},
                FieldSpec{"Base URL", Tag::AuthEdgeGridBaseUrl, "blank to sign the request's own host",
                          false},
                Pair{{"Headers", Tag::AuthEdgeGridHeadersToSign, "headers to sign, comma separated", false},
                     {"Max Body", Tag::AuthEdgeGridMaxBodySize, "131072", false}},
                Pair{{"Nonce", Tag::AuthEdgeGridNonce, "generated per send when blank", false},
                     {"Timestamp", Tag::AuthEdgeGridTimestamp, "generated per send when blank", false}}};
        case AuthKind::oauth1: return oauth1_rows(a);
        case AuthKind::oauth2: return oauth2_rows(a);
    }
    return {};
}

Div render_field_pair(Div a, Div b) {
    auto cell = [](Div d) {
        return platform::ui::div().flex_1().min_w(300).flex_row().child(std::move(d).flex_grow());
    };
    return fixed(platform::ui::div())
        .flex_row()
        .flex_wrap()
        .gap_x(20)
        .gap_y(12)
        .child(cell(std::move(a)))
        .child(cell(std::move(b)));
}

}  // namespace

OptionChange choose(app::AuthChoice choice) {
    return [choice](VelmorApp& a, std::size_t i) { app::choose_auth_option(a, choice, i); };
}

std::vector<std::string> auth_row_labels(AuthState const& auth) {
    std::vector<std::string> out;
    for (auto const& row : rows_of(auth)) {
        if (auto const* f = std::get_if<FieldSpec>(&row)) out.push_back(f->label);
        if (auto const* p = std::get_if<Pair>(&row)) out.push_back(p->first.label + " | " + p->second.label);
        if (auto const* o = std::get_if<OptionRow>(&row)) out.push_back(o->label);
        if (std::holds_alternative<TokenBox>(row)) out.push_back("Token");
        if (std::holds_alternative<ExtraParams>(row)) out.push_back("Extra params");
    }
    return out;
}

Div render_field_label(std::string label, app::theme::Theme const& palette) {
    return fixed(platform::ui::div())
        .w(76)
        .text_size(12)
        .text_color(from_rgba(palette.text_placeholder))
        .child(platform::ui::text(std::move(label)));
}

Div render_option_group(std::string id, std::vector<OptionChoice> options, app::theme::Theme const& palette,
                        ViewCx const& cx, OptionChange change) {
    auto group = render_choice_group_box(palette);
    for (std::size_t i = 0; i < options.size(); ++i)
        group.child(render_choice_option(id, 0, i, std::move(options[i].label), options[i].chosen,
                                         choice_option_press(cx.app, i, change), palette));
    return group;
}

Div render_option_row(std::string id, std::string label, std::vector<OptionChoice> options,
                      app::theme::Theme const& palette, ViewCx const& cx, OptionChange change) {
    return fixed(platform::ui::div())
        .flex_row()
        .items_center()
        .gap(6)
        .child(fixed(platform::ui::div())
                   .text_size(12)
                   .text_color(from_rgba(palette.text_placeholder))
                   .child(platform::ui::text(std::move(label))))
        .child(render_option_group(std::move(id), std::move(options), palette, cx, std::move(change)));
}

std::int64_t reveal_number(InputField field) {
    switch (field.tag()) {
        case Tag::AuthPassword: return 0;
        case Tag::AuthToken: return 1;
        case Tag::AuthApiKeyValue: return 2;
        case Tag::AuthOAuthClientSecret: return 3;
        case Tag::AuthOAuthAccessToken: return 4;
        case Tag::AuthAwsSecretKey: return 6;
        case Tag::AuthAwsSessionToken: return 7;
        case Tag::AuthOAuth1ConsumerSecret: return 8;
        case Tag::AuthOAuth1TokenSecret: return 9;
        case Tag::AuthOAuth1PrivateKey: return 10;
        case Tag::AuthEdgeGridClientSecret: return 11;
        default: return 5;
    }
}

Div render_reveal_toggle(InputField field, bool revealed, app::theme::Theme const& palette,
                         ViewCx const& cx) {
    auto hover = from_rgba(palette.element_hover);
    return fixed(platform::ui::div())
        .id({"auth-reveal", reveal_number(field)})
        .size(32)
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(6)
        .cursor_pointer()
        .hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); })
        .child(platform::ui::svg()
                   .path(revealed ? "icons/eye-off.svg" : "icons/eye.svg")
                   .size(13)
                   .color(from_rgba(revealed ? palette.accent : palette.text_placeholder)))
        .on_mouse_down(MouseButton::Left, [app = cx.app, field](MouseDownEvent const&, Window&, App& ui) {
            (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                a.toggle_secret_reveal(field);
                c.notify();
            });
        });
}

Div render_auth_field(FieldSpec const& spec, VelmorApp const& app, app::theme::Theme const& palette,
                      ViewCx const& cx) {
    bool const revealed = spec.secret && app.is_revealed(spec.field);
    auto const* text = app.field_text(spec.field);
    auto box =
        platform::ui::div().relative_position().flex_row().items_center().gap(6).flex_grow().min_w_0().max_w(
            520);
    box.child(fields::render_template_field(app, spec.field, text ? *text : std::string(), spec.placeholder,
                                            fields::FieldLayout::Standalone, spec.secret && !revealed,
                                            palette, cx)
                  .flex_grow()
                  .h(32)
                  .font_family(std::string(fields::kCodeFont))
                  .text_size(12.5f));
    if (spec.secret) box.child(render_reveal_toggle(spec.field, revealed, palette, cx));
    if (auto popup = app.services->completion_popup(app, spec.field, palette, cx.app, cx.window, cx.ui))
        box.child(std::move(popup));
    return fixed(platform::ui::div())
        .flex_row()
        .items_center()
        .gap(12)
        .child(render_field_label(spec.label, palette))
        .child(std::move(box));
}

void render_auth_fields(VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx,
                        Div& panel) {
    auto const& auth = app.active_tab().request.auth;
    auto rows = rows_of(auth);
    if (rows.empty()) return;
    std::vector<platform::ui::AnyElement> built;
    for (auto& row : rows) {
        if (auto* f = std::get_if<FieldSpec>(&row))
            built.push_back(render_auth_field(*f, app, palette, cx).into_any());
        if (auto* p = std::get_if<Pair>(&row))
            built.push_back(render_field_pair(render_auth_field(p->first, app, palette, cx),
                                              render_auth_field(p->second, app, palette, cx))
                                .into_any());
        if (auto* o = std::get_if<OptionRow>(&row))
            built.push_back(
                fixed(platform::ui::div())
                    .flex_row()
                    .items_center()
                    .gap(12)
                    .child(render_field_label(o->label, palette))
                    .child(render_option_group(o->id, std::move(o->options), palette, cx, o->change))
                    .into_any());
        if (std::holds_alternative<TokenBox>(row))
            built.push_back(render_oauth2_token(app, auth.oauth2, palette, cx));
        if (std::holds_alternative<ExtraParams>(row))
            built.push_back(render_oauth2_extra_params(app, palette, cx));
    }
    auto k = auth.kind;
    if (k == AuthKind::oauth2 || k == AuthKind::oauth1 || k == AuthKind::aws_sig_v4 ||
        k == AuthKind::akamai_edgegrid)
        panel.child(fixed(platform::ui::div()).flex_col().gap(12).children(std::move(built)));
    else
        panel.children(std::move(built));
}

}  // namespace ui::auth
