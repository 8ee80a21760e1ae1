// The body side of a response record: body text, optional raw bytes, the
// shared display text (pretty JSON or "(empty body)") or, for a large JSON
// body, the index its pretty rows are printed from, the row index and a view
// version that views compare to notice a changed body. Rebuilt on the UI
// thread when a record is complete, loaded or shown.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "domain/response/example.h"
#include "domain/response/line_index.h"
#include "domain/response/pretty_index.h"
#include "domain/response/shared_body.h"

namespace domain::response {

// Bodies longer than this are not pretty-printed on the UI thread.
inline constexpr std::size_t kMaxRebuildPrettyBytes = 131072;

inline constexpr std::string_view kEmptyBodyText = "(empty body)";

// Larger texts are not reformatted off the UI thread either: the parsed tree
// takes some forty times the text's size, enough to exhaust the memory.
inline constexpr std::size_t kMaxReformatBytes = std::size_t{64} << 20;

// The next value of the process-wide view version counter (starts at 1).
// Rebuilds, set_text and streamed appends each take one.
std::uint64_t next_view_version();

// The body bytes as received, when a view keeps them. Bytes that are valid
// UTF-8 are the body text itself and are not held a second time: the view
// reads them from its text (`ResponseBodyView::raw_bytes`).
class RawBytes {
public:
    RawBytes() = default;  // none kept
    explicit RawBytes(SharedBody bytes) : kind_(Kind::own), own_(std::move(bytes)) {}
    static RawBytes same_as_body();

    bool has_value() const { return kind_ != Kind::none; }
    explicit operator bool() const { return has_value(); }
    bool is_body() const { return kind_ == Kind::same_as_body; }
    // The bytes held apart from the text; empty unless they are.
    std::string const& own() const { return own_.str(); }
    SharedBody const& shared_own() const { return own_; }

    friend bool operator==(RawBytes const&, RawBytes const&) = default;

private:
    enum class Kind : std::uint8_t { none, own, same_as_body };
    Kind kind_ = Kind::none;
    SharedBody own_;
};

// The body as UTF-8 text. A body that is not valid UTF-8 is held as the
// bytes received, once; its text, with U+FFFD for each invalid sequence, is
// made only when asked for, as it may be three times their size. The viewer
// shows such bytes as they are: its text system draws U+FFFD for them.
SharedBody body_text(SharedBody const& body);

struct ResponseBodyView {
    // The decoded body as UTF-8, or the bytes received when they are not
    // valid UTF-8 (`text` decodes them), shared with the tab's response.
    // Code that changes it in place while `raw` is the body's own bytes
    // first moves them apart (`set_text` does).
    SharedBody body;
    // The body bytes as received.
    RawBytes raw;
    // Shown instead of the body when non-empty; never changed in place.
    // Empty but present while `pretty` stands for the shown text.
    SharedText display;
    // Over the shown text; empty while `pretty` is set.
    LineIndex line_index;
    // A large JSON body shown pretty-printed without a second text: its
    // rows, folds and bytes are printed from `body` when they are read.
    std::shared_ptr<PrettyIndex const> pretty;
    // 0 means cleared.
    std::uint64_t view_version = 0;

    // The display text when it is non-empty, else the body text; with
    // `pretty`, the whole printed text, made on the first call and kept
    // with the view (the viewer reads rows, ranges and sizes apart).
    std::string_view shown_text() const;
    std::size_t shown_size() const;
    // The body as UTF-8 text, decoded now when it is not (`body_text`).
    SharedBody text() const { return body_text(body); }
    // The raw bytes, wherever they are held; none when they are not kept.
    std::optional<std::string_view> raw_bytes() const;

    void rebuild();
    // Installs a body whose index was computed elsewhere (off the UI thread).
    void set_text(SharedBody text, LineIndex index);
    // Shows `text` (formatted off the UI thread) in place of the body, which
    // stays the text as received; readers off the UI thread share it.
    void show_formatted(SharedText text, LineIndex index);
    // Shows the body's pretty form through its index (made off the UI
    // thread over this very body).
    void show_pretty(std::shared_ptr<PrettyIndex const> index);
    void clear();

    // `pretty`'s whole text once shown_text has printed it.
    mutable SharedText printed_pretty;
};

// A large body reformatted off the UI thread: leading U+FEFF marks skipped,
// white space trimmed, then one JSON document printed again with a two-space
// indent; none for an empty rest, a rest over kMaxReformatBytes or text that
// is not JSON.
std::optional<std::string> parse_body_json(std::string_view text);

// The first Content-Type header decides; true for an "image/" type.
bool is_image_content_type(std::span<HeaderPair const> headers);

}  // namespace domain::response
