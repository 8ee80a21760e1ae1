/*
 * Turns script text into a Module by way of a tree-sitter tree: collect_parse_errors lists what
 * the parser marked as wrong, then a Converter builds the typed nodes in the module's arena and
 * gets the same error list to add to. The text is copied into the arena first, because the tree is
 * parsed from that copy and messages are cut from it. Failures found on the way come back as
 * entries in errors, with program already pointing at an empty block. The tree is freed before
 * returning, while the parser stays with its thread for the next call.
 */
#include "platform/js/parse.h"

#include <fmt/format.h>
#include <tree_sitter/api.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/js/convert.h"
#include "platform/js/grammar.h"

namespace platform::js {

namespace {

constexpr std::string_view text_too_large = "the script is too large to parse";
constexpr std::string_view parser_gave_up = "the JavaScript parser gave up";

// One parser per thread, made on first use; tree-sitter parsers are not shared.
struct ThreadParser {
    TSParser* parser = nullptr;
    ~ThreadParser() {
        if (parser) ts_parser_delete(parser);
    }
};

// Returns null if the language is refused. The pointer is then null again, so the next call on
// this thread makes a new attempt.
TSParser* thread_parser(Grammar const& g) {
    thread_local ThreadParser tp;
    if (!tp.parser) {
        tp.parser = ts_parser_new();
        if (!ts_parser_set_language(tp.parser, g.language)) {
            ts_parser_delete(tp.parser);
            tp.parser = nullptr;
        }
    }
    return tp.parser;
}

std::string_view first_line(std::string_view text, std::size_t max) {
    auto cut = text.find_first_of("\r\n");
    if (cut != std::string_view::npos) text = text.substr(0, cut);
    if (text.size() > max) {
        // Moves back over UTF-8 continuation bytes so that no character is split. With max 30 and
        // a three-byte character at bytes 29 to 31, byte 30 is a continuation byte, so the cut
        // falls at 29.
        std::size_t end = max;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text = text.substr(0, end);
    }
    return text;
}

void report(std::vector<SyntaxError>& errors, TSNode node, std::string_view what) {
    auto p = ts_node_start_point(node);
    errors.push_back({fmt::format("{} at line {}, column {}", what, p.row + 1, p.column + 1),
                      {ts_node_start_byte(node), ts_node_end_byte(node)}});
}

// What tree-sitter marks as wrong: error nodes for text it skipped and
// missing nodes for tokens it made up. The walk uses a cursor, not recursion.
void collect_parse_errors(TSNode root, std::string_view source, std::vector<SyntaxError>& errors) {
    TSTreeCursor cursor = ts_tree_cursor_new(root);
    for (;;) {
        TSNode node = ts_tree_cursor_current_node(&cursor);
        bool descend = false;
        if (ts_node_symbol(node) == static_cast<TSSymbol>(-1)) {
            // Name the first token that could not be placed.
            TSNode leaf = node;
            while (ts_node_child_count(leaf) > 0) leaf = ts_node_child(leaf, 0);
            auto s = ts_node_start_byte(leaf);
            auto e = ts_node_end_byte(leaf);
            std::string_view t = e > s && e <= source.size() ? source.substr(s, e - s) : std::string_view{};
            t = first_line(t, 30);
            if (t.empty())
                report(errors, node, "unexpected end of script");
            else
                report(errors, leaf, fmt::format("unexpected `{}`", t));
        } else if (ts_node_is_missing(node)) {
            // A made-up token is named as written; a made-up name by its kind.
            std::string kind = ts_node_type(node);
            if (ts_node_is_named(node)) {
                std::replace(kind.begin(), kind.end(), '_', ' ');
                report(errors, node, fmt::format("missing {}", kind));
            } else {
                report(errors, node, fmt::format("missing `{}`", kind));
            }
        } else {
            // Subtrees without errors are skipped. Error nodes are not entered either, so one
            // stretch of bad text gives one message.
            descend = ts_node_has_error(node);
        }
        if (descend && ts_tree_cursor_goto_first_child(&cursor)) continue;
        bool moved = false;
        // Climbs until an ancestor has a next sibling; failing to climb means the root is reached
        // and the walk is over.
        while (!(moved = ts_tree_cursor_goto_next_sibling(&cursor)))
            if (!ts_tree_cursor_goto_parent(&cursor)) break;
        if (!moved) break;
    }
    ts_tree_cursor_delete(&cursor);
}

}  // namespace

Module parse_module(std::string_view text) {
    Module m;
    m.arena = std::make_unique<Arena>();
    m.source = m.arena->copy_text(text);
    auto* empty = m.arena->make<Block>();
    empty->kind = Kind::program;
    empty->span = {0, 0};
    m.program = empty;
    Grammar const& g = grammar();
    if (!g.version_error.empty()) {
        m.errors.push_back({g.version_error, {}});
        return m;
    }
    // Tree-sitter takes a 32-bit length, so the size is checked before the casts below can cut it
    // short.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
        m.errors.push_back({std::string(text_too_large), {}});
        return m;
    }
    empty->span.end = static_cast<std::uint32_t>(text.size());
    TSParser* parser = thread_parser(g);
    if (!parser) {
        m.errors.push_back({std::string(parser_gave_up), {}});
        return m;
    }
    TSTree* tree =
        ts_parser_parse_string(parser, nullptr, m.source.data(), static_cast<std::uint32_t>(m.source.size()));
    if (!tree) {
        // After a parse that stopped early, the parser would try to resume it on the next call;
        // the reset makes it start afresh.
        ts_parser_reset(parser);
        m.errors.push_back({std::string(parser_gave_up), {}});
        return m;
    }
    TSNode root = ts_tree_root_node(tree);
    if (ts_node_has_error(root)) collect_parse_errors(root, m.source, m.errors);
    {
        // The inner scope ends the converter before the tree it reads from is deleted.
        Converter conv(g, *m.arena, m.source, m.errors);
        m.program = conv.program(root);
    }
    ts_tree_delete(tree);
    // Parser errors and converter errors were appended in two runs. A stable sort merges them by
    // position and keeps the parser's first where both start at the same byte.
    std::stable_sort(m.errors.begin(), m.errors.end(),
                     [](SyntaxError const& a, SyntaxError const& b) { return a.span.start < b.span.start; });
    return m;
}

}  // namespace platform::js
