// Naming of imported items on their way into a collection folder: a name
// made unique among its siblings (`unique_item_name`), and pairs printed as
// report lines (`format_pair_lines`).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace domain::import {

// Lower-cased names already taken at one level. Names only ever join, so
// the search for a free number resumes where it last stopped for a base,
// and many equal names cost linear time.
struct TakenNames {
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::uint64_t> next_number;
};

// `preferred`, or `fallback` when it is empty, or the first of "<base> 1",
// "<base> 2", ... whose lower-cased form is free; the form joins `taken`.
// Case-insensitive so that two names never share a file on a file system
// that folds case, while the returned name keeps its case.
std::string unique_item_name(std::string_view preferred, std::string_view fallback, TakenNames& taken);

// "<first> — <second>\n" per pair.
std::string format_pair_lines(std::span<std::pair<std::string, std::string> const> pairs);

}  // namespace domain::import
