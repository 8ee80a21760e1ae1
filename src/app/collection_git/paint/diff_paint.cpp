/*
 * Turns a diff row and the palette into plain values to paint, keeping no state between calls. A
 * hunk is first reduced to its staged and mixed flags, which then steer the colours of its lines;
 * a split row goes through the same line style and run bounds for each side, so both layouts
 * agree. The text of a line takes a separate path: syntax spans and changed-word ranges are merged
 * into runs that do not overlap. Indices past the hunk and missing word ranges give empty results
 * instead of errors.
 */
#include "app/collection_git/paint/diff_paint.h"

#include <algorithm>
#include <utility>

namespace app::collection_git::diff_paint {

using app::theme::Theme;
using components::syntax::SyntaxClass;

SyntaxMode language_for_path(std::string_view path) {
    // The last dot of the whole path counts, not just of the file name: "a.d/readme" yields
    // "d/readme", which matches no entry and ends as Plain. A name such as ".json" counts as
    // having the extension "json".
    auto const dot = path.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == path.size()) return SyntaxMode::Plain;
    std::string ext(path.substr(dot + 1));
    // Folds ASCII letters only, so "JSON" finds "json" whatever the locale; the table must
    // therefore hold lower-case extensions.
    for (auto& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    struct Entry {
        std::string_view ext;
        SyntaxMode mode;
    };
    static constexpr Entry kTable[] = {
        {"json", SyntaxMode::Json},  {"jsonc", SyntaxMode::Json},  {"json5", SyntaxMode::Json},
        {"html", SyntaxMode::Html},  {"htm", SyntaxMode::Html},    {"xml", SyntaxMode::Xml},
        {"svg", SyntaxMode::Xml},    {"xsd", SyntaxMode::Xml},     {"wsdl", SyntaxMode::Xml},
        {"css", SyntaxMode::Css},    {"js", SyntaxMode::Script},   {"ts", SyntaxMode::Script},
        {"mjs", SyntaxMode::Script}, {"cjs", SyntaxMode::Script},  {"jsx", SyntaxMode::Script},
        {"tsx", SyntaxMode::Script}, {"md", SyntaxMode::Markdown}, {"markdown", SyntaxMode::Markdown},
        {"yml", SyntaxMode::Yaml},   {"yaml", SyntaxMode::Yaml},   {"csv", SyntaxMode::Csv},
    };
    for (auto const& e : kTable)
        if (e.ext == ext) return e.mode;
    return SyntaxMode::Plain;
}

HunkPaintFlags hunk_paint_flags(ProjectDiffState const& state, std::size_t file, std::size_t hunk,
                                std::span<DiffLine const> lines) {
    HunkPaintFlags flags;
    // The range view is excluded as well as views without the working tree, so the stage state is
    // asked for only where staging has a meaning.
    flags.staged = state.shows_working_tree() && !state.shows_range() &&
                   state.hunk_stage_state(file, hunk) == HunkStageState::Staged;
    bool removed = false, added = false;
    for (auto const& l : lines) {
        removed = removed || l.kind == DiffLineKind::Removed;
        added = added || l.kind == DiffLineKind::Added;
    }
    flags.mixed = removed && added;
    return flags;
}

namespace {

// The background moved towards `c` by `p`, opaque.
Rgba mix(Rgba const& bg, Rgba const& c, float p) {
    // Blends each channel linearly: with bg 0.2, c 0.7 and p 0.12 the result is 0.2 + 0.5 * 0.12 =
    // 0.26. The alpha of `c` is ignored here, so callers multiply it into `p`.
    return {bg.r + (c.r - bg.r) * p, bg.g + (c.g - bg.g) * p, bg.b + (c.b - bg.b) * p, 1.0f};
}

}  // namespace

// Context lines get only a word colour, and their empty optionals leave the rest undrawn. An
// unstaged change gets a tinted background and a solid marker; a staged one gets half the tint, a
// faint marker with a solid outline, and an edge. `mixed` matters for added lines only: their
// marker turns to the modified colour while the background stays the added one.
LineStyle diff_line_style(DiffLineKind kind, bool staged, bool mixed, Theme const& theme) {
    LineStyle style;
    if (kind == DiffLineKind::Context) {
        style.word = theme.element_hover;
        return style;
    }
    bool const added = kind == DiffLineKind::Added;
    Rgba const h = added ? theme.version_control_added : theme.version_control_deleted;
    Rgba const m = added && mixed ? theme.version_control_modified : h;
    style.word = added ? theme.version_control_word_added : theme.version_control_word_deleted;
    float const t = theme.dark ? 0.12f : 0.16f;
    float const t2 = theme.dark ? 0.06f : 0.08f;
    float const k = theme.dark ? 0.36f : 0.48f;
    Rgba const& bg = theme.editor_background;
    if (!staged) {
        style.background = mix(bg, h, t * h.a);
        style.marker_fill = m;
        return style;
    }
    style.background = mix(bg, h, t2 * h.a);
    style.marker_fill = mix(bg, m, 0.3f * m.a);
    style.marker_outline = m;
    style.edge = mix(bg, h, k * h.a);
    return style;
}

// A run is a stretch of neighbouring lines of one changed kind, so a removed line directly
// followed by an added one ends one run and starts another. For Removed, Removed, Added, index 1
// gives {false, true} and index 2 gives {true, true}.
RunBounds change_run_bounds(std::span<DiffLine const> lines, std::size_t index) {
    if (index >= lines.size()) return {};
    auto const kind = lines[index].kind;
    if (kind == DiffLineKind::Context) return {};
    return {index == 0 || lines[index - 1].kind != kind,
            index + 1 == lines.size() || lines[index + 1].kind != kind};
}

std::optional<SplitSide> split_side_style(std::span<DiffLine const> lines, std::optional<std::size_t> index,
                                          HunkPaintFlags flags, Theme const& theme) {
    if (!index || *index >= lines.size()) return std::nullopt;
    return SplitSide{*index, diff_line_style(lines[*index].kind, flags.staged, flags.mixed, theme),
                     change_run_bounds(lines, *index)};
}

std::vector<ByteRange> word_ranges_for_line(bool word_diff, FileDiff const& file, std::size_t hunk,
                                            std::size_t line) {
    if (!word_diff) return {};
    // The key pairs the hunk with the line's index; a line without an entry is normal and simply
    // has no highlighted words.
    auto it = file.word_ranges.find({hunk, line});
    return it == file.word_ranges.end() ? std::vector<ByteRange>{} : it->second;
}

Rgba syntax_colour(SyntaxClass cls, Theme const& theme) {
    switch (cls) {
        case SyntaxClass::String: return theme.syntax_string;
        case SyntaxClass::Number: return theme.syntax_number;
        // Keywords share the palette's boolean colour, and classes without a case of their own
        // fall back to the property colour.
        case SyntaxClass::Keyword: return theme.syntax_boolean;
        case SyntaxClass::Punctuation: return theme.syntax_punctuation;
        case SyntaxClass::Comment: return theme.syntax_comment;
        case SyntaxClass::Tag: return theme.syntax_tag;
        case SyntaxClass::Title: return theme.syntax_title;
        default: return theme.syntax_property;
    }
}

namespace {

// A cut inside a UTF-8 sequence would split a character.
bool on_char_boundary(std::string_view text, std::size_t at) {
    // UTF-8 continuation bytes have the form 10xxxxxx, which the mask detects. The end of the text
    // is tested first because there is no byte to read there.
    return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

// Cuts the text at every usable span and word edge, then colours each piece by what covers it. For
// "ab 12" with a number span [3, 5) and a word [1, 4) the cuts are 0, 1, 3, 4, 5: [1, 3) gets the
// background, [3, 4) both, [4, 5) only the colour.
HighlightedLine highlighted_runs(std::string_view text, SyntaxMode language, std::span<ByteRange const> words,
                                 Rgba word_colour, Theme const& theme, Highlighter const& highlight) {
    if (text.empty()) return {" ", {}};
    std::vector<SyntaxSpan> spans;
    if (text.size() <= kHighlightByteLimit && highlight) spans = highlight(language, text);
    HighlightedLine out{std::string(text), {}};
    if (spans.empty() && words.empty()) return out;
    std::vector<std::size_t> cuts{0, text.size()};
    auto cut = [&](std::uint64_t at) {
        // An edge past the text or inside a character is dropped. The piece around a dropped inner
        // edge is then not fully covered, so it stays without that colour rather than splitting
        // the character.
        if (at <= text.size() && on_char_boundary(text, static_cast<std::size_t>(at)))
            cuts.push_back(static_cast<std::size_t>(at));
    };
    for (auto const& s : spans) {
        cut(s.start);
        cut(s.end);
    }
    for (auto const& w : words) {
        cut(w.start);
        cut(w.end);
    }
    std::sort(cuts.begin(), cuts.end());
    // Sorted and without duplicates, the cuts rise strictly, so no run is empty and the runs cover
    // the text without gaps.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::size_t const a = cuts[i], b = cuts[i + 1];
        StyledRun run{a, b, std::nullopt, std::nullopt};
        // Where spans overlap, the first one in the list that covers the piece wins; word ranges
        // below follow the same rule.
        for (auto const& s : spans)
            if (s.start <= a && s.end >= b) {
                run.colour = syntax_colour(s.cls, theme);
                break;
            }
        for (auto const& w : words)
            if (w.start <= a && w.end >= b) {
                run.background = word_colour;
                break;
            }
        out.runs.push_back(run);
    }
    return out;
}

std::string format_grouped_count(std::uint64_t count) {
    std::string digits = std::to_string(count);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567 at i
        // = 1 (six left) and i = 4 (three left). The test on i keeps 123 from starting with a
        // comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

}  // namespace app::collection_git::diff_paint
