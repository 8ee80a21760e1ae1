// The lowering functions of one pass, shared by the lowering's files: each
// takes the pass's context and syntax-tree nodes and returns Rhai text or
// appends lines to an output text. None fails; what cannot be expressed
// becomes a placeholder and a warning.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/script/translate/chain.h"
#include "domain/script/translate/context.h"

namespace domain::script::translate {

// Expressions.
std::string lower_expression(LowerContext& ctx, js::Node const& node);
// A regular-expression literal as a RegExp value, whatever its flags.
std::string regexp_value_text(LowerContext& ctx, js::Node const& node);
// An operand converted to text (String(), `+`, a template): a
// regular-expression literal becomes the text of its RegExp value, "/a/g";
// anything else is lowered as usual.
std::string lower_text_operand(LowerContext& ctx, js::Node const& node);
// Keeps a regular-expression literal as the marked "/*re*/" or "/*rx*/" form.
std::string lower_regex_argument(LowerContext& ctx, js::Node const& node);
// An argument or index, lowered once per pass (see LowerContext).
std::string lower_argument(LowerContext& ctx, js::Node const& node, bool regex_form = false);
// A call that fails with "<snippet> is not supported in translated scripts"
// where it runs, marked "/* TODO (script): <snippet> */", and the warning
// "unsupported expression: <snippet>".
std::string lower_unsupported_expression(LowerContext& ctx, js::Node const& node);
std::string unsupported_expression_at(LowerContext& ctx, js::Span span);
// The same warning and mark on undefined, for a member read the translation
// does not know.
std::string unknown_member_read_at(LowerContext& ctx, js::Span span);
// The `this` of the expression rule, and the plainer one of calls.
std::string this_text(LowerContext& ctx);
std::string this_reference(LowerContext& ctx);
// `js_bitwise("<op>", a, b)` for a bitwise operator or its compound
// assignment; none for any other operator.
std::optional<std::string> bitwise_text(js::Op op, std::string const& a, std::string const& b);
// A write to an undeclared Postman sandbox global.
std::string pm_global_assign(LowerContext& ctx, std::string_view name, js::Op op, std::string const& value);
// The text placed inside a TODO comment.
std::string comment_safe(std::string_view text);

// Member access, optional chains and literals.
std::string lower_static_member(LowerContext& ctx, js::Member const& member);
std::string lower_optional_chain(LowerContext& ctx, js::Node const& element);
std::string lower_array_literal(LowerContext& ctx, js::ArrayNode const& array);
std::string lower_object_literal(LowerContext& ctx, js::ObjectExpression const& object);
std::string legacy_use_wrap(LowerContext& ctx, std::string_view root, std::string text);

// Calls. The arguments of one call, lowered once: the non-spread texts, and
// the argument array that also carries spread elements. A form that reads
// arguments by position cannot carry a spread, so reading them is noted.
class CallArgs {
public:
    // Nothing is lowered until the first read.
    CallArgs(LowerContext& ctx, js::NodeList arguments, bool regex_form = false);
    std::size_t n();
    bool spread() const { return spread_; }
    std::string const& at(std::size_t i);
    std::string or_unit(std::size_t i);
    std::string all();
    std::string from(std::size_t k);
    std::vector<std::string> const& texts();
    // "[" + all + "]", or the fold of js_array_push / js_array_extend.
    std::string const& array();
    void forget_reads() { read_ = false; }
    bool read() const { return read_; }

private:
    void lower();

