#include "platform/http/client.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "platform/ascii.h"
#include "platform/compress/content_decoder.h"
#include "platform/compress/deflate.h"
#include "platform/debug_text.h"
#include "platform/http/curl_library.h"
#include "platform/http/redirect_url.h"

namespace platform::http {

namespace {

// A response body is handed to the caller in pieces of at most this many
// buffered bytes; libcurl is paused while the caller catches up.
constexpr std::size_t kPauseAt = 64 * 1024;
// Bytes of a redirect answer's body read so the connection can be reused;
// a longer body closes the connection instead.
constexpr std::size_t kRedirectDrainLimit = 256 * 1024;
constexpr std::size_t kIdleHandles = 8;
// libcurl reads the socket this much at a time (16 KB by default): a large
// body then takes a few reads and waits instead of one per 16 KB, which on a
// fast link costs more than the copying.
constexpr std::size_t kReceiveBufferBytes = 256 * 1024;
// How long one wait for the network lasts: a transfer that can be stopped
// looks at its flag this often; one that cannot only wakes for its own sake.
constexpr int kWaitMs = 1000;
constexpr int kStoppableWaitMs = 25;

struct Handles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    // The body buffer of the last transfer on these handles, kept for the next.
    std::string buffer;
};

// A kept body buffer larger than this is given back to the heap instead.
constexpr std::size_t kKeptBufferBytes = 1 << 20;

std::string_view trim_ows(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool has_header(Request const& r, std::string_view name) {
    return std::any_of(r.headers.begin(), r.headers.end(),
                       [&](Header const& h) { return ascii::equals_ignoring_case(h.name, name); });
}

void remove_headers(Request& r, std::initializer_list<std::string_view> names) {
    std::erase_if(r.headers, [&](Header const& h) {
        return std::any_of(names.begin(), names.end(),
                           [&](std::string_view n) { return ascii::equals_ignoring_case(h.name, n); });
    });
}

bool cookie_value_ok(std::string_view v) {
    return std::none_of(v.begin(), v.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t') || u == 0x7F;
    });
}

}  // namespace

struct ClientState {
    ClientOptions options;
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    std::mutex pool_mutex;
    std::vector<Handles> idle;

    ~ClientState() {
        for (Handles& h : idle) {
            curl().multi_cleanup(h.multi);
            curl().easy_cleanup(h.easy);
        }
        if (share) curl().share_cleanup(share);
    }

    Handles acquire() {
        {
            std::lock_guard lock(pool_mutex);
            if (!idle.empty()) {
                Handles h = std::move(idle.back());
                idle.pop_back();
                return h;
            }
        }
        Handles h{curl().easy_init(), curl().multi_init(), {}};
        if (!h.easy || !h.multi) fatal("libcurl handle allocation");
        return h;
    }

    void give_back(Handles h) {
        curl().easy_reset(h.easy);
        h.buffer.clear();
        if (h.buffer.capacity() > kKeptBufferBytes) std::string().swap(h.buffer);
        std::lock_guard lock(pool_mutex);
        if (idle.size() < kIdleHandles) {
            idle.push_back(std::move(h));
            return;
        }
        curl().multi_cleanup(h.multi);
        curl().easy_cleanup(h.easy);
    }
};

struct Transfer {
    std::shared_ptr<ClientState> client;
    Handles handles;
    bool attached = false;
    curl_slist* header_list = nullptr;
    std::string url;
    std::string body;
    StopFlag stop;
    char errbuf[CURL_ERROR_SIZE] = {};

    std::uint16_t status = 0;
    HeaderMap headers;
    std::string last_name;
    bool head_done = false;
    // Why the head was refused before libcurl was done with it.
    std::string refused_head;

    std::string pending;
    std::size_t offset = 0;
    // While a read waits with nothing buffered, the caller's own buffer:
    // bytes go straight there and are copied once.
    char* direct = nullptr;
    std::size_t direct_room = 0;
    std::size_t direct_used = 0;
    bool paused = false;
    bool done = false;
    CURLcode result = CURLE_OK;
    std::uint64_t wire_bytes = 0;
    // The Content-Length the request went out with; none without one.
    std::optional<std::uint64_t> sent_body_bytes;

    // A coded body: wire bytes wait in `coded` until the decoder takes them.
    std::optional<compress::ContentDecoder> decoder;
    std::string coded;
    std::size_t coded_used = 0;
    bool wire_ended = false;

