/*
 * Maps each syntax node kind to its printable name through a table indexed by the enum's value.
 */
#include <array>

#include "platform/js/ast.h"

namespace platform::js {

namespace {

// The order must be that of Kind in ast.h, since a name is found by position alone: Kind::block
// has the value 1 and so reads the second entry. A new kind needs its name at the same place here.
constexpr std::array kind_names{
    "program",
    "block",
    "empty",
    "expression_statement",
    "variable_declaration",
    "variable_declarator",
    "function_declaration",
    "class_declaration",
    "if_statement",
    "while_statement",
    "do_while_statement",
    "for_statement",
    "for_in_statement",
    "for_of_statement",
    "labeled_statement",
    "break_statement",
    "continue_statement",
    "switch_statement",
    "switch_case",
    "try_statement",
    "catch_clause",
    "return_statement",
    "throw_statement",
    "other_statement",
    "function_expression",
    "arrow_function",
    "class_expression",
    "method_definition",
    "property_definition",
    "static_block",
    "private_name",
    "boolean_literal",
    "null_literal",
    "numeric_literal",
    "bigint_literal",
    "string_literal",
    "template_literal",
    "template_element",
    "regexp_literal",
    "identifier",
    "this_expression",
    "super_expression",
    "array_expression",
    "object_expression",
    "property",
    "spread_element",
    "static_member",
    "computed_member",
    "private_field",
    "chain",
    "call",
    "new_expression",
    "import_expression",
    "await_expression",
    "yield_expression",
    "unary",
    "update",
    "binary",
    "private_in",
    "logical",
    "conditional",
    "assignment",
    "sequence",
    "parenthesized",
    "tagged_template",
    "meta_property",
    "binding_identifier",
    "object_pattern",
    "array_pattern",
    "binding_property",
    "assignment_pattern",
    "rest_element",
};
// This catches a missing or surplus name, but only by count; two names in swapped places would
// still compile. It also relies on rest_element staying the last kind.
static_assert(kind_names.size() == static_cast<std::size_t>(Kind::rest_element) + 1);

}  // namespace

// A value past the table, such as one cast from a stray integer, gives "?" rather than a read out
// of bounds.
std::string_view kind_name(Kind kind) {
    auto i = static_cast<std::size_t>(kind);
    return i < kind_names.size() ? kind_names[i] : "?";
}

}  // namespace platform::js
