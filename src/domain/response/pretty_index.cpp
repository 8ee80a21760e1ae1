#include "domain/response/pretty_index.h"

#include <algorithm>
#include <limits>

#include "domain/opencollection/folder_files.h"
#include "domain/response/body_view.h"
#include "domain/response/char_start.h"
#include "domain/response/formatted_body.h"
#include "platform/json/pretty_lines.h"
#include "platform/json/reformat.h"

namespace domain::response {

namespace {

// A checkpoint every this many lines, or sooner after this many bytes: a
// screenful of rows is printed from at most one of these spans before it.
constexpr std::uint32_t kCheckpointLines = 64;
constexpr std::uint64_t kCheckpointBytes = 16 * 1024;

// Pieces of the whole text handed to a reader.
constexpr std::size_t kPieceBytes = 64 * 1024;

// Checkpoints a search thread takes at a time.
constexpr std::size_t kCheckpointsPerPart = 64;

constexpr std::uint64_t kMaxRows = std::numeric_limits<std::uint32_t>::max();

class IndexSink final : public platform::json::PrettyLineSink {
public:
    explicit IndexSink(std::size_t base) : base_(base) {}

    void line(std::string_view bytes, int depth, std::size_t token) override {
        if (index_.checkpoints.empty() || lines_since_ >= kCheckpointLines ||
            offset_ - index_.checkpoints.back().offset >= kCheckpointBytes) {
            index_.checkpoints.push_back({offset_, static_cast<std::uint32_t>(base_ + token),
                                          static_cast<std::uint32_t>(depth),
                                          static_cast<std::uint32_t>(rows_)});
            lines_since_ = 0;
        }
        ++lines_since_;
        // The printer's lines are the indent, then text that neither starts
        // nor ends in white space: short ones are one row, read from their
        // ends alone.
        std::size_t const indent = static_cast<std::size_t>(depth) * 2;
        if (bytes.size() <= kMaxRowBytes && indent < bytes.size()) {
            folds_.printed_row(static_cast<std::uint32_t>(rows_), indent, bytes[indent], bytes.back());
            ++rows_;
        } else {
            cuts_.clear();
            append_line_rows(cuts_, bytes, 0, bytes.size());
            for (std::size_t k = 0; k < cuts_.size(); ++k) {
                std::size_t const end = k + 1 < cuts_.size() ? cuts_[k + 1] : bytes.size();
                folds_.row(static_cast<std::uint32_t>(rows_ + k), bytes.substr(cuts_[k], end - cuts_[k]));
            }
            rows_ += cuts_.size();
        }
        offset_ += bytes.size() + 1;
    }

    std::optional<PrettyIndex> finish() && {
        if (rows_ == 0 || rows_ > kMaxRows) return std::nullopt;
        index_.size = offset_ - 1;
        index_.rows = static_cast<std::uint32_t>(rows_);
        index_.folds = std::move(folds_).finish();
        return std::move(index_);
    }

private:
    std::size_t base_ = 0;
    PrettyIndex index_;
    FoldIndexBuilder folds_;
    std::vector<std::uint32_t> cuts_;
    std::uint64_t offset_ = 0;
    std::uint64_t rows_ = 0;
    std::uint32_t lines_since_ = 0;
};

// The printed lines from a checkpoint on, each with where it starts and its
// first row, and where its rows start within it.
class LineWalker {
public:
    LineWalker(std::string_view body, PrettyIndex const& index, PrettyCheckpoint const& from)
        : printer_(body.substr(0, index.end), from.token, static_cast<int>(from.depth)),
          next_offset_(from.offset),
          next_row_(from.row) {}

    bool next() {
        line_.clear();
        if (!printer_.next_line(line_)) return false;
        offset_ = next_offset_;
        row_ = next_row_;
        cuts_.clear();
        if (line_.size() <= kMaxRowBytes)
            cuts_.push_back(0);
        else
            append_line_rows(cuts_, line_, 0, line_.size());
        next_offset_ = offset_ + line_.size() + 1;
        next_row_ = row_ + cuts_.size();
        return true;
    }

