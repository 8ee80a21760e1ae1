// File-name segments made from identifiers and names: the segment check
// (`validate_path_segment`), the digest fallback for identifiers that are not
// safe as a file name (`safe_path_segment`), lowercase slugs of names
// (`file_slug`) and "<slug>--<id>.<ext>" document names (`safe_document_name`).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace app::storage::root {

// The failure of the portable path checks, carrying the offending text.
struct PortablePathError {
    enum class Kind { invalid_component, absolute_or_unsafe, escapes_root };
    Kind kind = Kind::invalid_component;
    std::string text;

    // "invalid path component: <text>" and its two siblings.
    std::string message() const;
    friend bool operator==(PortablePathError const&, PortablePathError const&) = default;
};

template <class T = void>
using PathResult = platform::expected<T, PortablePathError>;

// The longest file name the common file systems hold, in bytes.
inline constexpr std::size_t kLongestFileName = 255;

// Refuses the empty text, "." and "..", any text holding '/', '\', ':' or
// NUL, and one longer than `kLongestFileName`; everything else is one file
// name.
PathResult<> validate_path_segment(std::string_view text);

// The id itself when it is a valid segment, else the 64 lowercase hex digits
// of its SHA-256, so two unsafe ids still get different files.
std::string safe_path_segment(std::string_view id);

// ASCII letters and digits lower-cased, every run of other characters one
// "-", none at either end, at most 100 characters; "item" when empty.
std::string file_slug(std::string_view name);

// "<file_slug(name)>--<id>.<extension without leading dots>"; refused when
// that is longer than a file name may be.
PathResult<std::string> safe_document_name(std::string_view name, std::string_view id,
                                           std::string_view extension);

}  // namespace app::storage::root
