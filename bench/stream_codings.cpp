// Peak resident memory of a streamed send whose body decodes to 1 GiB, under
// each content coding (gzip, deflate, brotli, and plain with its length and
// chunked), through `send_active_request` with streaming on in a headless app
// on real threads, until the send is recorded. Each coding runs in a child
// process of its own, so the peaks are its own; the server runs in another,
// so its copies are not counted. Target: near 1x the decoded body.
#include <brotli/encode.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "../tests/app/transport/execute_peer.h"
#include "app/velmor_app.h"
#include "headless_app.h"
#include "platform/ui/app.h"
#include "server_child.h"

namespace {

using platform::ui::Context;

// Sizes here are binary: kDecodedBytes is 1024 * 1,048,576 = 1,073,741,824 bytes. Since it is a
// whole number of MiB, the loops that feed or send one block at a time land on it exactly.
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kDecodedBytes = 1024 * kMiB;

// 1 MiB of text: lines of 1 KiB, so the viewer's row index stays small.
std::string block() {
    std::string out;
    for (int line = 0; out.size() < kMiB; ++line) {
        std::string text = fmt::format("line {:06} ", line);
        text.resize(1023, 'x');
        out += text;
        out += '\n';
    }
    out.resize(kMiB);
    return out;
}

// The body coded as the coding names it, fed 1 MiB at a time.
std::string coded(std::string_view coding) {
    auto const piece = block();
    std::string out;
    if (coding == "br") {
        auto* s = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
        BrotliEncoderSetParameter(s, BROTLI_PARAM_QUALITY, 5);
        std::string buffer(kMiB, '\0');
        // The <= gives one turn more than there are blocks: 1024 turns feed data, and the turn
        // where fed equals kDecodedBytes feeds nothing and closes the stream.
        for (std::size_t fed = 0; fed <= kDecodedBytes; fed += kMiB) {
            bool const last = fed == kDecodedBytes;
            std::size_t in_left = last ? 0 : piece.size();
            auto const* in = reinterpret_cast<std::uint8_t const*>(piece.data());
            // One call may neither take all the input nor hand over all the output, so the output
            // window is reset to the full buffer and the call repeated. The last turn has no input
            // left to wait for, so it goes on until the encoder reports itself finished; stopping
            // earlier would cut off the end of the stream.
            do {
                std::size_t out_left = buffer.size();
                auto* next = reinterpret_cast<std::uint8_t*>(buffer.data());
                BrotliEncoderCompressStream(s, last ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS,
                                            &in_left, &in, &out_left, &next, nullptr);
                // The encoder lowers out_left by what it wrote, so the difference is the part of
                // the buffer that holds output.
                out.append(buffer.data(), buffer.size() - out_left);
            } while (in_left > 0 || BrotliEncoderHasMoreOutput(s) || (last && !BrotliEncoderIsFinished(s)));
        }
        BrotliEncoderDestroyInstance(s);
        return out;
    }
    z_stream s{};
    // The window argument also picks the wrapper: 15 + 16 writes a gzip header and trailer, while
    // plain 15 writes the zlib wrapper that HTTP means by "deflate".
    deflateInit2(&s, 6, Z_DEFLATED, coding == "gzip" ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    std::string buffer(kMiB, '\0');
    for (std::size_t fed = 0; fed <= kDecodedBytes; fed += kMiB) {
        bool const last = fed == kDecodedBytes;
        // zlib declares next_in without const but only reads through it, so the same piece can be
        // fed again on every turn.
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        s.avail_in = last ? 0 : static_cast<uInt>(piece.size());
        int result = Z_OK;
        // With Z_NO_FLUSH, zlib may hold output back, so a data turn ends once its input is taken
        // and the rest comes out in later calls. Z_FINISH has to be repeated until Z_STREAM_END,
        // which confirms that the trailer is written.
        do {
            s.next_out = reinterpret_cast<Bytef*>(buffer.data());
            s.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer.data(), buffer.size() - s.avail_out);
        } while (s.avail_in > 0 || (last && result != Z_STREAM_END));
    }
    deflateEnd(&s);
    return out;
}

struct Coding {
    char const* name;
    char const* path;
};
// The paths must agree with those the server tests for. "/plain" has no test of its own: it is
// what remains when no other path matches.
Coding const kCodings[] = {{"gzip", "/gzip"},
                           {"deflate", "/deflate"},
                           {"brotli", "/br"},
                           {"plain, length", "/plain"},
                           {"plain, chunked", "/chunked"}};

// Serves every coding until the pipe closes.
pid_t start_server(int& port, int& keep_alive) {
    return fork_server(port, keep_alive, [](auto&& ready) {
        // All three coded bodies are made before the port is reported, so compression takes no
        // part in a measured send. They and the piece are declared before the peer, which refers
        // to them from its handler, and so outlive it.
        std::string const gzip = coded("gzip"), deflate = coded("deflate"), brotli = coded("br");
        std::string const piece = block();
        using Peer = app::transport::testing::ScriptedPeer;
        Peer peer([&](Peer::Connection const& c) {
            // The spaces on both sides match the whole target of a request line such as "GET /br
            // HTTP/1.1", so a longer path starting with "/br" would not match.
            auto path_is = [&](std::string_view p) {
                return c.head.find(fmt::format(" {} ", p)) != std::string::npos;
            };
            // A null body stands for the two plain forms, which are sent piece by piece and not
            // kept whole.
            std::string const* body = path_is("/gzip")      ? &gzip
                                      : path_is("/deflate") ? &deflate
                                      : path_is("/br")      ? &brotli
                                                            : nullptr;
            if (body) {
                // Content-Length below counts the coded bytes on the wire, not the decoded size.
                char const* coding = body == &gzip ? "gzip" : body == &deflate ? "deflate" : "br";
                (void)(c.send(fmt::format(
                           "HTTP/1.1 200 OK\r\nContent-Encoding: {}\r\nContent-Length: {}\r\n\r\n", coding,
                           body->size())) &&
                       c.send(*body));
                return;
            }
            bool const chunked = path_is("/chunked");
            if (!c.send(chunked
                            ? std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")
                            : fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n", kDecodedBytes)))
                return;
            // A chunk is its size in hex, the data and a line end; for 1,048,576 bytes the size
            // line reads "100000". It is framed once and sent 1024 times.
            std::string const chunk = fmt::format("{:x}\r\n", piece.size()) + piece + "\r\n";
            // Counts body bytes without the chunk framing, so the plain form sends exactly the
            // Content-Length it announced.
            for (std::size_t sent = 0; sent < kDecodedBytes; sent += piece.size())
                if (!c.send(chunked ? std::string_view(chunk) : std::string_view(piece))) return;
            // The zero-sized chunk marks the end of a chunked body; without it the client would go
            // on waiting for more.
            if (chunked) (void)c.send("0\r\n\r\n");
        });
        auto const url = peer.url("");
        // The port is the number after the last colon of the peer's URL.
        int const mine = std::atoi(url.c_str() + url.rfind(':') + 1);
        fmt::print("  coded sizes: gzip {:.2f} MB, deflate {:.2f} MB, brotli {:.2f} MB\n", gzip.size() / 1e6,
                   deflate.size() / 1e6, brotli.size() / 1e6);
        std::fflush(stdout);
        ready(mine);
    });
}

// One streamed send in this (child) process; prints its figures.
void measure(std::string const& url, char const* name) {
    // The environment takes a raw pointer to this writer, so it is declared ahead of the app and
    // outlives it.
    auto writer = idle_writer();
    auto dispatcher = std::make_shared<platform::ui::ThreadDispatcher>(4);
    platform::ui::App ui(headless_services(dispatcher));
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-bench-codings";
    env.writer = writer.get();
    env.watch_files = false;
    auto entity =
        ui.create<app::VelmorApp>([&](Context<app::VelmorApp>&) { return app::VelmorApp(std::move(env)); });
    // Read once the app exists, so its start-up memory belongs to the baseline and not to the cost
    // of the send.
    double const before = status_mb("VmRSS");
    auto const start = std::chrono::steady_clock::now();
    entity.update(ui, [&](app::VelmorApp& v, Context<app::VelmorApp>& cx) {
        v.settings.stream_responses = true;
        v.open_request_tab();
        v.active_tab_mut().request.url = url;
        v.send_active_request(cx, false);
    });
    // The send goes on after the update returns, so the dispatcher is run until the tab stops
    // sending. After 600 seconds it gives up and the line says "NOT recorded".
    bool const finished = dispatcher->run_until([&] { return !entity.read(ui).active_tab_sending(); },
                                                std::chrono::seconds(600));
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // VmHWM is the kernel's high-water mark for the process and does not drop when memory is
    // freed, so a second coding measured here would inherit the first one's peak.
    double const peak = status_mb("VmHWM");
    std::size_t got = 0;
    std::optional<std::string> error;
    {
        auto const& v = entity.read(ui);
        if (v.tabs.tabs[0].response) got = v.tabs.tabs[0].response->body.size();
    }
    // The ratio takes a MB as 10^6 bytes: 2147 MB over the baseline gives 2147e6 / 1,073,741,824,
    // or about 2.00x.
    fmt::print(
        "  {:15}: {} in {:.1f} s, {} MB shown; resident {:.0f} MB before, peak {:.0f} MB: "
        "{:.0f} MB over ({:.2f}x the decoded body)\n",
        name, finished ? "recorded" : "NOT recorded", seconds, got / 1'000'000, before, peak, peak - before,
        (peak - before) * 1e6 / static_cast<double>(kDecodedBytes));
    std::fflush(stdout);
    ui.foreground().shutdown();
}

}  // namespace

int main() {
    fmt::print("stream_codings: streamed sends whose body decodes to {} MiB\n", kDecodedBytes / kMiB);
    // Flushed before the first fork, since a child inherits unwritten output in its copy of the
    // buffer and could print it a second time.
    std::fflush(stdout);
    // A port still at 0 after the call means the server never reported one. The server lives as
    // long as keep_alive stays open, so it is closed before the final wait, which would otherwise
    // not return.
    int port = 0, keep_alive = -1;
    pid_t const server = start_server(port, keep_alive);
    if (server < 0 || port == 0) {
        fmt::print("stream_codings: the server did not start\n");
        return 1;
    }
    for (auto const& c : kCodings) {
        pid_t const child = ::fork();
        if (child == 0) {
            // The child leaves through _exit, which skips the exit handlers and static destructors
            // inherited from the parent. It also skips flushing stdio, hence the explicit flush.
            measure(fmt::format("http://127.0.0.1:{}{}", port, c.path), c.name);
            std::fflush(stdout);
            ::_exit(0);
        }
        ::waitpid(child, nullptr, 0);
    }
    fmt::print("  target: near 1x under every coding\n");
    ::close(keep_alive);
    ::waitpid(server, nullptr, 0);
    return 0;
}
