/*
 * Builds, on first use, the lookup data that ties the tree-sitter JavaScript grammar to the
 * program's own symbol names. The language version is checked first, then the language is swapped
 * for its dense copy, and symbol and field ids are resolved by name against that copy. Later calls
 * get the same finished object.
 */
#include "platform/js/grammar.h"

#include <fmt/format.h>

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "platform/js/dense_table.h"

extern "C" TSLanguage const* tree_sitter_javascript(void);

namespace platform::js {

namespace {

Grammar build() {
    Grammar g;
    g.language = tree_sitter_javascript();
    auto version = ts_language_abi_version(g.language);
    // On a mismatch the function returns before by_symbol and the field ids are filled, so
    // version_error has to be looked at before those are used.
    if (version < TREE_SITTER_MIN_COMPATIBLE_LANGUAGE_VERSION || version > TREE_SITTER_LANGUAGE_VERSION) {
        g.version_error = fmt::format(
            "the JavaScript grammar has language version {}, but the tree-sitter library reads versions {} "
            "to {}",
            version, TREE_SITTER_MIN_COMPATIBLE_LANGUAGE_VERSION, TREE_SITTER_LANGUAGE_VERSION);
        return g;
    }
    // Most of the grammar's states are symbol lists searched one by one; full
    // rows cost under a megabyte and take about a tenth off a parse.
    g.language = velmor_dense_language(g.language);
    std::unordered_map<std::string_view, Sym> named{
#define VELMOR_JS_SYM_NAME(id, name) {#name, Sym::id},
        VELMOR_JS_SYMS(VELMOR_JS_SYM_NAME)
#undef VELMOR_JS_SYM_NAME
    };
    auto count = ts_language_symbol_count(g.language);
    // One slot for each symbol id, so a TSSymbol indexes the table directly; ids whose name is not
    // in the list stay Sym::other.
    g.by_symbol.assign(count, Sym::other);
    for (TSSymbol s = 0; s < count; ++s) {
        // Anonymous tokens are skipped, so a keyword spelled like a listed node name does not get
        // that node's Sym.
        if (ts_language_symbol_type(g.language, s) != TSSymbolTypeRegular) continue;
        auto it = named.find(ts_language_symbol_name(g.language, s));
        if (it != named.end()) g.by_symbol[s] = it->second;
    }
    auto field = [&](char const* name) {
        // The library answers 0 for a name the grammar does not have, so a misspelled field raises
        // no error here.
        return ts_language_field_id_for_name(g.language, name, static_cast<std::uint32_t>(std::strlen(name)));
    };
    auto& f = g.field;
    f.alternative = field("alternative");
    f.argument = field("argument");
    f.arguments = field("arguments");
    f.body = field("body");
    f.condition = field("condition");
    f.consequence = field("consequence");
    f.constructor = field("constructor");
    f.declaration = field("declaration");
    f.finalizer = field("finalizer");
    f.flags = field("flags");
    f.function = field("function");
    f.handler = field("handler");
    f.increment = field("increment");
    f.index = field("index");
    f.initializer = field("initializer");
    f.key = field("key");
    f.kind = field("kind");
    f.label = field("label");
    f.left = field("left");
    f.name = field("name");
    f.object = field("object");
    f.operator_ = field("operator");
    f.optional_chain = field("optional_chain");
    f.parameter = field("parameter");
    f.parameters = field("parameters");
    f.pattern = field("pattern");
    f.property = field("property");
    f.right = field("right");
    f.value = field("value");
    return g;
}

}  // namespace

// The static is initialized once, even with several threads calling, which matters because the
// dense copy made in build is never freed.
Grammar const& grammar() {
    static Grammar const g = build();
    return g;
}

}  // namespace platform::js
