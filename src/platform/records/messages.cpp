/*
 * Builds the error texts that the record readers attach to their failures. These functions only
 * format: positions are added elsewhere, and the `expected` part is often a constant from the
 * header or the result of another function here, such as struct_expected.
 */
#include "platform/records/messages.h"

#include <fmt/format.h>

namespace platform::records::messages {

std::string invalid_type(std::string_view found, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", found, expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    return fmt::format("invalid value: {}, expected {}", found, expected);
}

std::string duplicate_field(std::string_view name) { return fmt::format("duplicate field `{}`", name); }

std::string missing_field(std::string_view name) { return fmt::format("missing field `{}`", name); }

std::string invalid_length(std::size_t n, std::string_view expected) {
    return fmt::format("invalid length {}, expected {}", n, expected);
}

std::string struct_expected(std::string_view name) { return fmt::format("struct {}", name); }

std::string struct_with_elements(std::string_view name, std::size_t k) {
    // Only exactly 1 drops the plural, so an empty record reads "with 0 elements".
    return fmt::format("struct {} with {} element{}", name, k, k == 1 ? "" : "s");
}

// The wording depends on how many names there are: none, one, two joined by "or", and from three
// on a list, as in "unknown variant `x`, expected one of `a`, `b`, `c`".
std::string unknown_variant(std::string_view text, std::span<std::string_view const> names) {
    std::string list;
    switch (names.size()) {
        case 0: list = "there are no variants"; break;
        case 1: list = fmt::format("expected `{}`", names[0]); break;
        case 2: list = fmt::format("expected `{}` or `{}`", names[0], names[1]); break;
        default:
            list = "expected one of ";
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (i > 0) list += ", ";
                list += fmt::format("`{}`", names[i]);
            }
    }
    return fmt::format("unknown variant `{}`, {}", text, list);
}

std::string no_variant_matched(std::string_view name) {
    return fmt::format("data did not match any variant of untagged enum {}", name);
}

}  // namespace platform::records::messages
