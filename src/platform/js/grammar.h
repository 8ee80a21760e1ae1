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
    X(variable_declaration, variable_declaration) \
    X(lexical_declaration, lexical_declaration) \
    X(variable_declarator, variable_declarator) \
    X(statement_block, statement_block) \
    X(empty_statement, empty_statement) \
    X(function_declaration, function_declaration) \
    X(generator_function_declaration, generator_function_declaration) \
    X(class_declaration, class_declaration) \
    X(if_statement, if_statement) \
    X(else_clause, else_clause) \
    X(while_statement, while_statement) \
    X(do_statement, do_statement) \
    X(for_statement, for_statement) \
    X(for_in_statement, for_in_statement) \
    X(labeled_statement, labeled_statement) \
    X(break_statement, break_statement) \
    X(continue_statement, continue_statement) \
    X(switch_statement, switch_statement) \
    X(switch_body, switch_body) \
    X(switch_case, switch_case) \
    X(switch_default, switch_default) \
    X(try_statement, try_statement) \
    X(catch_clause, catch_clause) \
    X(finally_clause, finally_clause) \
    X(return_statement, return_statement) \
    X(throw_statement, throw_statement) \
    X(debugger_statement, debugger_statement) \
    X(with_statement, with_statement) \
    X(import_statement, import_statement) \
    X(export_statement, export_statement) \
    X(function_expression, function_expression) \
    X(generator_function, generator_function) \
    X(arrow_function, arrow_function) \
    X(formal_parameters, formal_parameters) \
    X(class_, class) \
    X(class_heritage, class_heritage) \
    X(class_body, class_body) \
    X(method_definition, method_definition) \
    X(field_definition, field_definition) \
    X(class_static_block, class_static_block) \
    X(decorator, decorator) \
    X(private_property_identifier, private_property_identifier) \
    X(property_identifier, property_identifier) \
    X(shorthand_property_identifier, shorthand_property_identifier) \
    X(shorthand_property_identifier_pattern, shorthand_property_identifier_pattern) \
    X(statement_identifier, statement_identifier) \
    X(computed_property_name, computed_property_name) \
    X(true_, true) \
    X(false_, false) \
    X(null, null) \
    X(number, number) \
    X(string, string) \
    X(template_string, template_string) \
    X(template_substitution, template_substitution) \
    X(regex, regex) \
    X(regex_pattern, regex_pattern) \
    X(regex_flags, regex_flags) \
    X(identifier, identifier) \
    X(undefined, undefined) \
    X(this_, this) \
    X(super, super) \
    X(array, array) \
    X(object, object) \
    X(pair, pair) \
    X(spread_element, spread_element) \
    X(member_expression, member_expression) \
    X(subscript_expression, subscript_expression) \
    X(call_expression, call_expression) \
    X(arguments, arguments) \
    X(optional_chain, optional_chain) \
    X(new_expression, new_expression) \
    X(import, import) \
    X(await_expression, await_expression) \
    X(yield_expression, yield_expression) \
    X(unary_expression, unary_expression) \
    X(update_expression, update_expression) \
    X(binary_expression, binary_expression) \
    X(ternary_expression, ternary_expression) \
    X(assignment_expression, assignment_expression) \
    X(augmented_assignment_expression, augmented_assignment_expression) \
    X(sequence_expression, sequence_expression) \
    X(parenthesized_expression, parenthesized_expression) \
    X(meta_property, meta_property) \
    X(object_pattern, object_pattern) \
    X(array_pattern, array_pattern) \
    X(pair_pattern, pair_pattern) \
    X(object_assignment_pattern, object_assignment_pattern) \
    X(assignment_pattern, assignment_pattern) \
    X(rest_pattern, rest_pattern) \
    X(jsx_element, jsx_element) \
    X(jsx_self_closing_element, jsx_self_closing_element)
// clang-format on

enum class Sym : std::uint8_t {
    // Being first, it has the value 0, so a value-initialized Sym, such as an entry that a vector
    // gains through resize, reads as other.
    other,  // anonymous tokens and kinds the converter does not look at
    // Has no entry in VELMOR_JS_SYMS because tree-sitter's error symbol lies outside a grammar's
    // own numbering; sym_of returns it by a separate test.
    error,
// Takes the first argument of each X pair and drops the second. The two differ where the grammar's
// spelling is a C++ keyword: X(class_, class) becomes the enumerator class_, while class stays
// available as the node kind's text. The listed kinds and the two above must fit in 256 values.
// Adding a kind in the middle renumbers those after it, so the numbers should not be stored
// anywhere.
#define VELMOR_JS_SYM_ENUM(id, name) id,
    VELMOR_JS_SYMS(VELMOR_JS_SYM_ENUM)
#undef VELMOR_JS_SYM_ENUM
};

// Numeric ids let a child be fetched by field without comparing names at every node. They belong
// to one language object and mean nothing for another grammar.
struct Fields {
    // Tree-sitter numbers fields from 1 and uses 0 for a name the grammar lacks. The trailing
    // underscore of operator_ avoids the C++ keyword.
    TSFieldId alternative, argument, arguments, body, condition, consequence, constructor, declaration,
        finalizer, flags, function, handler, increment, index, initializer, key, kind, label, left, name,
        object, operator_, optional_chain, parameter, parameters, pattern, property, right, value;
};

// The table and the field ids are valid just for the language stored beside them, so the members
// have to be filled together. Callers get it by const reference and can share it between threads.
struct Grammar {
    // Handed to ts_parser_set_language by each thread's parser.
    TSLanguage const* language = nullptr;
    // Indexed by tree-sitter's symbol number, which turns a node's kind into a Sym with one lookup
    // instead of a string comparison.
    std::vector<Sym> by_symbol;
    // The braces set all ids to 0, meaning no such field, until they are looked up.
    Fields field{};
    // Has to be checked before the language is used: parse_module returns this text as its error
    // and never reaches the parser when it is set.
    std::string version_error;  // empty when the grammar suits the runtime
};

// Built once, on first use, by whichever thread gets there first.
Grammar const& grammar();

// Gives an answer for any symbol number, so callers can switch on the result without checking the
// range first.
inline Sym sym_of(Grammar const& g, TSSymbol s) {
    // TSSymbol has 16 bits, so -1 becomes 65535, the number tree-sitter reserves for error nodes.
    // Without this test the lookup below would take it for an index past the table and answer
    // other.
    if (s == static_cast<TSSymbol>(-1)) return Sym::error;
    // With a table of 3 entries, symbol 2 is looked up and symbol 3 gives other; an empty table
    // gives other throughout.
    return s < g.by_symbol.size() ? g.by_symbol[s] : Sym::other;
}

// A token that the parser made up keeps the symbol of the token it stands for, so it is not
// reported as error here; ts_node_is_missing tells it apart.
inline Sym sym_of(Grammar const& g, TSNode node) { return sym_of(g, ts_node_symbol(node)); }

}  // namespace platform::js
