// The `.bru` text format of the Bruno API client read into an ordered list of
// named blocks (`parse_blocks`): dictionaries of key/value entries, texts and
// lists. The readers of request, folder, collection and environment files
// pick the blocks they need by name. The reader is total and lenient: lines
// it cannot read are skipped, an unclosed block runs to the end of the text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace domain::import::bru {

// One key/value line of a dictionary block.
struct BruEntry {
    std::string key;
    // Empty when the value was written as a list.
    std::string value;
    std::optional<std::vector<std::string>> list;
    // From a description annotation written before the entry.
    std::optional<std::string> description;
    // From a number, boolean or object annotation written before it.
    std::optional<std::string> data_type;
    // False when the key was written with a leading "~".
    bool enabled = true;

    bool operator==(BruEntry const&) const = default;
};

using BruDictionary = std::vector<BruEntry>;
using BruList = std::vector<std::string>;
// A dictionary, a text or a list, in that order of alternatives.
using BruBlockBody = std::variant<BruDictionary, std::string, BruList>;

struct BruBlock {
    // As written in the head, without the opening character.
    std::string name;
    BruBlockBody body;

    BruDictionary const* dictionary() const { return std::get_if<BruDictionary>(&body); }
    std::string const* text() const { return std::get_if<std::string>(&body); }
    BruList const* list() const { return std::get_if<BruList>(&body); }

    bool operator==(BruBlock const&) const = default;
};

using BruBlocks = std::vector<BruBlock>;

// Every block of the text in file order; block names may repeat.
BruBlocks parse_blocks(std::string_view text);

// What the collector of triple-quoted text found.
struct MultilineText {
    std::vector<std::string> lines;
    // The trimmed text after the closing quotes; empty when they are missing.
    std::string tail;
    // How many of the following lines were used.
    std::size_t consumed = 0;
    bool operator==(MultilineText const&) const = default;
};

// `rest` is the text after the opening quotes on their own line; the lines
// up to the one holding the closing quotes are collected, or every following
// line when no closing quotes come.
MultilineText read_multiline(std::string_view rest, std::span<std::string const> following);

// The comma-separated, trimmed, non-empty pieces of every line in order.
BruList parse_list_items(std::span<std::string const> lines);

// The first block with exactly this name, whatever its body.
BruBlock const* first_block(BruBlocks const& blocks, std::string_view name);
// That block's dictionary, text or list; none when the first block of the
// name has another body kind (a later block of the name is not consulted).
BruDictionary const* first_dictionary(BruBlocks const& blocks, std::string_view name);
std::string const* first_text(BruBlocks const& blocks, std::string_view name);
// The first entry with exactly this key, enabled or not.
BruEntry const* first_entry(BruDictionary const* dictionary, std::string_view key);

}  // namespace domain::import::bru
