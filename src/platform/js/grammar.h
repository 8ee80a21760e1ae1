// The tree-sitter JavaScript grammar as the converter sees it: node kinds by
// symbol, field ids, and the check that the grammar suits the runtime.
#pragma once

#include <tree_sitter/api.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::js {

// clang-format off
#define VELMOR_JS_SYMS(X) \
    X(program, program) \
    X(hash_bang_line, hash_bang_line) \
    X(comment, comment) \
    X(html_comment, html_comment) \
    X(expression_statement, expression_statement) \
    X(lexical_declaration, lexical_declaration) \
    X(variable_declarator, variable_declarator) \
    X(statement_block, statement_block) \
    X(if_statement, if_statement) \
    X(else_clause, else_clause) \
    X(while_statement, while_statement) \
    X(continue_statement, continue_statement) \
    X(switch_statement, switch_statement) \
    X(finally_clause, finally_clause) \
    X(return_statement, return_statement) \
    X(export_statement, export_statement) \
    X(function_expression, function_expression) \
    X(class_, class) \
    X(class_heritage, class_heritage) \
    X(class_body, class_body) \
    X(field_definition, field_definition) \
    X(class_static_block, class_static_block) \
    X(decorator, decorator) \
    X(property_identifier, property_identifier) \
    X(shorthand_property_identifier, shorthand_property_identifier) \
    X(computed_property_name, computed_property_name) \
    X(true_, true) \
    X(template_string, template_string) \
    X(template_substitution, template_substitution) \
    X(regex_flags, regex_flags) \
    X(identifier, identifier) \
    X(undefined, undefined) \
    X(this_, this) \
    X(object, object) \
    X(pair, pair) \
    X(member_expression, member_expression) \
    X(subscript_expression, subscript_expression) \
    X(arguments, arguments) \
    X(optional_chain, optional_chain) \
    X(import, import) \
    X(await_expression, await_expression) \
    X(unary_expression, unary_expression) \
    X(update_expression, update_expression) \
    X(assignment_expression, assignment_expression) \
    X(sequence_expression, sequence_expression) \
    X(object_pattern, object_pattern)
// clang-format on

enum class Sym : std::uint8_t {
    other,  // anonymous tokens and kinds the converter does not look at
    error,
#define VELMOR_JS_SYM_ENUM(id, name) id,
    VELMOR_JS_SYMS(VELMOR_JS_SYM_ENUM)
#undef VELMOR_JS_SYM_ENUM
};

struct Fields {
    TSFieldId alternative, argument, arguments, body, condition, consequence, constructor, declaration,
        finalizer, flags, function, handler, increment, index, initializer, key, kind, label, left, name,
        object, operator_, optional_chain, parameter, parameters, pattern, property, right, value;
};

struct Grammar {
    TSLanguage const* language = nullptr;
    std::vector<Sym> by_symbol;
    Fields field{};
    std::string version_error;  // empty when the grammar suits the runtime
};

// Built once, on first use, by whichever thread gets there first.
Grammar const& grammar();

inline Sym sym_of(Grammar const& g, TSNode node) {
    TSSymbol s = ts_node_symbol(node);
    if (s == static_cast<TSSymbol>(-1)) return Sym::error;
    return s < g.by_symbol.size() ? g.by_symbol[s] : Sym::other;
}

}  // namespace platform::js
