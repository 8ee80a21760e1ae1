// The per-request settings of the Settings tab: the URL encoding, TLS
// verification and redirect switches, each saved at once, and the reset to
// a new request's settings with the switches animated to their new places.
#include "app/velmor_app.h"

namespace app {

namespace {

// One switch: which flag of the settings it turns, and the status texts for the state it turns to.
// The pointer to member is what lets one `flip` serve the URL, TLS and redirect switches alike.
struct SettingsToggle {
    bool domain::request::RequestSettings::*flag;
    std::string_view off;
    std::string_view on;
};

constexpr SettingsToggle kEncodeUrl{
    &domain::request::RequestSettings::encode_url,
    "URL encoding off \xE2\x80\x94 query and path values are sent literally",
    "URL encoding on \xE2\x80\x94 query and path values are percent-encoded on send"};
constexpr SettingsToggle kVerifySsl{&domain::request::RequestSettings::verify_ssl,
                                    "TLS certificate checks off for this request",
                                    "TLS certificates verified"};
constexpr SettingsToggle kFollowRedirects{&domain::request::RequestSettings::follow_redirects,
                                          "Redirects: returned as-is", "Redirects: followed"};

// Reads the flag through the pointer and writes its opposite, then picks the text by the new
// value: a flag that was true ends false and shows `off`. The save comes last so that it takes in
// the new flag.
void flip(VelmorApp& app, SettingsToggle const& t) {
    auto& settings = app.active_tab_mut().request.settings;
    bool const on = !(settings.*t.flag);
    settings.*t.flag = on;
    app.set_tab_status(std::string(on ? t.on : t.off));
    app.code_copied = false;
    app.save();
}

}  // namespace

void VelmorApp::toggle_encode_url() { flip(*this, kEncodeUrl); }
void VelmorApp::toggle_verify_ssl() { flip(*this, kVerifySsl); }
void VelmorApp::toggle_follow_redirects() { flip(*this, kFollowRedirects); }

void VelmorApp::reset_request_settings(platform::ui::Duration now) {
    auto& settings = active_tab_mut().request.settings;
    settings = domain::request::RequestSettings{};
    // The targets are read from `settings` after the defaults were assigned, so the assignment
    // above has to stay first; otherwise the switches would move to the old values.
    start_named_animation(tab_animation_key("request-follow-redirects"), settings.follow_redirects, now);
    start_named_animation(tab_animation_key("request-verify-ssl"), settings.verify_ssl, now);
    start_named_animation(tab_animation_key("request-encode-url"), settings.encode_url, now);
    set_tab_status("Request settings reset");
    code_copied = false;
    save();
}

}  // namespace app
