// Streaming decoders for the content codings of HTTP bodies (gzip, deflate
// and brotli), for a client that hands a body out in pieces: each call
// writes at most the room it is given, so a small compressed body can never
// expand into more memory than its reader asks for.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/result.h"

namespace platform::compress {

enum class ContentCoding { gzip, deflate, brotli };

// The coding a Content-Encoding value names, when it is one coding this
// decodes ("gzip", "x-gzip", "deflate", "br"; case and white space aside).
// None for identity, for an unknown coding and for a list of several.
std::optional<ContentCoding> decodable_coding(std::string_view content_encoding);

// The coding's name as a Content-Encoding header spells it.
std::string_view coding_name(ContentCoding coding);

class ContentDecoder {
public:
    explicit ContentDecoder(ContentCoding coding);
    ContentDecoder(ContentDecoder&&) noexcept;
    ContentDecoder& operator=(ContentDecoder&&) noexcept;
    ~ContentDecoder();

    // Decodes from the front of `in`, dropping what it used, into `out`;
    // the bytes written. 0 with `in` used up means it needs more input.
    // Bytes after the end of the coded stream are ignored, as browsers do.
    Result<std::size_t> decode(std::string_view& in, std::span<char> out);
    // Whether the coded stream came to its proper end.
    bool finished() const;
    ContentCoding coding() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace platform::compress
