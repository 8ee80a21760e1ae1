// A copy of a tree-sitter language whose parse table holds every state as a
// full row, so the parser's table lookups are one read each.
#pragma once

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

// Returns the copy, made once per call and never freed, or `base` itself
// when there is no memory for it. Lookups in the copy give what they give
// in `base` for every state and parse symbol.
const TSLanguage* velmor_dense_language(const TSLanguage* base);

// The symbols the parse table has columns for; the alias symbols that
// ts_language_symbol_count also counts come after them and are never
// looked up.
uint32_t velmor_parse_symbol_count(const TSLanguage* language);

#ifdef __cplusplus
}
#endif
