// Engine errors: parse errors with their position, and run-time errors with
// kind, text, position, carried value and the "in call to function" chain.
// Used by the engine, host functions and callers that show script failures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rhai/value.h"

namespace platform::rhai {

struct Position {
    uint32_t line = 0;
    uint32_t column = 0;
    bool known() const { return line != 0; }
    friend bool operator==(Position, Position) = default;
};

// " (line L, position P)", or "" for an unknown position.
std::string position_suffix(Position p);

struct ParseError {
    std::string message;
    Position pos;
    std::string to_string() const { return message + position_suffix(pos); }
};

enum class ErrorKind : uint8_t {
    System,
    Parsing,
    VariableExists,
    ForbiddenVariable,
    VariableNotFound,
    PropertyNotFound,
    IndexNotFound,
    FunctionNotFound,
    ModuleNotFound,
    InFunctionCall,
    InModule,
    UnboundThis,
    MismatchDataType,
    MismatchOutputType,
    IndexingType,
    ArrayBounds,
    StringBounds,
    BitFieldBounds,
    For,
    DataRace,
    NonPureMethodCallOnConstant,
    AssignmentToConstant,
    DotExpr,
    Arithmetic,
    TooManyOperations,
    TooManyVariables,
    TooManyModules,
    StackOverflow,
    DataTooLarge,
    // The run's values passed the memory limit; the message says by how much.
    TooMuchMemory,
    Terminated,
    CustomSyntax,
    Runtime,
    // Control flow that leaves through the error path; never shown to users.
    LoopBreak,
    Return,
    Exit,
};

struct EvalError {
    ErrorKind kind = ErrorKind::Runtime;
    // The error's own text without position (for InFunctionCall: the
    // function name; for Runtime: empty, the value says it).
    std::string message;
    Position pos;
    // Thrown value, termination token or exit value.
    Value value;
    // The wrapped error of an InFunctionCall.
    std::shared_ptr<EvalError> inner;
    // InFunctionCall: where the called function came from (a module's path).
    std::string source;

    // The full text: own text, wrapped texts and positions.
    std::string to_string() const;
    // The full text minus the outermost position (what `catch` sees as `message`).
    std::string text_without_position() const;
    bool catchable() const;
    // "ErrorArithmetic", "ErrorInFunctionCall", ...
    std::string_view variant_name() const;
    // The innermost error below the function-call wrappers.
    EvalError const& innermost() const;
    // Adds the variant's own fields ("variable", "function", "length", ...)
    // to the map `catch (e)` receives.
    void add_fields(Map& m) const;
};

EvalError make_error(ErrorKind kind, std::string message, Position pos = {});
// `throw value` / a host function's string error.
EvalError runtime_error(Value value, Position pos = {});

// "Data type incorrect: {actual} (expecting {expected})".
EvalError mismatch(std::string_view actual, std::string_view expected, Position pos = {});

}  // namespace platform::rhai
