// A loopback OAuth 2.0 provider that takes each refresh token once, as many
// do, signs in through a browser that comes back at once, and an API that
// answers only its current access token; and collection folders whose
// requests reach the API with the provider's auth of their own or inherited
// from their folder or collection.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/oauth2/browser_launcher.h"
#include "app/storage/load_support.h"
#include "domain/collection/model.h"
#include "platform/net/tcp_listener.h"

namespace oauth2_refresh_peer {

namespace fs = std::filesystem;
using app::storage::load_testing::put_file;

// A loopback provider's server: /open answers anyone; the provider adds its
// /token and /api, then starts it, and stops it before its own fields go.
class ProviderServer {
public:
    ProviderServer(ProviderServer const&) = delete;
    ~ProviderServer() { stop(); }
    std::string url(std::string const& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    int requests() {
        std::lock_guard lock(provider_mutex);
        return token_requests;
    }

protected:
    ProviderServer() {
        http.Get("/open", [](httplib::Request const&, httplib::Response& res) {
            res.set_content("{}", "application/json");
        });
        // The client keeps connections open; one request each lets the
        // server stop without waiting out their keep-alive.
        http.set_keep_alive_max_count(1);
    }
    void start() {
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        http.stop();
        if (thread.joinable()) thread.join();
    }

    httplib::Server http;
    int port = 0;
    std::thread thread;
    std::mutex provider_mutex;  // guards the provider's fields
    int token_requests = 0;
};

// The value of a form field in a body or query text, as sent (no decoding).
inline std::string form_value(std::string const& text, std::string const& name) {
    auto at = ("&" + text).find("&" + name + "=");
    if (at == std::string::npos) return {};
    auto value = text.substr(at + name.size() + 1);
    return value.substr(0, value.find('&'));
}

// A free loopback port for the sign-in's callback.
inline int free_callback_port() {
    auto socket = platform::net::listen_tcp("127.0.0.1", 0, 1);
    return socket ? platform::net::local_port(*socket).value_or(0) : 0;
}

// /token hands out A<n>, R<n> (scope "read", living `lifetime` seconds) for
// the current refresh token only, and spends it, or for the code /authorize
// handed out last; /api answers 200 to the current access token alone, /open
// to anyone. A provider made with its first access token run out answers
// 401 to A0 from the start.
class OneUseRefreshProvider : public ProviderServer {
public:
    explicit OneUseRefreshProvider(bool first_access_run_out = false) {
        if (first_access_run_out) access.clear();
        // A sign-in: the browser comes back at once with a code.
        http.Get("/authorize", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(provider_mutex);
            ++sign_ins;
            code = "C" + std::to_string(sign_ins);
            res.status = 302;
            res.set_header("Location", req.get_param_value("redirect_uri") + "?code=" + code +
                                           "&state=" + req.get_param_value("state"));
        });
        http.Post("/token", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(provider_mutex);
            ++token_requests;
            auto const grant = form_value(req.body, "grant_type");
            bool good = false;
            if (grant == "refresh_token") good = form_value(req.body, "refresh_token") == refresh;
            if (grant == "authorization_code") good = !code.empty() && form_value(req.body, "code") == code;
            if (grant == "client_credentials") good = form_value(req.body, "client_id") == "velmor-app";
            if (!good) {
                res.status = 400;
                res.set_content(R"({"error": "invalid_grant"})", "application/json");
                return;
            }
            code.clear();
            ++issued;
            access = "A" + std::to_string(issued);
            refresh = "R" + std::to_string(issued);
            res.set_content(R"({"access_token": ")" + access +
                                R"(", "token_type": "Bearer", "refresh_token": ")" + refresh +
                                R"(", "scope": "read", "expires_in": )" + std::to_string(lifetime) + "}",
                            "application/json");
        });
        http.Get("/api", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(provider_mutex);
            api_authorizations_seen.push_back(req.get_header_value("Authorization"));
            res.status = api_authorizations_seen.back() == "Bearer " + access ? 200 : 401;
            res.set_content("{}", "application/json");
        });
        start();
    }
    ~OneUseRefreshProvider() { stop(); }
    int sign_ins_seen() {
        std::lock_guard lock(provider_mutex);
        return sign_ins;
    }
    void set_lifetime(int seconds) {
        std::lock_guard lock(provider_mutex);
        lifetime = seconds;
    }
    // The Authorization header of each request to /api, in order.
    std::vector<std::string> api_authorizations() {
        std::lock_guard lock(provider_mutex);
        return api_authorizations_seen;
    }
    int const callback_port = free_callback_port();

private:
    int issued = 0;
    int sign_ins = 0;
    int lifetime = 3600;
    std::string code;
    std::vector<std::string> api_authorizations_seen;
    std::string access = "A0";
    std::string refresh = "R0";
};

// Plays the user's browser for a sign-in: asks the provider's authorization
// address and follows its redirect to the loopback callback, on a thread of
// its own as a browser runs beside the program.
class SigningInBrowser final : public app::oauth2::BrowserLauncher {
public:
    ~SigningInBrowser() override {
        std::lock_guard lock(browser_mutex);
        for (auto& t : threads) t.join();
    }
    platform::Result<void> open(std::string_view url) override {
        std::lock_guard lock(browser_mutex);
        ++opened;
        threads.emplace_back([address = std::string(url)] {
            auto const path_at = address.find('/', address.find("//") + 2);
            httplib::Client provider(address.substr(0, path_at));
            auto const answer = provider.Get(address.substr(path_at));
            if (!answer || answer->status != 302) return;
            auto const back = answer->get_header_value("Location");
            auto const back_at = back.find('/', back.find("//") + 2);
            httplib::Client callback(back.substr(0, back_at));
            (void)callback.Get(back.substr(back_at));
        });
        return {};
    }
    // How often the program opened it.
    std::atomic<int> opened{0};

private:
    std::mutex browser_mutex;  // guards threads
    std::vector<std::thread> threads;
};