    ~Transfer() {
        if (attached) curl().multi_remove_handle(handles.multi, handles.easy);
        curl().slist_free_all(header_list);
        if (handles.easy) {
            handles.buffer = std::move(pending);
            client->give_back(std::move(handles));
        }
    }

    bool stop_requested() const { return stop && stop->load(std::memory_order_acquire); }

    std::string error_text() const {
        if (errbuf[0]) return errbuf;
        return curl().easy_strerror(result);
    }
};

namespace {

void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<ClientState*>(user)->locks[static_cast<std::size_t>(data)].lock();
}
void unlock_share(CURL*, curl_lock_data data, void* user) {
    static_cast<ClientState*>(user)->locks[static_cast<std::size_t>(data)].unlock();
}

// What the certificate check of the last handshake on this thread found
// beyond the first error OpenSSL names: a self-signed certificate that has
// also expired is reported as self-signed alone. Handshakes run inside
// curl_multi_perform on the sending thread, so the thread keeps it.
struct CertificateDates {
    bool expired = false;
    bool not_yet_valid = false;
};
thread_local CertificateDates t_certificate_dates;

int note_certificate_dates(int ok, X509_STORE_CTX* store) {
    if (!ok)
        if (X509* cert = X509_STORE_CTX_get_current_cert(store)) {
            if (X509_cmp_current_time(X509_get0_notAfter(cert)) < 0) t_certificate_dates.expired = true;
            if (X509_cmp_current_time(X509_get0_notBefore(cert)) > 0)
                t_certificate_dates.not_yet_valid = true;
        }
    return ok;
}

CURLcode on_ssl_context(CURL*, void* ssl_ctx, void*) {
    auto* ctx = static_cast<SSL_CTX*>(ssl_ctx);
    SSL_CTX_set_verify(ctx, SSL_CTX_get_verify_mode(ctx), &note_certificate_dates);
    return CURLE_OK;
}

