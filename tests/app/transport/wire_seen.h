// What a request looked like on the wire, as two clients sending the same
// request must agree on it: the real curl program and the request's own
// send, compared by the curl paste and curl command tests against one
// loopback server.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/encoding/base64.h"
#include "platform/http/loopback_server.h"

namespace app::transport::wire {

using platform::http::testing::LoopbackServer;
using platform::http::testing::WireRequest;

inline std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What both must agree on. The parts each client adds of its own (its name
// in User-Agent, connection handling, the length it counts) say nothing of
// the command, so they are left out.
struct Seen {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // lower-case names, sorted
    std::string body;

    bool operator==(Seen const&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, Seen const& seen) {
    out << seen.method << " " << seen.target << "\n";
    for (auto const& [n, v] : seen.headers) out << n << ": " << v << "\n";
    return out << "\n" << seen.body;
}

// curl 7.88 writes the escapes of a query it builds in lower case; servers
// read either case alike.
inline std::string escapes_upper_cased(std::string target) {
    for (std::size_t i = 0; i + 2 < target.size(); ++i) {
        if (target[i] != '%') continue;
        target[i + 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(target[i + 1])));
        target[i + 2] = static_cast<char>(std::toupper(static_cast<unsigned char>(target[i + 2])));
    }
    return target;
}

// The boundary of a multipart body, from its Content-Type; empty for others.
inline std::string boundary_of(WireRequest const& request) {
    auto type = request.header("Content-Type");
    auto at = type.find("boundary=");
    if (!type.starts_with("multipart/") || at == std::string::npos) return {};
    return type.substr(at + 9);
}

// A Digest answer carries the client's own nonce, so only its fixed fields
// are compared.
inline std::string digest_fields(std::string_view value) {
    std::string out = "Digest";
    for (auto const* field : {"username=", "realm=", "nonce=", "uri=", "qop="}) {
        auto at = value.find(field);
        if (at == std::string_view::npos) continue;
        auto end = value.find(',', at);
        out += " " + std::string(value.substr(at, end == std::string_view::npos ? end : end - at));
    }
    return out;
}

// An NTLM message carries the client's own challenge, time and host name:
// only its kind is compared.
inline std::string ntlm_kind(std::string_view value) {
    auto message = platform::encoding::base64_decode(value.substr(5));
    if (!message || message->size() < 12) return "NTLM (unreadable)";
    return "NTLM (type " + std::to_string(static_cast<unsigned char>((*message)[8])) + ")";
}

// A signature holds the moment of signing: the credential scope is what the
// two must agree on.
inline std::string sigv4_scope(std::string_view value) {
    auto at = value.find("Credential=");
    if (at == std::string_view::npos) return std::string(value);
    auto credential = value.substr(at + 11, value.find(',', at) - at - 11);
    auto date_start = credential.find('/');
    auto date_end = credential.find('/', date_start + 1);
    return std::string(value.substr(0, at + 11)) + std::string(credential.substr(0, date_start + 1)) +
           "(date)" + std::string(credential.substr(date_end));
}

inline Seen seen_of(WireRequest const& request) {
    // Each client draws its own multipart boundary.
    auto const boundary = boundary_of(request);
    auto const body = boundary.empty() ? request.body : replaced(request.body, boundary, "(boundary)");
    Seen seen{request.method, escapes_upper_cased(request.target), {}, body};
    for (auto const& [name, given] : request.headers) {
        auto lower = platform::ascii::lowered(name);
        auto value = boundary.empty() ? given : replaced(given, boundary, "(boundary)");
        if (lower == "authorization" && value.starts_with("Digest ")) value = digest_fields(value);
        if (lower == "authorization" && value.starts_with("NTLM ")) value = ntlm_kind(value);
        if (lower == "authorization" && value.starts_with("AWS4-")) value = sigv4_scope(value);
        if (lower == "x-amz-date") value = "(time)";
        if (lower == "host" || lower == "content-length" || lower == "connection" || lower == "expect" ||
            lower == "proxy-connection")
            continue;
        bool const own_agent =
            lower == "user-agent" && (value.starts_with("curl/") || value.starts_with("Velmor/"));
        seen.headers.emplace_back(lower, own_agent ? "(the client's own)" : value);
    }
    std::sort(seen.headers.begin(), seen.headers.end());
    return seen;
}

inline std::vector<Seen> seen_since(LoopbackServer const& server, std::size_t from) {
    auto all = server.requests();
    std::vector<Seen> out;
    for (std::size_t i = from; i < all.size(); ++i) out.push_back(seen_of(all[i]));
    return out;
}

// The shells a command is run in: a script, and a user's terminal, where
// history expansion reads "!" (bash, and zsh when the machine has it).
enum class Shell { bash_script, bash_interactive, zsh_interactive };

inline bool has_zsh() { return std::system("zsh -fc true >/dev/null 2>&1") == 0; }

// The curl program run on a command line ("curl ..."), by the shell as a
// user runs it, in `dir`; what it sent to the server.
inline std::vector<Seen> run_curl(LoopbackServer const& server, std::filesystem::path const& dir,
                                  std::string const& text, Shell shell = Shell::bash_script) {
    auto before = server.requests().size();
    auto script = dir / "command.sh";
    {
        std::ofstream out(script);
        // A terminal's bash expands history in every line it reads.
        if (shell == Shell::bash_interactive) out << "set -o history -o histexpand\n";
        // -q first: a .curlrc of the machine must not change what curl sends.
        out << "cd '" << dir.string() << "' && curl -q" << text.substr(4) << " -s -o /dev/null -m 20\n";
    }
    // zsh expands history only where it reads a terminal's lines: its
    // interactive mode, reading them from standard input.
    std::string const run = shell == Shell::zsh_interactive
                                ? "zsh -f -i < '" + script.string() + "' >/dev/null 2>&1"
                                : "bash --norc --noprofile " + script.string();
    // curl's exit status says how the answer pleased it (a resume the
    // server ignored is one); only what it sent matters here.
    [[maybe_unused]] int const status = std::system(run.c_str());
    return seen_since(server, before);
}

}  // namespace app::transport::wire
