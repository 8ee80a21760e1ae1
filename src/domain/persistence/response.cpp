/*
 * Turns a kept response into a record plus an optional compressed body, and turns the two back
 * into a response. Writing hashes a canonical JSON text for the record's id, copies the fields and
 * hands the body to the blob code, whose reference goes into the record. Reading decodes the body
 * against the length and digest in that reference, checks it as UTF-8, and only then copies the
 * remaining fields. The functions share no state. Reading takes the blob's bytes, not its path, so
 * a caller that opens the path runs the reference check itself beforehand.
 */
#include "domain/persistence/response.h"

#include <fmt/format.h>

#include <vector>

#include "domain/persistence/blob.h"
#include "domain/persistence/header.h"
#include "platform/crypto/digest.h"
#include "platform/json/writer.h"

namespace domain::persistence {

namespace {

using platform::json::append_escaped;
using platform::json::append_uint;

// Absent text becomes null and empty text becomes "", so the two give different digests.
void append_optional_text(std::string& out, std::optional<std::string> const& text) {
    if (text)
        append_escaped(out, *text);
    else
        out += "null";
}

// The result is hashed into the record's id, so key order, the lack of spaces and the form of
// numbers are part of it. Changing one of them gives an unchanged response a new id.
std::string canonical_json(response::ParkedResponse const& r) {
    std::string out = "{\"error\":";
    append_optional_text(out, r.error);
    out += ",\"status\":";
    if (r.status)
        append_uint(out, *r.status);
    else
        out += "null";
    out += ",\"status_text\":";
    append_escaped(out, r.status_text);
    out += ",\"ok\":";
    out += r.ok ? "true" : "false";
    out += ",\"time_ms\":";
    // The time is hashed too: the same answer received in 80 ms and in 81 ms gets two ids, though
    // its body has one digest.
    append_uint(out, r.time_ms);
    out += ",\"size\":";
    append_uint(out, r.size);
    out += ",\"headers\":[";
    for (std::size_t i = 0; i < r.headers.size(); ++i) {
        if (i > 0) out += ',';
        out += '[';
        append_escaped(out, r.headers[i].first);
        out += ',';
        append_escaped(out, r.headers[i].second);
        out += ']';
    }
    out += "],\"body\":";
    append_escaped(out, r.body);
    out += ",\"test_results\":[";
    for (std::size_t i = 0; i < r.test_results.size(); ++i) {
        auto const& t = r.test_results[i];
        if (i > 0) out += ',';
        out += "{\"name\":";
        append_escaped(out, t.name);
        out += ",\"passed\":";
        out += t.passed ? "true" : "false";
        out += ",\"error\":";
        append_optional_text(out, t.error);
        // `via` and `skipped` appear only when set. Writing [] or false otherwise would change the
        // digest of results that have neither.
        if (!t.via.empty()) {
            out += ",\"via\":[";
            for (std::size_t j = 0; j < t.via.size(); ++j) {
                if (j > 0) out += ',';
                append_escaped(out, t.via[j]);
            }
            out += ']';
        }
        if (t.skipped) out += ",\"skipped\":true";
        out += '}';
    }
    out += "]}";
    return out;
}

// Where UTF-8 first goes wrong, worded as the store's readers report it.
std::optional<std::string> utf8_error(std::string_view bytes) {
    // Plain char may be signed; without the cast 0xC3 could compare as -61 and pass the ASCII
    // test.
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        unsigned char c = at(i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t width = 0;
        // These bounds apply to the second byte only. E0 and F0 raise the lower one to refuse
        // overlong forms, ED lowers the upper one to refuse surrogates, and F4 lowers it to stop
        // at U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            width = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            width = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            width = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return fmt::format("invalid utf-8 sequence of 1 bytes from index {}", i);
        }
        for (std::size_t k = 1; k < width; ++k) {
            // E2 82 at the very end is reported as incomplete, while E2 82 41 is an invalid
            // sequence of 2 bytes: the count covers the bytes that were still good.
            if (i + k >= bytes.size()) return fmt::format("incomplete utf-8 byte sequence from index {}", i);
            unsigned char b = at(i + k);
            unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
            if (b < min || b > max)
                return fmt::format("invalid utf-8 sequence of {} bytes from index {}", k, i);
        }
        i += width;
    }
    return std::nullopt;
}

// Split at '/' and '\'; empty and "." pieces after the first are dropped.
std::vector<std::string_view> portable_components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    bool first = true;
    while (start <= path.size()) {
        auto end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        auto part = path.substr(start, end - start);
        // The first piece is kept whatever it is, so the caller sees a leading ".": "a/./b" gives
        // a and b and passes, but "./a" is refused.
        if (first || (!part.empty() && part != ".")) parts.push_back(part);
        first = false;
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string response_content_id(response::ParkedResponse const& response) {
    return platform::crypto::sha256_hex(canonical_json(response));
}

WrittenResponse write_blob(response::ParkedResponse const& response) {
    WrittenResponse out;
    auto& rec = out.record;
    rec.kind = std::string(response::kResponseKind);
    rec.schema_version = 1;
    rec.id = response_content_id(response);
    rec.status = response.status;
    rec.status_text = response.status_text;
    rec.ok = response.ok;
    rec.headers = response.headers;
    rec.test_results = response.test_results;
    rec.error = response.error;
    rec.size_bytes = response.size;
    rec.duration_ms = response.time_ms;
    // Deflating into memory only fails when memory runs out.
    auto blob = write_blob(response.body, response.headers);
    if (!blob) platform::fatal("deflate: " + blob.error().message);
    // Without a reference `rec.body` stays unset, which `response_from_stored` reads back as an
    // empty body.
    if (blob->reference) {
        rec.body = std::move(blob->reference);
        out.blob = std::move(blob->bytes);
    }
    return out;
}

PortablePath check_portable_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find('\0') != std::string_view::npos || (path.size() >= 2 && path[1] == ':'))
        return PortablePath::absolute_or_unsafe;
    // ".." is not resolved, so "a/../b" is refused although it would end inside the root.
    for (auto part : portable_components(path))
        if (part.empty() || part == "." || part == "..") return PortablePath::escapes_root;
    return PortablePath::clean;
}

