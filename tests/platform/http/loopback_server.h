// Loopback peers for the HTTP client tests and benchmark: a small HTTP/1.1
// server on 127.0.0.1 with an ephemeral port (keep-alive, optional TLS on
// OpenSSL) whose handlers see each request as it came off the wire and answer
// with raw response bytes, and a throwaway self-signed certificate.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::http::testing {

// Proxy variables of the machine running the tests would send loopback
// requests elsewhere; cleared once before any test runs (proxy tests set
// their own).
[[maybe_unused]] inline bool const kProxyVariablesCleared = [] {
    for (char const* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
    return true;
}();

// LoopbackServer fills this in: parse_head splits the head, serve adds the body, the raw bytes and
// the port. The headers keep the order and spelling in which they arrived, and a repeated name
// stays as separate entries.
struct WireRequest {
    std::string wire;  // the head and body bytes as received
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int peer_port = 0;

    // First value of a header, case-insensitive; empty when absent.
    std::string header(std::string_view name) const {
        // The sizes are compared first because std::equal takes only the start of `name` and would
        // read past a shorter one.
        for (auto const& [n, v] : headers)
            if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                    return tolower(a) == tolower(b);
                }))
                return v;
        return {};
    }
    bool has_header(std::string_view name) const {
        for (auto const& [n, v] : headers)
            if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                    return tolower(a) == tolower(b);
                }))
                return true;
        return false;
    }
};

// A listening TCP socket on 127.0.0.1 with an ephemeral port, closed with
// the value, and the accept loop of the peers built on it.
struct LoopbackListener {
    int fd = -1;
    int port = 0;

    // The zeroed address leaves the port at 0, which makes bind pick a free one; getsockname then
    // reads back which it was.
    explicit LoopbackListener(int backlog) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The descriptor is closed by hand here: a constructor that throws gets no destructor
        // call.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
            ::close(fd);
            throw std::runtime_error("loopback listener bind");
        }
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    LoopbackListener(LoopbackListener const&) = delete;
    ~LoopbackListener() { ::close(fd); }

    // Hands each accepted connection and its peer's port to `serve` until
    // `stopping` is set, looking at it every `poll_ms`.
    void accept_until(std::atomic<bool> const& stopping, int poll_ms,
                      std::function<void(int fd, int peer_port)> const& serve) const {
        while (!stopping) {
            pollfd p{fd, POLLIN, 0};
            // A timeout and an interrupted poll both go back to the check of `stopping`, so a stop
            // is noticed after about `poll_ms` at the latest while no client connects.
            if (::poll(&p, 1, poll_ms) <= 0) continue;
            sockaddr_in peer{};
            socklen_t len = sizeof peer;
            int conn = ::accept(fd, reinterpret_cast<sockaddr*>(&peer), &len);
            if (conn < 0) continue;
            // From here `serve` owns the descriptor and has to close it. The call runs on the
            // accepting thread, so no further client is accepted until it returns.
            serve(conn, ntohs(peer.sin_port));
        }
    }
};

// A URL on 127.0.0.1 on which nothing listens: its port was just free.
inline std::string refused_url() {
    // The socket is bound but never listens, and the port is read before the close because
    // afterwards there is no descriptor to ask.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}

// The handler returns the complete response bytes.
using Handler = std::function<std::string(WireRequest const&)>;

// Content-Length is always written, so a client on a kept-alive connection knows where the body
// ends, and `headers` should not carry another. response(200, "hi") gives the line `HTTP/1.1 200
// Status`, `Content-Length: 2`, an empty line and `hi`.
inline std::string response(int status, std::string const& body,
                            std::vector<std::pair<std::string, std::string>> const& headers = {}) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
    for (auto const& [n, v] : headers) out += n + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return out;
}

// One thread accepts and each connection gets a thread of its own, which runs the handler.
// Handlers of different connections can therefore run at the same time and must guard what they
// share. The TLS context is borrowed: the server never frees it, and it has to outlive the server.
class LoopbackServer {
public:
    explicit LoopbackServer(Handler handler, SSL_CTX* tls = nullptr)
        : handler_(std::move(handler)), tls_(tls), listener_(64) {
        acceptor_ = std::thread([this] {
            listener_.accept_until(stopping_, 50, [this](int fd, int peer_port) {
                connections_.emplace_back([this, fd, peer_port] { serve(fd, peer_port); });
            });
        });
    }
    LoopbackServer(LoopbackServer const&) = delete;
    // The order matters: once the acceptor has ended nothing adds to `connections_`, so the list
    // can be walked without a lock. A handler still running holds the destructor up until it
    // returns.
    ~LoopbackServer() {
        stopping_ = true;
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
    }