// libcurl's text of a TLS failure with what failed in front of it.
std::optional<std::string> tls_failure_text(CURLcode code, std::string const& raw) {
    std::string_view what;
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            what = t_certificate_dates.expired         ? kCertificateExpired
                   : t_certificate_dates.not_yet_valid ? kCertificateNotYetValid
                                                       : kCertificateUnverified;
            break;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_SHUTDOWN_FAILED: what = kTlsHandshakeFailed; break;
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED: what = kTlsSetupFailed; break;
        default: return std::nullopt;
    }
    return fmt::format("{}: {}", what, raw);
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t const len = size * count;
    if (t.head_done) return len;  // trailers
    std::string_view line(data, len);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        // A new status line starts a new head: 1xx interim answers are dropped.
        t.headers = {};
        t.last_name.clear();
        t.status = 0;
        auto space = line.find(' ');
        if (space != std::string_view::npos) {
            unsigned code = 0;
            for (std::size_t i = space + 1; i < line.size() && i < space + 4; ++i)
                if (line[i] >= '0' && line[i] <= '9') code = code * 10 + static_cast<unsigned>(line[i] - '0');
            t.status = static_cast<std::uint16_t>(code);
        }
        return len;
    }
    if (line.empty()) {
        if (t.status >= 200 || t.status == 101) t.head_done = true;
        return len;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !t.last_name.empty()) {
        // Obsolete line folding: the line continues the previous value.
        t.headers.continue_last(t.last_name, trim_ows(line));
        return len;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return len;
    std::string_view name = line.substr(0, colon);
    // White space before the colon makes no Content-Length for libcurl, which
    // then reads to the end of the connection; whoever takes the name loosely
    // would read another body.
    if (std::string_view const bare = trim_ows(name);
        bare.size() != name.size() && ascii::equals_ignoring_case(bare, "content-length")) {
        t.refused_head = fmt::format("{}: {}", kUnreadableContentLength, debug_quoted(line));
        return 0;
    }
    t.headers.add(name, trim_ows(line.substr(colon + 1)));
    t.last_name.assign(name);
    return len;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t const len = size * count;
    if (t.pending.size() - t.offset >= kPauseAt) {
        t.paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (t.offset == t.pending.size()) {
        t.pending.clear();
        t.offset = 0;
        if (std::size_t const room = t.direct_room - t.direct_used; room > 0) {
            std::size_t const n = std::min(len, room);
            std::memcpy(t.direct + t.direct_used, data, n);
            t.direct_used += n;
            if (n == len) return len;
            t.pending.append(data + n, len - n);
            return len;
        }
    }
    t.pending.append(data, len);
    return len;
}

// Closes the connection of a stopped transfer at once instead of pooling it:
// the rest of its answer is never read.
unexpected<Error> stop_transfer(Transfer& t) {
    if (t.attached) {
        curl().easy_setopt(t.handles.easy, CURLOPT_FORBID_REUSE, 1L);
        curl().multi_remove_handle(t.handles.multi, t.handles.easy);
        t.attached = false;
    }
    return fail(std::string(kStopped));
}

template <class Pred>
Result<void> run_until(Transfer& t, Pred ready) {
    int const wait_ms = t.stop ? kStoppableWaitMs : kWaitMs;
    for (;;) {
        if (t.stop_requested()) return stop_transfer(t);
        if (ready() || t.done) return {};
        int running = 0;
        CURLMcode mc = curl().multi_perform(t.handles.multi, &running);
        if (mc != CURLM_OK) return fail(curl().multi_strerror(mc));
        int queued = 0;
        while (CURLMsg* m = curl().multi_info_read(t.handles.multi, &queued)) {
            if (m->msg == CURLMSG_DONE) {
                t.done = true;
                t.result = m->data.result;
            }
        }
        if (ready() || t.done) return {};
        mc = curl().multi_poll(t.handles.multi, nullptr, 0, wait_ms, nullptr);
        if (mc != CURLM_OK) return fail(curl().multi_strerror(mc));
    }
}

template <class T>
void set(CURL* easy, CURLoption option, T value) {
    curl().easy_setopt(easy, option, value);
}

Result<std::unique_ptr<Transfer>> start_hop(std::shared_ptr<ClientState> const& client, Request const& r,
                                            std::optional<std::string> const& cookie,
                                            std::optional<std::chrono::milliseconds> timeout) {
    auto t = std::make_unique<Transfer>();
    t->client = client;
    t->handles = client->acquire();
    t->pending = std::move(t->handles.buffer);
    t->url = r.url;
    t->stop = r.stop;
    CURL* e = t->handles.easy;
    ClientOptions const& o = client->options;

    set(e, CURLOPT_SHARE, client->share);
    // Refused, the URL would stay unset: libcurl would then say "No URL set".
    if (curl().easy_setopt(e, CURLOPT_URL, t->url.c_str()) != CURLE_OK)
        return fail(t->url.size() > kMaxUrlBytes
                        ? fmt::format("The URL is too long to send ({} bytes): libcurl takes at most {}",
                                      t->url.size(), kMaxUrlBytes)
                        : std::string("libcurl could not take the URL"));
    set(e, CURLOPT_ERRORBUFFER, t->errbuf);
    set(e, CURLOPT_NOSIGNAL, 1L);
    set(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // Every hop is its own transfer, so redirects are held to this too.
    set(e, CURLOPT_PROTOCOLS_STR, o.https_only ? "https" : "http,https");
    set(e, CURLOPT_HEADERFUNCTION, &on_header);
    set(e, CURLOPT_HEADERDATA, t.get());
    set(e, CURLOPT_WRITEFUNCTION, &on_body);
    set(e, CURLOPT_WRITEDATA, t.get());
    set(e, CURLOPT_BUFFERSIZE, static_cast<long>(kReceiveBufferBytes));
    set(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    set(e, CURLOPT_SSL_VERIFYPEER, o.verify_certificates ? 1L : 0L);
    set(e, CURLOPT_SSL_VERIFYHOST, o.verify_certificates ? 2L : 0L);
    t_certificate_dates = {};
    if (o.verify_certificates) set(e, CURLOPT_SSL_CTX_FUNCTION, &on_ssl_context);
    if (o.trusted_certificates) {
        curl_blob blob{const_cast<char*>(o.trusted_certificates->data()), o.trusted_certificates->size(),
                       CURL_BLOB_COPY};
        set(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (o.proxy) {
        set(e, CURLOPT_PROXY, o.proxy->c_str());
        // An empty exclusion list sends every host through the proxy, whatever
        // NO_PROXY says.
        set(e, CURLOPT_NOPROXY, "");
    }
    if (timeout) set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, timeout->count())));
    if (o.read_timeout) {
        // Connecting, the answer's head and every later read are each held to it.
        auto const secs = std::max<long>(1, static_cast<long>((o.read_timeout->count() + 999) / 1000));
        set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.read_timeout->count()));
        set(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(e, CURLOPT_LOW_SPEED_TIME, secs);
    }
    if (o.user_agent) set(e, CURLOPT_USERAGENT, o.user_agent->c_str());

    bool const head = r.method == "HEAD";
    // Without a body, the methods that take one still say it is empty, as
    // Node's client does for all but GET, HEAD, DELETE, OPTIONS, TRACE and
    // CONNECT.
    bool const bodiless_method = r.method == "GET" || r.method == "DELETE" || r.method == "OPTIONS" ||
                                 r.method == "TRACE" || r.method == "CONNECT";
    bool const sends_body = !head && (!r.body.empty() || !bodiless_method);
    if (head) {
        set(e, CURLOPT_NOBODY, 1L);
    } else if (sends_body) {
        t->body = r.body;
        t->sent_body_bytes = t->body.size();
        set(e, CURLOPT_POSTFIELDS, t->body.data());
        set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
        if (r.method != "POST") set(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    } else if (r.method == "GET") {
        set(e, CURLOPT_HTTPGET, 1L);
    } else {
        set(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    }

    auto append = [&](std::string const& line) {
        curl_slist* next = curl().slist_append(t->header_list, line.c_str());
        if (!next) fatal("libcurl header list allocation");
        t->header_list = next;
    };
    for (Header const& h : r.headers) {
        // "Name;" is libcurl's spelling of a header sent with an empty value.
        append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
    }
    if (cookie) append("Cookie: " + *cookie);
    // "Name:" is libcurl's spelling of a header of its own left out.
    for (auto const& name : r.withheld_headers)
        if (!has_header(r, name)) append(name + ":");
    // Without these, libcurl would add a form Content-Type to every body and an
    // Expect: 100-continue round trip to large ones.
    if (sends_body && !has_header(r, "content-type")) append("Content-Type:");
    if (!has_header(r, "expect")) append("Expect:");
    set(e, CURLOPT_HTTPHEADER, t->header_list);

    CURLMcode mc = curl().multi_add_handle(t->handles.multi, e);
    if (mc != CURLM_OK) return fail(curl().multi_strerror(mc));
    t->attached = true;
    return t;
}

// What made the request's line and headers too large to send: the URL or
// one header when that alone does not fit, else all of them together.
std::string request_head_too_large(Transfer const& t) {
    std::string_view largest;
    std::size_t total = t.url.size();
    for (curl_slist const* line = t.header_list; line; line = line->next) {
        std::string_view text = line->data;
        total += text.size() + 2;
        if (text.size() > largest.size()) largest = text;
    }
    std::string const fits =
        fmt::format("the request line and headers must fit in {} bytes", kMaxRequestHeadBytes);
    if (t.url.size() >= kMaxRequestHeadBytes)
        return fmt::format("The URL is too long to send ({} bytes): {}", t.url.size(), fits);
    if (largest.size() >= kMaxRequestHeadBytes) {
        std::string_view name = largest.substr(0, largest.find_first_of(":;"));
        return fmt::format("The header {} is too long to send ({} bytes): {}", name, largest.size(), fits);
    }
    return fmt::format("The request line and headers are too long to send ({} bytes): {}", total, fits);
}

// With a proxy of the request's own, every connection goes to it: one never
// made is the proxy's, whose address libcurl's text names as the server's.
std::optional<std::string> proxy_failure_text(Transfer const& t) {
    if (!t.client->options.proxy) return std::nullopt;
    curl_off_t connected = 0;
    curl().easy_getinfo(t.handles.easy, CURLINFO_CONNECT_TIME_T, &connected);
    bool const never_connected =
        t.result == CURLE_COULDNT_CONNECT || (t.result == CURLE_OPERATION_TIMEDOUT && connected == 0);
    if (!never_connected) return std::nullopt;
    return fmt::format("{}: {}", kProxyUnreachable, t.error_text());
}

Result<void> read_head(Transfer& t) {
    auto waited = run_until(t, [&] { return t.head_done; });
    if (!t.refused_head.empty()) return fail(t.refused_head);
    TRY(std::move(waited));
    if (t.head_done) return {};
    // libcurl's own word for a Content-Length it refuses (negative, not a
    // number, empty), whose value it keeps to itself.
    if (t.result == CURLE_WEIRD_SERVER_REPLY && t.error_text() == "Invalid Content-Length: value")
        return fail(std::string(kUnreadableContentLength));
    // libcurl's only word for a head too large for its buffer, the request's
    // before it is sent or a line of the answer's, is "Out of memory".
    if (t.result == CURLE_OUT_OF_MEMORY) {
        long sent = 0;
        curl().easy_getinfo(t.handles.easy, CURLINFO_REQUEST_SIZE, &sent);
        if (sent == 0) return fail(request_head_too_large(t));
        return fail(fmt::format("The server sent a {} line longer than {} bytes",
                                t.status == 0 ? "status" : "header", kMaxHeadLineBytes));
    }
    if (t.result != CURLE_OK) {
        if (auto tls = tls_failure_text(t.result, t.error_text())) return fail(std::move(*tls));
        if (auto proxy = proxy_failure_text(t)) return fail(std::move(*proxy));
        return fail(t.error_text());
    }
    return fail("the server closed the connection without sending a response");
}

std::optional<std::string> redirect_target(Transfer const& t) {
    switch (t.status) {
        case 301:
        case 302:
        case 303:
        case 307:
        case 308: break;
        default: return std::nullopt;
    }
    auto location = t.headers.first("location");
    if (!location) return std::nullopt;
    return resolve_location(t.url, *location);
}

// Reads a short redirect body to its end so the connection goes back to the
// pool; a long one is left unread and its connection closes.
void drain(Transfer& t) {
    std::size_t seen = 0;
    while (!t.done && seen < kRedirectDrainLimit) {
        seen += t.pending.size() - t.offset;
        t.pending.clear();
        t.offset = 0;
        if (t.paused) {
            t.paused = false;
            curl().easy_pause(t.handles.easy, CURLPAUSE_CONT);
        }
        if (!run_until(t, [&] { return t.offset < t.pending.size(); })) return;
    }
}

}  // namespace

Response::Response(std::unique_ptr<Transfer> t) : transfer_(std::move(t)) {}
Response::Response(Response&&) noexcept = default;
Response& Response::operator=(Response&&) noexcept = default;
Response::~Response() = default;

std::uint16_t Response::status() const { return transfer_->status; }
HeaderMap const& Response::headers() const { return transfer_->headers; }
std::string const& Response::url() const { return transfer_->url; }
std::uint64_t Response::wire_bytes() const { return transfer_->wire_bytes; }
std::optional<std::uint64_t> Response::sent_body_bytes() const { return transfer_->sent_body_bytes; }
std::optional<std::string_view> Response::decoded_coding() const {
    if (!transfer_->decoder) return std::nullopt;
    return compress::coding_name(transfer_->decoder->coding());
}

Result<std::size_t> Response::read(std::span<char> out) {
    Transfer& t = *transfer_;
    if (!t.decoder) return read_wire(out);
    if (t.stop_requested()) return stop_transfer(t);
    if (out.empty()) return std::size_t{0};
    auto decode_failed = [&](Error const& e) {
        return fail(fmt::format("The response body could not be decoded as {}: {}",
                                compress::coding_name(t.decoder->coding()), e.message));
    };
    for (;;) {
        std::string_view in(t.coded.data() + t.coded_used, t.coded.size() - t.coded_used);
        auto n = t.decoder->decode(in, out);
        t.coded_used = t.coded.size() - in.size();
        if (!n) return decode_failed(n.error());
        if (*n > 0) return *n;
        if (t.decoder->finished()) return std::size_t{0};
        // No body at all (a 204, a 304) is no coded stream cut short.
        if (t.wire_ended && t.wire_bytes == 0) return std::size_t{0};
        if (t.wire_ended) return decode_failed(Error{std::string(compress::kTruncated)});
        t.coded.resize(kPauseAt);
        t.coded_used = 0;
        auto got = read_wire(std::span<char>(t.coded.data(), t.coded.size()));
        if (!got) {
            t.coded.clear();
            return unexpected(std::move(got.error()));
        }
        t.coded.resize(*got);
        if (*got == 0) t.wire_ended = true;
    }
}

Result<std::size_t> Response::read_wire(std::span<char> out) {
    Transfer& t = *transfer_;
    if (t.stop_requested()) return stop_transfer(t);
    if (out.empty()) return std::size_t{0};
    if (t.offset == t.pending.size()) {
        t.pending.clear();
        t.offset = 0;
        // Offered before the pause ends: libcurl hands over what it held
        // back at once, which then goes straight to the caller too.
        t.direct = out.data();
        t.direct_room = out.size();
        t.direct_used = 0;
        if (t.paused) {
            t.paused = false;
            curl().easy_pause(t.handles.easy, CURLPAUSE_CONT);
        }
        auto waited = run_until(t, [&] { return t.direct_used > 0 || t.offset < t.pending.size(); });
        std::size_t const got = t.direct_used;
        t.direct = nullptr;
        t.direct_room = 0;
        t.direct_used = 0;
        if (!waited) return unexpected(std::move(waited.error()));
        t.wire_bytes += got;
        if (got > 0) return got;
        if (t.offset == t.pending.size()) {
            if (t.result != CURLE_OK) return fail(t.error_text());
            return std::size_t{0};
        }
    }
    std::size_t n = std::min(out.size(), t.pending.size() - t.offset);
    std::memcpy(out.data(), t.pending.data() + t.offset, n);
    t.offset += n;
    t.wire_bytes += n;
    return n;
}

Result<std::string> Response::read_to_end() {
    std::string body;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        std::size_t n = TRY(read(buffer));
        if (n == 0) return body;
        body.append(buffer.data(), n);
    }
}

Timings Response::timings() const {
    auto ms = [&](CURLINFO info) -> std::int64_t {
        curl_off_t us = 0;
        curl().easy_getinfo(transfer_->handles.easy, info, &us);
        return static_cast<std::int64_t>(us / 1000);
    };
    return Timings{ms(CURLINFO_NAMELOOKUP_TIME_T), ms(CURLINFO_CONNECT_TIME_T),
                   ms(CURLINFO_APPCONNECT_TIME_T), ms(CURLINFO_STARTTRANSFER_TIME_T),
                   ms(CURLINFO_TOTAL_TIME_T)};
}

ClientOptions const& Client::options() const { return state_->options; }

Result<Response> Client::send(Request const& request) const {
    TRY(check_request(request));
    ClientOptions const& o = state_->options;
    using clock = std::chrono::steady_clock;
    auto const limit = request.timeout ? request.timeout : o.overall_timeout;
    auto const deadline = limit ? std::optional(clock::now() + *limit) : std::nullopt;

    CookieProvider const* const jar = request.cookies ? request.cookies.get() : o.cookies.get();
    Request current = request;
    std::uint32_t hops = 0;
    for (;;) {
        if (current.stop && current.stop->load(std::memory_order_acquire)) return fail(std::string(kStopped));
        std::optional<std::string> cookie;
        if (jar && jar->cookie_header && !has_header(current, "cookie")) {
            cookie = jar->cookie_header(current.url);
            if (cookie && (cookie->empty() || !cookie_value_ok(*cookie))) cookie.reset();
        }
        std::optional<std::chrono::milliseconds> remaining;
        if (deadline) {
            remaining = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - clock::now());
            if (remaining->count() <= 0)
                return fail(fmt::format("operation timed out after {} milliseconds", limit->count()));
        }
        auto transfer = TRY(start_hop(state_, current, cookie, remaining));
        TRY(read_head(*transfer));
        if (jar && jar->store)
            if (auto const* values = transfer->headers.find("set-cookie")) jar->store(current.url, *values);

        auto next = o.redirect_limit && *o.redirect_limit > 0 ? redirect_target(*transfer) : std::nullopt;
        if (!next) {
            if (o.decode_content && current.method != "HEAD")
                // Several codings, or one not known here, reach the caller as sent.
                if (auto const* coding = transfer->headers.find("content-encoding");
                    coding && coding->size() == 1)
                    if (auto known = compress::decodable_coding(coding->front()))
                        transfer->decoder.emplace(*known);
            return Response(std::move(transfer));
        }
        if (hops >= *o.redirect_limit)
            return fail(fmt::format("too many redirects: more than {} followed from {}", *o.redirect_limit,
                                    request.url));
        drain(*transfer);
        std::uint16_t const status = transfer->status;
        transfer.reset();

        // As browsers do: 303 turns every method but HEAD into GET, 301 and 302
        // turn POST into GET; the body goes with the old method.
        if ((status == 303 && current.method != "HEAD") ||
            ((status == 301 || status == 302) && current.method == "POST")) {
            current.method = "GET";
            current.body.clear();
            remove_headers(current,
                           {"content-type", "content-length", "content-encoding", "transfer-encoding"});
        }
        auto const from = origin_of(current.url);
        auto const to = origin_of(*next);
        if (from && to && from->scheme == "https" && to->scheme == "http")
            return fail(fmt::format("{} {} from {}", kInsecureRedirect, *next, current.url));
        if (from != to) {
            remove_headers(current, {"authorization", "cookie", "proxy-authorization"});
            std::erase_if(current.headers, [&](Header const& h) {
                return std::any_of(
                    current.credential_headers.begin(), current.credential_headers.end(),
                    [&](std::string const& n) { return ascii::equals_ignoring_case(h.name, n); });
            });
            *next = without_query_params(*next, current.credential_query);
        }
        current.url = std::move(*next);
        ++hops;
    }
}