platform::Result<void> validate_blob_reference(response::BlobReference const& reference) {
    auto invalid = [](std::string_view text) {
        return platform::fail(DocumentError::invalid_path(text).message);
    };
    switch (check_portable_path(reference.path)) {
        case PortablePath::absolute_or_unsafe:
            return invalid(fmt::format("absolute or unsafe path: {}", reference.path));
        case PortablePath::escapes_root:
            return invalid(fmt::format("path escapes its root: {}", reference.path));
        case PortablePath::clean: break;
    }
    bool hex = reference.sha256.size() == 64;
    for (char c : reference.sha256)
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    // The hex test comes first, so `blob_path` is only called with 64 hex digits.
    if (!hex || reference.encoding != kBlobEncoding || reference.path != blob_path(reference.sha256))
        return invalid(reference.path);
    return {};
}

platform::Result<std::string> read_blob(std::string_view compressed, std::string_view sha256,
                                        std::uint64_t size_bytes) {
    // `decode_blob` takes the length before the digest, the reverse of this function's order.
    return decode_blob(compressed, size_bytes, sha256);
}

platform::Result<response::ParkedResponse> response_from_stored(response::StoredResponse const& stored,
                                                                std::optional<std::string_view> blob) {
    response::ParkedResponse out;
    if (stored.body) {
        // A record that names a body fails without its blob instead of yielding an empty body.
        if (!blob) return platform::fail(fmt::format("{}{}", kNoBlobSupplied, stored.id));
        out.body = TRY(read_blob(*blob, stored.body->sha256, stored.body->size_bytes));
        if (auto bad = utf8_error(out.body)) return platform::fail(std::move(*bad));
    }
    out.status = stored.status;
    out.status_text = stored.status_text;
    out.ok = stored.ok;
    out.headers = stored.headers;
    out.test_results = stored.test_results;
    out.error = stored.error;
    out.time_ms = stored.duration_ms;
    // This is the size the response was kept with, not a measure of the decoded body; the decoding
    // is checked against the reference's own `size_bytes`.
    out.size = stored.size_bytes;
    return out;
}

}  // namespace domain::persistence