enum class AuthLives { request, folder, collection };

// The auth block at the given indent: by default authorization code, so
// only a sign-in or a refresh can renew the token.
inline std::string auth_block(OneUseRefreshProvider const& provider, std::string const& indent,
                              std::string const& flow = "authorization_code") {
    std::string out;
    for (auto const& line :
         {std::string("type: oauth2"), "flow: " + flow, std::string("clientId: velmor-app"),
          std::string("settings:"), std::string("  autoRefreshToken: true")})
        out += indent + line + "\n";
    out += indent + "authorizationUrl: " + provider.url("/authorize") + "\n";
    out += indent + "callbackUrl: http://127.0.0.1:" + std::to_string(provider.callback_port) + "/callback\n";
    return out + indent + "accessTokenUrl: " + provider.url("/token") + "\n";
}

// The auth block of a grant that fetches without a browser, refreshing at a
// URL of its own.
inline std::string fetching_auth_block(OneUseRefreshProvider const& provider, std::string const& refresh_url,
                                       std::string const& indent) {
    std::string out;
    for (auto const& line : {std::string("type: oauth2"), std::string("flow: client_credentials"),
                             std::string("clientId: velmor-app"), std::string("settings:"),
                             std::string("  autoFetchToken: true"), std::string("  autoRefreshToken: true"),
                             "accessTokenUrl: " + provider.url("/token"), "refreshTokenUrl: " + refresh_url})
        out += indent + line + "\n";
    return out;
}

inline void put_api_request(fs::path const& file, std::string const& name, int seq, std::string const& url,
                            std::string const& auth) {
    put_file(file, "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
                       "\nhttp:\n  method: GET\n  url: " + url + "\n  auth:" + auth);
}

// The collection folder "Secured" with one request of its own auth, or two
// that inherit it, signing in with the flow; the caller links it into a
// profile.
inline fs::path put_secured(fs::path const& root, OneUseRefreshProvider const& provider, AuthLives lives,
                            std::string const& flow = "authorization_code") {
    auto const folder = root / "user" / "secured";
    std::string const inherit = " inherit\n";
    std::string root_doc = "info:\n  name: Secured\n";
    if (lives == AuthLives::collection)
        root_doc += "request:\n  auth:\n" + auth_block(provider, "    ", flow);
    put_file(folder / "opencollection.yml", root_doc);
    auto const url = provider.url("/api");
    switch (lives) {
        case AuthLives::request:
            put_api_request(folder / "me.yml", "Me", 1, url, "\n" + auth_block(provider, "    ", flow));
            break;
        case AuthLives::folder:
            put_file(folder / "api" / "folder.yml",
                     "info:\n  name: Api\n  type: folder\nrequest:\n  auth:\n" +
                         auth_block(provider, "    ", flow));
            put_api_request(folder / "api" / "one.yml", "One", 1, url, inherit);
            put_api_request(folder / "api" / "two.yml", "Two", 2, url, inherit);
            break;
        case AuthLives::collection:
            put_api_request(folder / "one.yml", "One", 1, url, inherit);
            put_api_request(folder / "two.yml", "Two", 2, url, inherit);
            break;
    }
    return folder;
}

// The collection folder "Secured" with the one request "Me" whose grant
// fetches, refreshing at the URL given; the caller links it into a profile.
inline fs::path put_fetching_secured(fs::path const& root, OneUseRefreshProvider const& provider,
                                     std::string const& refresh_url) {
    auto const folder = root / "user" / "secured";
    put_file(folder / "opencollection.yml", "info:\n  name: Secured\n");
    put_api_request(folder / "me.yml", "Me", 1, provider.url("/api"),
                    "\n" + fetching_auth_block(provider, refresh_url, "    "));
    return folder;
}

// A request "Caller" of the folder without auth whose tests run the lines
// of Bruno script given.
inline void put_caller(fs::path const& folder, OneUseRefreshProvider const& provider, int seq,
                       std::vector<std::string> const& lines) {
    std::string code;
    for (auto const& line : lines) code += "        " + line + "\n";
    put_file(folder / "caller.yml", "info:\n  name: Caller\n  type: http\n  seq: " + std::to_string(seq) +
                                        "\nhttp:\n  method: GET\n  url: " + provider.url("/open") +
                                        "\nruntime:\n  scripts:\n    - type: tests\n      syntax: bruno\n"
                                        "      code: |\n" +
                                        code);
}

// A Caller whose tests run "Me" and check that it was answered 200.
inline void put_caller_of_me(fs::path const& folder, OneUseRefreshProvider const& provider, int seq) {
    put_caller(folder, provider, seq,
               {"const me = await bru.runRequest(\"Me\");", "test(\"Me answers\", function () {",
                "  expect(me.status).to.equal(200);", "});"});
}

// Every request of the items holds the token, as if each had obtained it.
inline void give_every_request(std::vector<domain::collection::CollectionItem>& items,
                               domain::auth::OAuth2Token const& token) {
    for (auto& item : items) {
        if (auto* folder = item.folder()) {
            give_every_request(folder->children, token);
        } else {
            item.request()->request.auth.oauth2->token = token;
            item.request()->refresh_derived();
        }
    }
}

}  // namespace oauth2_refresh_peer