    LowerContext& ctx_;
    js::NodeList arguments_;
    bool regex_form_;
    bool lowered_ = false;
    std::vector<std::string> texts_;
    std::string array_;
    bool spread_ = false;
    bool read_ = false;
};

std::string lower_call(LowerContext& ctx, js::Call const& call);
// The method-call rules for `o.m(...)`; `object_text`, when given, stands
// for o already lowered (inside an optional chain).
std::string lower_method_call(LowerContext& ctx, js::Call const& call, CallArgs& args,
                              std::optional<std::string> object_text = std::nullopt);
MemberChain call_chain(LowerContext& ctx, js::Call const& call);
std::string lower_elements(LowerContext& ctx, js::NodeList arguments);
std::string regex_literal_flags(std::string_view source, js::Span span);
bool is_sandbox_global(LowerContext& ctx, std::string_view name);
std::string lower_new(LowerContext& ctx, js::Call const& call);
// Marks the Dates in the value JSON.stringify writes, through its array and
// object literals: `new Date(...)` and the variables made from one (see
// LowerContext::json_dates).
void mark_json_dates(LowerContext& ctx, js::Node const* root);
// Marks the `new Map(...)` and `new Error(...)` among a chai call's
// arguments (see LowerContext::chai_objects).
void mark_chai_objects(LowerContext& ctx, js::NodeList arguments);
std::optional<std::string> lower_test_call(LowerContext& ctx, js::Call const& call);
std::optional<std::string> lower_expect_fail(LowerContext& ctx, js::Node const& expression);
std::optional<std::string> lower_module_call(MemberChain const& chain);
// The binding of a variable that holds a moment: the prefix and the
// variable's Rhai name; its methods lower as those of a moment chain.
inline constexpr std::string_view kMomentValuePrefix = "moment_value:";
// After the prefix, the mark of a moment in UTC mode.
inline constexpr std::string_view kMomentUtcMark = "u:";
// The text that moment.ISO_8601 lowers to, as a format.
inline constexpr std::string_view kMomentIsoFormat = "\x01ISO_8601";
// The key under which a compiled ajv validator's name finds the options
// of the ajv instance that compiled it.
inline constexpr std::string_view kAjvOptionsOf = "ajv_options_of:";
// The binding of a variable made from `new Date(...)`.
inline constexpr std::string_view kDateValueBinding = "date_value";
// Whether the chain (its root resolved) gives a moment.
bool is_moment_chain(MemberChain const& chain);
// Whether the moment that chain gives is in UTC mode.
bool is_utc_moment_chain(MemberChain const& chain);
// `new Ajv(options).compile(schema)` in one expression: the lowered schema
// and options, and whether the options ask for all errors.
struct AjvCompile {
    std::string schema;
    std::string options;
    bool all = false;
    // The options may ask for coerceTypes (a literal naming it, or any
    // other expression).
    bool coerces = false;
};
// Marks an ajv instance or validator whose options may ask for coerceTypes.
inline constexpr std::string_view kAjvCoerces = "ajv_coerces:";
std::optional<AjvCompile> ajv_compile_of_new(LowerContext& ctx, js::Node const& expression);
// The call that validates `data`; `options` is ", " and the instance's
// options, or empty. When they may coerce, data that is a variable gets
// back what `coerceTypes` made of it, as ajv changes it in place.
std::string ajv_validate_text(std::string const& schema, std::string const& data, bool all,
                              std::string const& options, bool coerces = false);
// Puts the module a chain's root stands for in its place: a binding's
// module, or the module of a `require("...")` call written as the root.
void resolve_module_root(LowerContext const& ctx, MemberChain& chain);
bool is_sandbox_module(std::string_view name);
// A built-in function or constructor used as a value, unless the script
// declares the name.
std::optional<std::string> builtin_function_value(LowerContext const& ctx, std::string_view name);
// Constructors (Object, Array, Map, ...) that stand for their name as values.
bool is_constructor_value(std::string_view name);
// The closure of a global function (parseInt, btoa, ...) whatever the script declares.
std::optional<std::string> global_function_closure(std::string_view name);
// What a Bruno `require` of the module gives: "()" for a module whose uses
// are lowered through its binding, else a call that fails where it runs
// naming the module.
std::string bruno_required_value(std::string_view module);
std::optional<std::string> builtin_method_value(LowerContext const& ctx, std::string_view object,
                                                std::string_view name);

// Statements.
void lower_statement(LowerContext& ctx, js::Node const& statement, std::string& out);
std::string lower_condition(LowerContext& ctx, js::Node const& expression);
void lower_body(LowerContext& ctx, js::NodeList statements, std::string& out);
void lower_statement_list(LowerContext& ctx, js::NodeList statements, std::string& out);
void lower_function_declaration(LowerContext& ctx, js::Function const& function, std::string& out);
void lower_for_statement(LowerContext& ctx, js::For const& loop, std::optional<std::string_view> label,
                         std::string& out);
void lower_unsupported_statement(LowerContext& ctx, std::string& out, js::Span span, std::string_view kind);
std::optional<std::string> lodash_mutator_target(LowerContext& ctx, js::Node const& expression);
void lower_variable_declaration(LowerContext& ctx, js::VariableDeclaration const& declaration,
                                std::string& out);
// Pushes a label inside a loop body: its two flags and its entry.
void push_label(LowerContext& ctx, std::string_view label, std::optional<std::string> prelude,
                std::string& out);
void write_label_checks(LowerContext& ctx, std::string& out);

// What a function body saves and starts empty, so that loops, switches and
// labels outside it cannot be reached from inside.
class BodyStacks {
public:
    explicit BodyStacks(LowerContext& ctx);
    ~BodyStacks();
    BodyStacks(BodyStacks const&) = delete;
    BodyStacks& operator=(BodyStacks const&) = delete;

private:
    LowerContext& ctx_;
    std::vector<SwitchEntry> switches_;
    std::vector<std::optional<std::string>> preludes_;
    std::vector<LabelEntry> labels_;
    unsigned loop_depth_;
};

// Functions and classes.
std::string lower_class(LowerContext& ctx, js::Class const& cls, std::string_view binding_name);
std::string lower_function(LowerContext& ctx, js::Function const& function);
// A named function's closure with the name messages show and the source text
// String() gives; async functions and generators stay as they are.
std::string named_function(LowerContext& ctx, js::Function const& f, std::string closure);
struct LoweredParams {
    std::string text;
    std::vector<std::string> prologue;
};
LoweredParams lower_params(LowerContext& ctx, js::NodeList params);
std::string lower_statement_block_unit(LowerContext& ctx, js::NodeList statements);

// Assignments and patterns.
// As a statement, or as a value: Rhai assigns only in statements, so the
// plain forms are then written as a block that gives the target's value.
std::string lower_assignment(LowerContext& ctx, js::Binary const& assignment, bool as_statement = false);
// An expression as a whole statement (an assignment keeps its plain form).
std::string lower_expression_as_statement(LowerContext& ctx, js::Node const& expression);
std::optional<std::pair<std::string, std::string>> accessor_target(LowerContext& ctx, js::Node const& target);
std::string place_text(LowerContext& ctx, js::Node const& target);
// Whether Rhai can assign to the target's place: a name, or members of a
// name or of `this` inside a function. Members of anything else (a call's
// result, a literal) are refused when the script compiles.
bool is_assignable_place(LowerContext const& ctx, js::Node const& target);
void destructure_binding(LowerContext& ctx, js::Node const& pattern, std::optional<std::string> source,
                         NameSet const& already_declared, std::string& out);
void destructure_assignment(LowerContext& ctx, js::Node const& target, std::string const& source,
                            std::vector<std::string>& statements);
struct LoopItem {
    std::string variable;
    std::vector<std::string> prelude;
};
LoopItem bind_loop_item(LowerContext& ctx, js::Node const& left, bool await);

}  // namespace domain::script::translate
