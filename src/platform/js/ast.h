// The typed JavaScript syntax tree that `parse_module` builds and the script
// translator and the syntax-tree rewrites walk; nodes live in the module's arena.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::js {

// Byte offsets into the parsed text, end exclusive.
struct Span {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

enum class Kind : std::uint8_t {
    // Statements.
    program,
    block,
    empty,
    expression_statement,
    variable_declaration,
    variable_declarator,
    function_declaration,
    class_declaration,
    if_statement,
    while_statement,
    do_while_statement,
    for_statement,
    for_in_statement,
    for_of_statement,
    labeled_statement,
    break_statement,
    continue_statement,
    switch_statement,
    switch_case,
    try_statement,
    catch_clause,
    return_statement,
    throw_statement,
    other_statement,
    // Functions and classes.
    function_expression,
    arrow_function,
    class_expression,
    method_definition,
    property_definition,
    static_block,
    private_name,
    // Expressions.
    boolean_literal,
    null_literal,
    numeric_literal,
    bigint_literal,
    string_literal,
    template_literal,
    template_element,
    regexp_literal,
    identifier,
    this_expression,
    super_expression,
    array_expression,
    object_expression,
    property,
    spread_element,
    static_member,
    computed_member,
    private_field,
    chain,
    call,
    new_expression,
    import_expression,
    await_expression,
    yield_expression,
    unary,
    update,
    binary,
    private_in,
    logical,
    conditional,
    assignment,
    sequence,
    parenthesized,
    tagged_template,
    meta_property,
    // Patterns and assignment targets.
    binding_identifier,
    object_pattern,
    array_pattern,
    binding_property,
    assignment_pattern,
    rest_element,
};

std::string_view kind_name(Kind kind);

// Every operator of unary, update, binary, logical and assignment nodes.
enum class Op : std::uint8_t {
    // unary
    minus,
    plus,
    logical_not,
    bitwise_not,
    type_of,
    void_op,
    delete_op,
    // update
    increment,
    decrement,
    // binary
    equal,
    not_equal,
    strict_equal,
    strict_not_equal,
    less,
    less_equal,
    greater,
    greater_equal,
    shift_left,
    shift_right,
    shift_right_unsigned,
    add,
    subtract,
    multiply,
    divide,
    remainder,
    exponent,
    bitwise_or,
    bitwise_xor,
    bitwise_and,
    in,
    instance_of,
    // logical
    logical_or,
    logical_and,
    coalesce,
    // assignment
    assign,
    add_assign,
    subtract_assign,
    multiply_assign,
    divide_assign,
    remainder_assign,
    exponent_assign,
    shift_left_assign,
    shift_right_assign,
    shift_right_unsigned_assign,
    bitwise_or_assign,
    bitwise_xor_assign,
    bitwise_and_assign,
    logical_or_assign,
    logical_and_assign,
    coalesce_assign,
};

std::string_view op_text(Op op);

enum class VarKind : std::uint8_t { var_kind, let_kind, const_kind };
enum class MethodKind : std::uint8_t { constructor, method, get, set };
enum class PropertyKind : std::uint8_t { init, get, set };
enum class OtherKind : std::uint8_t { debugger, with, import_declaration, export_declaration };

// Every node starts with its kind and span; the kind tells which struct below
// it is. Required children are never null in a tree without errors; optional
// ones are null when absent. Lists hold null only for holes.
struct Node {
    Kind kind;
    Span span;
};

using NodeList = std::span<Node* const>;

template <class T>
T const& as(Node const& node) {
    return static_cast<T const&>(node);
}

// program, block, static_block.
struct Block : Node {
    NodeList body;
};

struct ExpressionStatement : Node {
    Node* expression;
};

struct VariableDeclarator : Node {
    Node* id;    // a binding pattern
    Node* init;  // optional
};

struct VariableDeclaration : Node {
    VarKind var_kind;
    std::span<VariableDeclarator* const> declarations;
};

struct Identifier;

// function_declaration, function_expression, arrow_function.
struct Function : Node {
    Identifier* id;   // optional; a binding identifier
    NodeList params;  // patterns; the last may be a rest element
    Node* body;       // a block, or for an arrow with `expression` its expression
    bool is_async = false;
    bool is_generator = false;
    bool expression = false;
};

// class_declaration, class_expression.
struct Class : Node {
    Identifier* id;     // optional
    Node* super_class;  // optional
    NodeList body;      // method definitions, property definitions, static blocks
};

// method_definition in classes; the key is an expression, an identifier for
// plain names or a private name.
struct MethodDefinition : Node {
    MethodKind method_kind;
    Node* key;
    Function* value;
    bool computed = false;
    bool is_static = false;
};

struct PropertyDefinition : Node {
    Node* key;
    Node* value;  // optional
    bool computed = false;
    bool is_static = false;
};

// if_statement and conditional.
struct Conditional : Node {
    Node* test;
    Node* consequent;
    Node* alternate;  // optional for if
};

// while_statement and do_while_statement.
struct Loop : Node {
    Node* test;
    Node* body;
};

struct For : Node {
    Node* init;    // optional: a variable declaration or an expression
    Node* test;    // optional
    Node* update;  // optional
    Node* body;
};

// for_in_statement and for_of_statement.
struct ForIn : Node {
    Node* left;  // a variable declaration with one declarator, or an assignment target
    Node* right;
    Node* body;
    bool is_await = false;
};

struct Labeled : Node {
    Identifier* label;
    Node* body;
};

// break_statement and continue_statement.
struct Jump : Node {
    Identifier* label;  // optional
};

struct SwitchCase : Node {
    Node* test;  // null for `default`
    NodeList consequent;
};

struct Switch : Node {
    Node* discriminant;
    std::span<SwitchCase* const> cases;
};

struct CatchClause : Node {
    Node* param;  // optional binding pattern
    Block* body;
};

struct Try : Node {
    Block* block;
    CatchClause* handler;  // optional
    Block* finalizer;      // optional
};

// return_statement, throw_statement, spread_element, rest_element,
// await_expression, chain, parenthesized, expression of an import.
struct Argument : Node {
    Node* argument;  // optional for return
};

struct OtherStatement : Node {
    OtherKind other_kind;
};

// identifier, binding_identifier, private_name (without the `#`).
struct Identifier : Node {
    std::string_view name;
};

struct BooleanLiteral : Node {
    bool value;
};

struct NumericLiteral : Node {
    double value;
};

// The value in decimal digits, without the `n`.
struct BigIntLiteral : Node {
    std::string_view value;
};

// Cooked UTF-8 text; a lone surrogate escape becomes U+FFFD.
struct StringLiteral : Node {
    std::string_view value;
};

struct TemplateElement : Node {
    std::string_view raw;                    // line ends normalised to LF
    std::optional<std::string_view> cooked;  // absent for a bad escape in a tagged template
};

struct TemplateLiteral : Node {
    std::span<TemplateElement* const> quasis;  // one more than expressions
    NodeList expressions;
};

struct RegExpLiteral : Node {
    std::string_view pattern;
    std::string_view flags;
};

// array_expression (elements may be spread elements or null holes) and
// array_pattern (elements are patterns or holes; the rest is separate).
struct ArrayNode : Node {
    NodeList elements;
    Node* rest;  // array_pattern only, optional
};

struct Property : Node {
    PropertyKind property_kind;
    Node* key;
    Node* value;
    bool computed = false;
    bool shorthand = false;
    bool method = false;
};

// object_expression: properties and spread elements.
struct ObjectExpression : Node {
    NodeList properties;
};

// static_member (property is an identifier), computed_member (an expression)
// and private_field (a private name).
struct Member : Node {
    Node* object;
    Node* property;
    bool optional = false;
};

// call and new_expression.
struct Call : Node {
    Node* callee;
    NodeList arguments;  // may hold spread elements
    bool optional = false;
};

struct ImportExpression : Node {
    Node* source;
    Node* options;  // optional
};

struct Yield : Node {
    Node* argument;  // optional
    bool delegate = false;
};

// unary and update.
struct Unary : Node {
    Op op;
    Node* argument;
    bool prefix = true;
};

// binary, logical, private_in (left is a private name) and assignment (left is
// an assignment target).
struct Binary : Node {
    Op op;
    Node* left;
    Node* right;
};

struct Sequence : Node {
    NodeList expressions;
};

struct TaggedTemplate : Node {
    Node* tag;
    TemplateLiteral* quasi;
};

// `new.target` and `import.meta`.
struct MetaProperty : Node {
    Identifier* meta;
    Identifier* property;
};

struct BindingProperty : Node {
    Node* key;
    Node* value;  // a pattern, possibly an assignment pattern
    bool computed = false;
    bool shorthand = false;
};

struct ObjectPattern : Node {
    std::span<BindingProperty* const> properties;
    Node* rest;  // optional rest element
};

struct AssignmentPattern : Node {
    Node* left;
    Node* right;
};

}  // namespace platform::js
