/*
 * Picks sibling names that stay distinct when lower-cased and prints name pairs as report lines.
 */
#include "domain/import/item_names.h"

#include "domain/collection/names.h"

namespace domain::import {

std::string unique_item_name(std::string_view preferred, std::string_view fallback, TakenNames& taken) {
    std::string base(preferred.empty() ? fallback : preferred);
    auto lower = collection::unicode_lower(base);
    if (taken.names.insert(lower).second) return base;
    // With "get" and "get 1" taken, "Get" tries "Get 1", returns "Get 2" and leaves 3 stored for
    // the next clash.
    auto& n = taken.next_number.try_emplace(lower, 1).first->second;
    for (;; ++n) {
        auto candidate = base + " " + std::to_string(n);
        if (taken.names.insert(collection::unicode_lower(candidate)).second) {
            ++n;
            return candidate;
        }
    }
}

std::string format_pair_lines(std::span<std::pair<std::string, std::string> const> pairs) {
    std::string out;
    for (auto const& [first, second] : pairs) out += first + " — " + second + "\n";
    return out;
}

}  // namespace domain::import