    std::string_view line() const { return line_; }
    std::uint64_t offset() const { return offset_; }
    std::size_t row() const { return row_; }
    std::vector<std::uint32_t> const& cuts() const { return cuts_; }
    std::size_t cut_end(std::size_t k) const { return k + 1 < cuts_.size() ? cuts_[k + 1] : line_.size(); }

private:
    platform::json::PrettyLinePrinter printer_;
    std::string line_;
    std::vector<std::uint32_t> cuts_;
    std::uint64_t offset_ = 0;
    std::uint64_t next_offset_ = 0;
    std::size_t row_ = 0;
    std::size_t next_row_ = 0;
};

PrettyCheckpoint const& checkpoint_at_row(PrettyIndex const& index, std::size_t row) {
    auto it = std::upper_bound(index.checkpoints.begin(), index.checkpoints.end(), row,
                               [](std::size_t r, PrettyCheckpoint const& c) { return r < c.row; });
    return it == index.checkpoints.begin() ? *it : *(it - 1);
}

PrettyCheckpoint const& checkpoint_at_offset(PrettyIndex const& index, std::uint64_t offset) {
    auto it = std::upper_bound(index.checkpoints.begin(), index.checkpoints.end(), offset,
                               [](std::uint64_t o, PrettyCheckpoint const& c) { return o < c.offset; });
    return it == index.checkpoints.begin() ? *it : *(it - 1);
}

}  // namespace

std::optional<PrettyIndex> index_pretty_json(std::string_view body) {
    std::string_view const rest = body_json_text(body);
    if (rest.empty() || rest.size() > kMaxReformatBytes ||
        body.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    auto const base = static_cast<std::size_t>(rest.data() - body.data());
    IndexSink sink(base);
    if (!platform::json::reformat_pretty_lines(rest, platform::json::Numbers::AsWritten, sink))
        return std::nullopt;
    auto index = std::move(sink).finish();
    if (index) index->end = static_cast<std::uint32_t>(base + rest.size());
    return index;
}

std::string_view PrettyRows::text(std::size_t row) const {
    if (!holds(row)) return {};
    Row const& r = rows[row - first];
    return std::string_view(bytes).substr(r.at, r.end - r.start);
}

PrettyRows print_pretty_rows(std::string_view body, PrettyIndex const& index, std::size_t row,
                             std::size_t count) {
    PrettyRows out;
    if (index.checkpoints.empty()) return out;
    PrettyCheckpoint const& from = checkpoint_at_row(index, row);
    out.first = from.row;
    std::size_t const stop = row + std::max<std::size_t>(count, 1);
    LineWalker walk(body, index, from);
    while (walk.next()) {
        std::string_view const line = walk.line();
        for (std::size_t k = 0; k < walk.cuts().size(); ++k) {
            std::size_t const a = walk.cuts()[k], b = walk.cut_end(k);
            out.rows.push_back({walk.offset() + a, walk.offset() + b, out.bytes.size(),
                                is_char_start(line, a) && is_char_start(line, b)});
            out.bytes.append(line.substr(a, b - a));
            if (walk.row() + k + 1 >= stop) return out;
        }
    }
    return out;
}

std::size_t pretty_row_at(std::string_view body, PrettyIndex const& index, std::uint64_t offset) {
    if (index.checkpoints.empty()) return 0;
    LineWalker walk(body, index, checkpoint_at_offset(index, offset));
    std::size_t last = 0;
    while (walk.next()) {
        auto const& cuts = walk.cuts();
        last = walk.row() + cuts.size() - 1;
        // The line runs to its line feed; the next one starts after it.
        if (offset > walk.offset() + walk.line().size()) continue;
        std::size_t k = cuts.size() - 1;
        while (k > 0 && walk.offset() + cuts[k] > offset) --k;
        return walk.row() + k;
    }
    return last;
}

std::string print_pretty_range(std::string_view body, PrettyIndex const& index, std::uint64_t from,
                               std::uint64_t to) {
    std::string out;
    to = std::min(to, index.size);
    if (from >= to || index.checkpoints.empty()) return out;
    // From the line of the checkpoint before `from`, then what comes before
    // `from` is cut off.
    PrettyCheckpoint const& at = checkpoint_at_offset(index, from);
    auto const until = static_cast<std::size_t>(to - at.offset);
    auto const skip = static_cast<std::size_t>(from - at.offset);
    out.reserve(until);
    platform::json::PrettyLinePrinter printer(body.substr(0, index.end), at.token,
                                              static_cast<int>(at.depth));
    printer.next_lines(out, until);
    if (out.size() > until) out.resize(until);
    out.erase(0, std::min(skip, out.size()));
    return out;
}

void print_pretty_pieces(std::string_view body, PrettyIndex const& index,
                         std::function<void(std::string_view)> const& take) {
    if (index.checkpoints.empty()) return;
    PrettyCheckpoint const& first = index.checkpoints.front();
    platform::json::PrettyLinePrinter printer(body.substr(0, index.end), first.token,
                                              static_cast<int>(first.depth));
    std::string piece;
    piece.reserve(kPieceBytes + 4096);
    while (printer.next_lines(piece, kPieceBytes)) {
        take(piece);
        piece.clear();
    }
}

namespace {

// Bytes the printer adds, or that stand between two tokens, or that end one.
bool is_between_tokens(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':' || c == '[' || c == ']' ||
           c == '{' || c == '}' || c == '"';
}

// The runs of the query that hold none of those bytes.
std::vector<std::string_view> token_runs(std::string_view query) {
    std::vector<std::string_view> runs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= query.size(); ++i) {
        if (i < query.size() && !is_between_tokens(query[i])) continue;
        if (i > start) runs.push_back(query.substr(start, i - start));
        start = i + 1;
    }
    return runs;
}

}  // namespace

// A query without a line feed only matches within a line, and the search
// goes through every line's start afresh, so the lines between two
// checkpoints are searched on their own. Where those lines' part of the body
// holds no escape, the printed text is its tokens as they stand with white
// space and separators between them: a run of the query without those
// bytes lies within one token, so lines whose body lacks any run cannot
// match and are not printed.
TextMatches find_pretty_matches(std::string_view body, PrettyIndex const& index, std::string_view query,
                                bool case_sensitive, bool whole_word) {
    if (query.empty() || index.checkpoints.empty()) return {};
    auto const runs = token_runs(query);
    if (runs.empty() || query.find('\n') != std::string_view::npos) {
        TextMatchStream stream(query, case_sensitive, whole_word);
        print_pretty_pieces(body, index, [&](std::string_view piece) { stream.feed(piece); });
        return std::move(stream).finish();
    }
    std::string_view const json = body.substr(0, index.end);
    // The lines of checkpoint `k` up to the next, searched when they may match.
    auto const search_lines = [&](std::size_t k, std::string& lines, TextMatches& out) {
        PrettyCheckpoint const& at = index.checkpoints[k];
        bool const last = k + 1 == index.checkpoints.size();
        std::size_t const to =
            std::min<std::size_t>(last ? json.size() : index.checkpoints[k + 1].token, json.size());
        std::size_t const from = std::min<std::size_t>(at.token, to);
        std::string_view const part = json.substr(from, to - from);
        bool const may_match =
            part.find('\\') != std::string_view::npos || std::ranges::all_of(runs, [&](std::string_view run) {
                return contains_text(part, run, case_sensitive);
            });
        if (!may_match) return;
        auto const size =
            static_cast<std::size_t>((last ? index.size : index.checkpoints[k + 1].offset - 1) - at.offset);
        lines.clear();
        platform::json::PrettyLinePrinter printer(json, at.token, static_cast<int>(at.depth));
        printer.next_lines(lines, size);
        if (lines.size() > size) lines.resize(size);
        for (auto const& [a, b] : find_text_matches(lines, query, case_sensitive, whole_word))
            out.emplace_back(at.offset + a, at.offset + b);
    };
    // Runs of checkpoints are searched side by side, their matches joined in order.
    std::size_t const parts = (index.checkpoints.size() + kCheckpointsPerPart - 1) / kCheckpointsPerPart;
    std::vector<TextMatches> found(parts);
    opencollection::files::run_parallel(parts, "velmor-search", [&](std::size_t part) {
        std::string lines;
        std::size_t const end = std::min(index.checkpoints.size(), (part + 1) * kCheckpointsPerPart);
        for (std::size_t k = part * kCheckpointsPerPart; k < end; ++k) search_lines(k, lines, found[part]);
    });
    TextMatches out;
    std::size_t total = 0;
    for (auto const& f : found) total += f.size();
    out.reserve(total);
    for (auto& f : found) out.insert(out.end(), f.begin(), f.end());
    return out;
}

}  // namespace domain::response
