// A loopback OAuth 2.0 provider that takes each refresh token once, as many
// do, and an API that answers only its current access token; and collection
// folders whose requests reach the API with the provider's auth of their own
// or inherited from their folder or collection.
#pragma once

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "app/storage/load_support.h"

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

// /token hands out A<n>, R<n> for the current refresh token only, and spends
// it; /api answers 200 to the current access token alone, /open to anyone.
// A provider made
// with its first access token run out answers 401 to A0 from the start.
class OneUseRefreshProvider : public ProviderServer {
public:
    explicit OneUseRefreshProvider(bool first_access_run_out = false) {
        if (first_access_run_out) access.clear();
        http.Post("/token", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(provider_mutex);
            ++token_requests;
            auto const at = req.body.find("refresh_token=");
            auto presented = at == std::string::npos ? std::string() : req.body.substr(at + 14);
            presented = presented.substr(0, presented.find('&'));
            if (req.body.find("grant_type=refresh_token") == std::string::npos || presented != refresh) {
                res.status = 400;
                res.set_content(R"({"error": "invalid_grant"})", "application/json");
                return;
            }
            ++issued;
            access = "A" + std::to_string(issued);
            refresh = "R" + std::to_string(issued);
            res.set_content(R"({"access_token": ")" + access +
                                R"(", "token_type": "Bearer", "refresh_token": ")" + refresh +
                                R"(", "expires_in": 3600})",
                            "application/json");
        });
        http.Get("/api", [this](httplib::Request const& req, httplib::Response& res) {
            std::lock_guard lock(provider_mutex);
            res.status = req.get_header_value("Authorization") == "Bearer " + access ? 200 : 401;
            res.set_content("{}", "application/json");
        });
        start();
    }
    ~OneUseRefreshProvider() { stop(); }

private:
    int issued = 0;
    std::string access = "A0";
    std::string refresh = "R0";
};

enum class AuthLives { request, folder, collection };

// The auth block at the given indent: authorization code, so only a refresh
// can renew the token.
inline std::string auth_block(OneUseRefreshProvider const& provider, std::string const& indent) {
    std::string out;
    for (auto const* line : {"type: oauth2", "flow: authorization_code", "clientId: velmor-app",
                             "settings:", "  autoRefreshToken: true"})
        out += indent + line + "\n";
    return out + indent + "accessTokenUrl: " + provider.url("/token") + "\n";
}

inline void put_api_request(fs::path const& file, std::string const& name, int seq, std::string const& url,
                            std::string const& auth) {
    put_file(file, "info:\n  name: " + name + "\n  type: http\n  seq: " + std::to_string(seq) +
                       "\nhttp:\n  method: GET\n  url: " + url + "\n  auth:" + auth);
}

// The collection folder "Secured" with one request of its own auth, or two
// that inherit it; the caller links it into a profile.
inline fs::path put_secured(fs::path const& root, OneUseRefreshProvider const& provider, AuthLives lives) {
    auto const folder = root / "user" / "secured";
    std::string const inherit = " inherit\n";
    std::string root_doc = "info:\n  name: Secured\n";
    if (lives == AuthLives::collection) root_doc += "request:\n  auth:\n" + auth_block(provider, "    ");
    put_file(folder / "opencollection.yml", root_doc);
    auto const url = provider.url("/api");
    switch (lives) {
        case AuthLives::request:
            put_api_request(folder / "me.yml", "Me", 1, url, "\n" + auth_block(provider, "    "));
            break;
        case AuthLives::folder:
            put_file(
                folder / "api" / "folder.yml",
                "info:\n  name: Api\n  type: folder\nrequest:\n  auth:\n" + auth_block(provider, "    "));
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

// A request of the folder without auth whose tests run "Me" and check that
// it was answered 200.
inline void put_caller_of_me(fs::path const& folder, OneUseRefreshProvider const& provider, int seq) {
    put_file(folder / "caller.yml",
             "info:\n  name: Caller\n  type: http\n  seq: " + std::to_string(seq) +
                 "\nhttp:\n  method: GET\n  url: " + provider.url("/open") +
                 "\nruntime:\n  scripts:\n    - type: tests\n      syntax: bruno\n      code: |\n"
                 "        const me = await bru.runRequest(\"Me\");\n"
                 "        test(\"Me answers\", function () {\n"
                 "          expect(me.status).to.equal(200);\n"
                 "        });\n");
}

}  // namespace oauth2_refresh_peer