ClientBuilder& ClientBuilder::redirect_limit(std::uint32_t limit) {
    options_.redirect_limit = limit;
    return *this;
}
ClientBuilder& ClientBuilder::read_timeout(std::chrono::milliseconds limit) {
    options_.read_timeout = limit;
    return *this;
}

ClientBuilder& ClientBuilder::user_agent(std::string agent) {
    options_.user_agent = std::move(agent);
    return *this;
}

ClientBuilder& ClientBuilder::https_only() {
    options_.https_only = true;
    return *this;
}

ClientBuilder& ClientBuilder::no_redirects() {
    options_.redirect_limit.reset();
    return *this;
}
ClientBuilder& ClientBuilder::verify_certificates(bool on) {
    options_.verify_certificates = on;
    return *this;
}
ClientBuilder& ClientBuilder::trusted_certificates(std::string pem) {
    options_.trusted_certificates = std::move(pem);
    return *this;
}
ClientBuilder& ClientBuilder::proxy(std::string url) {
    options_.proxy = std::move(url);
    return *this;
}
ClientBuilder& ClientBuilder::environment_proxies() {
    options_.proxy.reset();
    return *this;
}
ClientBuilder& ClientBuilder::overall_timeout(std::chrono::milliseconds limit) {
    options_.overall_timeout = limit;
    return *this;
}
ClientBuilder& ClientBuilder::no_overall_timeout() {
    options_.overall_timeout.reset();
    return *this;
}
ClientBuilder& ClientBuilder::decode_content(bool on) {
    options_.decode_content = on;
    return *this;
}
ClientBuilder& ClientBuilder::cookie_provider(std::shared_ptr<CookieProvider> provider) {
    options_.cookies = std::move(provider);
    return *this;
}

