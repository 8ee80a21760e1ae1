// A loopback peer that takes any method (PURGE, FOO) and answers from the
// request as it came off the wire. Routes: /redirect a 302 to /json; /json
// {"num":42}; /setcookie the cookies a=1 and b=2; /utf16nobom the text
// "the text hé" in UTF-16LE without a byte-order mark, labelled
// "charset=utf-16"; anything else echoes method, target ("url"), headers
// (lower-case names, repeated ones joined with ", ") and body as JSON. A HEAD
// gets the head alone. The same routes answered newman's and the Bruno
// CLI's runs of the fixtures these tests compare with.
#pragma once

#include <string>

#include "platform/http/loopback_server.h"
#include "platform/json/value.h"
#include "platform/json/writer.h"

namespace app::runner::wire_testing {

namespace http_testing = platform::http::testing;

class WirePeer {
public:
    WirePeer() : server_([](http_testing::WireRequest const& r) { return answer(r); }) {}

    std::string origin() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    std::string host_port() const { return "127.0.0.1:" + std::to_string(server_.port()); }

private:
    static std::string answer(http_testing::WireRequest const& r) {
        namespace json = platform::json;
        auto const path = r.target.substr(0, r.target.find('?'));
        std::string out;
        std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"}};
        std::string body;
        int status = 200;
        if (path == "/redirect") {
            status = 302;
            headers = {{"Location", "/json"}};
        } else if (path == "/json") {
            body = R"({"num":42})";
        } else if (path == "/setcookie") {
            headers.insert(headers.begin(), {{"Set-Cookie", "a=1; Path=/"}, {"Set-Cookie", "b=2; Path=/"}});
            body = "{}";
        } else if (path == "/utf16nobom") {
            headers = {{"Content-Type", "text/plain; charset=utf-16"}};
            for (char16_t c : std::u16string(u"the text h\u00e9")) {
                body += static_cast<char>(c & 0xFF);
                body += static_cast<char>(c >> 8);
            }
        } else {
            json::Object seen;
            for (auto const& [name, value] : r.headers) {
                std::string lower = name;
                for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (auto* earlier = seen.find(lower))
                    *earlier = json::Value(earlier->as_string() + ", " + value);
                else
                    seen.set(lower, json::Value(value));
            }
            json::Object echo;
            echo.set("method", json::Value(r.method));
            echo.set("url", json::Value(r.target));
            echo.set("headers", json::Value(std::move(seen)));
            echo.set("body", json::Value(r.body));
            body = json::write_compact(json::Value(std::move(echo)));
        }
        out = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
        for (auto const& [n, v] : headers) out += n + ": " + v + "\r\n";
        out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
        if (r.method != "HEAD") out += body;
        return out;
    }

    http_testing::LoopbackServer server_;
};

}  // namespace app::runner::wire_testing