    int port() const { return listener_.port; }
    std::string url(std::string const& host, std::string const& path) const {
        return std::string(tls_ ? "https" : "http") + "://" + host + ":" + std::to_string(listener_.port) +
               path;
    }
    std::string url(std::string const& path) const { return url("127.0.0.1", path); }
    std::vector<WireRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    struct Io {
        int fd;
        SSL* ssl;
        std::atomic<bool> const& stopping;
        // Bytes read, 0 at end of stream or on stop.
        long read(char* buf, int size) {
            for (;;) {
                if (stopping) return 0;
                // Bytes OpenSSL has already decrypted no longer make the socket readable, so
                // polling for them could wait although data is there.
                if (!ssl || SSL_pending(ssl) == 0) {
                    pollfd p{fd, POLLIN, 0};
                    int r = ::poll(&p, 1, 50);
                    if (r == 0) continue;
                    if (r < 0) return 0;
                }
                long n = ssl ? SSL_read(ssl, buf, size) : ::recv(fd, buf, static_cast<std::size_t>(size), 0);
                return n < 0 ? 0 : n;
            }
        }
        bool write(std::string const& data) {
            std::size_t done = 0;
            while (done < data.size()) {
                // Pieces of at most 1 MiB keep the length within the int that SSL_write takes.
                // 2,500,000 bytes go out as 1,048,576, 1,048,576 and 402,848 when each call sends
                // its whole piece.
                int chunk = static_cast<int>(std::min<std::size_t>(data.size() - done, 1 << 20));
                // MSG_NOSIGNAL makes a send to a closed connection fail instead of raising
                // SIGPIPE, which would end the test process.
                long n = ssl ? SSL_write(ssl, data.data() + done, chunk)
                             : ::send(fd, data.data() + done, static_cast<std::size_t>(chunk), MSG_NOSIGNAL);
                if (n <= 0) return false;
                done += static_cast<std::size_t>(n);
            }
            return true;
        }
    };

    void serve(int fd, int peer_port) {
        SSL* ssl = nullptr;
        if (tls_) {
            ssl = SSL_new(tls_);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) != 1) {
                SSL_free(ssl);
                ::close(fd);
                return;
            }
        }
        Io io{fd, ssl, stopping_};
        // Keeps what was read past the current request, so a next request that arrived in the same
        // read is not lost.
        std::string data;
        char buf[16384];
        for (;;) {
            std::size_t end;
            while ((end = data.find("\r\n\r\n")) == std::string::npos) {
                long n = io.read(buf, sizeof buf);
                if (n <= 0) goto done;
                data.append(buf, static_cast<std::size_t>(n));
            }
            // The cut keeps the CRLF of the last header line, which parse_head relies on. For `GET
            // / HTTP/1.1`, `Host: a` and the empty line, `end` is 23, the head is 25 bytes and the
            // body starts at 27.
            WireRequest req = parse_head(data.substr(0, end + 2));
            req.peer_port = peer_port;
            std::size_t length =
                req.has_header("content-length") ? std::stoul(req.header("content-length")) : 0;
            while (data.size() < end + 4 + length) {
                long n = io.read(buf, sizeof buf);
                if (n <= 0) goto done;
                data.append(buf, static_cast<std::size_t>(n));
            }
            req.body = data.substr(end + 4, length);
            req.wire = data.substr(0, end + 4 + length);
            data.erase(0, end + 4 + length);
            {
                // Recorded before the handler runs, so whoever has seen the answer also finds the
                // request in requests(). The lock is released first, which lets a handler call
                // requests() itself.
                std::lock_guard lock(mutex_);
                requests_.push_back(req);
            }
            std::string answer = handler_(req);
            if (!io.write(answer)) break;
            // The handler decides by its answer whether the connection stays open; the header has
            // to be spelled exactly like this.
            if (answer.find("Connection: close\r\n") != std::string::npos) break;
        }
    done:
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        ::close(fd);
    }

    static WireRequest parse_head(std::string const& head) {
        WireRequest req;
        std::size_t pos = head.find("\r\n");
        std::string line = head.substr(0, pos);
        auto sp1 = line.find(' ');
        auto sp2 = line.rfind(' ');
        req.method = line.substr(0, sp1);
        if (sp1 != std::string::npos && sp2 > sp1) req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        pos += 2;
        while (pos < head.size()) {
            std::size_t next = head.find("\r\n", pos);
            std::string h = head.substr(pos, next - pos);
            auto colon = h.find(':');
            if (colon != std::string::npos) {
                std::string value = h.substr(colon + 1);
                while (!value.empty() && value.front() == ' ') value.erase(0, 1);
                req.headers.emplace_back(h.substr(0, colon), value);
            }
            pos = next + 2;
        }
        return req;
    }

    Handler handler_;
    SSL_CTX* tls_;
    LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::list<std::thread> connections_;
    mutable std::mutex mutex_;
    std::vector<WireRequest> requests_;
};

// A P-256 key and a self-signed certificate for localhost and 127.0.0.1, in a
// server context; valid from `from_s` to `until_s` seconds from now.
inline SSL_CTX* make_self_signed_context(long from_s = -3600, long until_s = 3600) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Versions count from zero: 2 means X.509 v3, which extensions such as the alternative names
    // below require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // The offsets are seconds from now, so a negative `until_s` gives a certificate that has
    // already expired.
    X509_gmtime_adj(X509_getm_notBefore(cert), from_s);
    X509_gmtime_adj(X509_getm_notAfter(cert), until_s);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<unsigned char const*>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san =
        X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because the signature covers the fields set above.
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX* tls = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(tls, cert);
    SSL_CTX_use_PrivateKey(tls, key);
    // The context holds its own references to certificate and key, so the local ones are released
    // here. The caller owns the context.
    X509_free(cert);
    EVP_PKEY_free(key);
    return tls;
}

// The context's certificate in PEM, for a client that trusts it.
inline std::string certificate_pem(SSL_CTX* tls) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, SSL_CTX_get0_certificate(tls));
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    // `data` points into the BIO's memory, so the text is copied before BIO_free.
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
}

}  // namespace platform::http::testing