Result<std::shared_ptr<Client>> ClientBuilder::build() const {
    if (auto loaded = load_curl(); !loaded) return fail(loaded.error().message);
    if (options_.proxy) {
        for (char c : *options_.proxy)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return fail("invalid proxy URL: control characters are not allowed");
        CURLU* u = curl().url();
        if (!u) fatal("libcurl URL allocation");
        CURLUcode rc = curl().url_set(u, CURLUPART_URL, options_.proxy->c_str(), CURLU_NON_SUPPORT_SCHEME);
        curl().url_cleanup(u);
        if (rc != CURLUE_OK) return fail(fmt::format("invalid proxy URL: {}", curl().url_strerror(rc)));
    }
    auto state = std::make_shared<ClientState>();
    state->options = options_;
    state->share = curl().share_init();
    if (!state->share) return fail("could not create the HTTP connection cache");
    curl().share_setopt(state->share, CURLSHOPT_LOCKFUNC, &lock_share);
    curl().share_setopt(state->share, CURLSHOPT_UNLOCKFUNC, &unlock_share);
    curl().share_setopt(state->share, CURLSHOPT_USERDATA, state.get());
    for (curl_lock_data d : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT})
        if (CURLSHcode rc = curl().share_setopt(state->share, CURLSHOPT_SHARE, d); rc != CURLSHE_OK)
            return fail(fmt::format("could not share the HTTP caches: {}", curl().share_strerror(rc)));
    return std::shared_ptr<Client>(new Client(std::move(state)));
}

}  // namespace platform::http
