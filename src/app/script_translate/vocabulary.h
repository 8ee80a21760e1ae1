// The vocabularies the completion popup offers: the functions and objects of
// Rhai, Postman and Bruno scripts before the request and after the response,
// the assertion expressions and the assertion operators. Static tables in
// offer order; read on the UI thread on every key press.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace app::script_translate {

enum class EntryKind : std::uint8_t { call, property, operator_ };

struct CompletionEntry {
    // What is matched and inserted.
    std::string_view label;
    // The usage text; for a call the label and its argument list.
    std::string_view signature;
    std::string_view description;
    EntryKind kind = EntryKind::call;
};

enum class Vocabulary : std::uint8_t {
    rhai_before_request,
    rhai_after_response,
    postman_before_request,
    postman_after_response,
    bruno_before_request,
    bruno_after_response,
    assertion_expressions,
    assertion_operators,
};

std::span<CompletionEntry const> vocabulary(Vocabulary which);

}  // namespace app::script_translate
