// Row keys that keep a list row's identity from frame to frame
// (`stable_hash`): SipHash-1-3 with both keys zero over a kind word and a key
// text, each followed by one 0xFF byte. The same in every process and run;
// the sidebar's lists and the collection menu key their rows with it.
#pragma once

#include <cstdint>
#include <string_view>

namespace app::collection_menu {

std::uint64_t stable_hash(std::string_view prefix, std::string_view key);

}  // namespace app::collection_menu
