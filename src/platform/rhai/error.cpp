/*
 * Renders script errors as text, classifies them and takes their messages apart again into named
 * fields. An error may wrap an inner one, so the text is built by recursion from the innermost
 * failure outwards, with one "in call to" or "in module" line for each wrapper. Most details are
 * held only inside the message, and the field extraction finds them by searching for fixed
 * wording. The wording of messages and the prefixes searched for here therefore form one contract
 * and must change together. The small builders at the end make the plain errors, with the payload
 * in either the message or the value.
 */
#include "platform/rhai/error.h"

#include <cstdlib>

#include "platform/rhai/format.h"

namespace platform::rhai {

// Starts with a space and is empty for an unknown position, so callers append it without a check.
std::string position_suffix(Position p) {
    if (!p.known()) return {};
    return " (line " + std::to_string(p.line) + ", position " + std::to_string(p.column) + ")";
}

namespace {

// The text of a thrown value as the host prints it.
std::string host_text(Value const& raw) {
    // The kind is tested on the dereferenced value; a string is shown bare, while a character gets
    // single quotes, so a thrown 'x' reads "Runtime error: 'x'".
    Value const& v = raw.deref();
    switch (v.kind()) {
        case Kind::String: return v.text();
        case Kind::Char: {
            std::string s = "'";
            utf8_append(s, v.as_char());
            return s + "'";
        }
        default: return display_text(v);
    }
}

// Leaves out the position of `e` itself, which to_string adds, but includes those of wrapped
// errors. For kinds that reach the default case the message is already the complete sentence.
std::string own_text(EvalError const& e) {
    switch (e.kind) {
        case ErrorKind::InFunctionCall: {
            // The inner error's position lies in the called function's source.
            std::string inner;
            if (e.inner) {
                inner = own_text(*e.inner);
                if (!e.source.empty()) inner += " @ '" + e.source + "'";
                inner += position_suffix(e.inner->pos);
            }
            std::string from = e.source.empty() ? std::string() : " (from '" + e.source + "')";
            // For this kind the message holds the called function's name; names starting with
            // "anon$" are reported as closures, without the name.
            if (e.message.starts_with("anon$")) return inner + "\nin closure call" + from;
            return inner + "\nin call to function '" + e.message + "'" + from;
        }
        case ErrorKind::InModule: {
            // Uses to_string, not own_text, so the inner position is already in the text and must
            // not be appended again.
            std::string inner = e.inner ? e.inner->to_string() : std::string();
            if (e.message.empty()) return inner + "\nin module";
            return inner + "\nin module '" + e.message + "'";
        }
        case ErrorKind::Runtime: {
            Value const& v = e.value.deref();
            // Throwing () or an empty string gives the bare text, with no dangling colon.
            if (v.is_unit() || (v.kind() == Kind::String && v.text().empty())) return "Runtime error";
            return "Runtime error: " + host_text(v);
        }
        case ErrorKind::Parsing: return "Syntax error: " + e.message;
        case ErrorKind::Arithmetic: return e.message.empty() ? "Arithmetic error" : e.message;
        case ErrorKind::DotExpr: return e.message.empty() ? "Malformed dot expression" : e.message;
        case ErrorKind::Terminated: return "Script terminated";
        case ErrorKind::DataTooLarge: return e.message + " too large";
        case ErrorKind::TooManyOperations: return "Too many operations";
        case ErrorKind::TooManyVariables: return "Too many variables defined";
        case ErrorKind::TooManyModules: return "Too many modules imported";
        case ErrorKind::StackOverflow: return "Stack overflow";
        case ErrorKind::LoopBreak: return "'break' must be within a loop";
        case ErrorKind::Return: return "NOT AN ERROR - function returns value";
        case ErrorKind::Exit: return "NOT AN ERROR - exit value";
        default: return e.message;
    }
}

// Text that lacks the prefix comes back whole, so a message worded differently still yields a
// field value. An empty prefix also returns everything.
std::string after(std::string const& s, std::string_view prefix) {
    return s.starts_with(prefix) ? s.substr(prefix.size()) : s;
}

// The text between `open` and the next `close` after it, or "".
std::string between(std::string const& s, std::string_view open, std::string_view close) {
    size_t a = s.find(open);
    if (a == std::string::npos) return {};
    // The search for `close` starts past `open`, which lets both be the same quote: "a 'b' c"
    // gives "b".
    a += open.size();
    size_t b = s.find(close, a);
    return b == std::string::npos ? std::string() : s.substr(a, b - a);
}

// Reads the number right after the first occurrence of `word`, stopping at the first character
// that is not part of it: "only 3 items" with "only " gives 3. A missing word or number gives 0,
// which looks the same as a real 0.
int64_t number_after(std::string const& s, std::string_view word) {
    size_t a = s.find(word);
    if (a == std::string::npos) return 0;
    return std::strtoll(s.c_str() + a + word.size(), nullptr, 10);
}

// Fields whose value is the message minus a fixed lead-in.
struct PrefixField {
    ErrorKind kind;
    std::string_view field;
    std::string_view prefix;
};
// An empty prefix marks kinds whose message is the bare value, such as the module name for
// InModule.
constexpr PrefixField kPrefixFields[] = {
    {ErrorKind::VariableExists, "variable", "Variable already defined: "},
    {ErrorKind::ForbiddenVariable, "variable", "Forbidden variable name: "},
    {ErrorKind::VariableNotFound, "variable", "Variable not found: "},
    {ErrorKind::PropertyNotFound, "variable", "Property not found: "},
    {ErrorKind::IndexNotFound, "index", "Invalid index: "},
    {ErrorKind::FunctionNotFound, "function", "Function not found: "},
    {ErrorKind::ModuleNotFound, "module", "Module not found: "},
    {ErrorKind::InModule, "module", ""},
    {ErrorKind::AssignmentToConstant, "variable", "Cannot modify constant "},
    {ErrorKind::IndexingType, "type", "Indexer unavailable: "},
    {ErrorKind::DotExpr, "property", ""},
    {ErrorKind::DataTooLarge, "type", ""},
};

// The function a constant-receiver error names: setters and indexers by
// their registered names.
std::string non_pure_function(std::string const& m) {
    // The results match the names under which Engine registers accessors: "Cannot modify property
    // 'x'" gives "set$x". Messages of no accessor form fall through to the first quoted name.
    if (m.starts_with("Cannot modify property '")) return "set$" + between(m, "'", "'");
    if (m.starts_with("Non-pure property ")) return "get$" + between(m, "property ", " cannot");
    if (m.starts_with("Cannot assign to indexer")) return "index$set$";
    if (m.starts_with("Non-pure indexer")) return "index$get$";
    return between(m, "'", "'");
}

}  // namespace

// Adds to `m` without clearing it; kinds found neither in the table nor in the switch add nothing.
void EvalError::add_fields(Map& m) const {
    for (auto const& p : kPrefixFields)
        if (p.kind == kind) m.set(p.field, Value::string(after(message, p.prefix)));
    switch (kind) {
        case ErrorKind::InFunctionCall:
            m.set("function", Value::string(message));
            m.set("source", Value::string(source));
            break;
        case ErrorKind::MismatchDataType:
        case ErrorKind::MismatchOutputType: {
            // Tells apart the two wordings made by mismatch(). "Data type incorrect, expecting
            // int" gives requested "int" and an empty actual; "Data type incorrect: string
            // (expecting int)" gives "int" and "string".
            bool no_actual = message.find(", expecting ") != std::string::npos;
            m.set("requested", Value::string(no_actual ? after(message, "Data type incorrect, expecting ")
                                                       : between(message, "(expecting ", ")")));
            m.set("actual", Value::string(no_actual ? std::string() : between(message, ": ", " (expecting")));
            break;
        }
        case ErrorKind::ArrayBounds:
        case ErrorKind::StringBounds:
        case ErrorKind::BitFieldBounds:
            m.set("length", Value::integer(number_after(message, "only ")));
            m.set("index", Value::integer(number_after(message, "index ")));
            break;
        case ErrorKind::DataRace: {
            // The name may itself hold quotes: everything up to the closing one.
            std::string name = after(message, "Data race detected");
            // "Data race detected on variable 'x'" is cut to "x'" here and to "x" below; the
            // message without a variable leaves the name empty.
            if (!name.empty()) name = after(name, " on variable '");
            if (!name.empty() && name.back() == '\'') name.pop_back();
            m.set("variable", Value::string(std::move(name)));
            break;
        }
        case ErrorKind::NonPureMethodCallOnConstant:
            m.set("function", Value::string(non_pure_function(message)));
            break;
        case ErrorKind::Terminated: m.set("token", value); break;
        default: break;
    }
}

// Only the outermost position is dropped; those of inner errors stay in the text.
std::string EvalError::text_without_position() const { return own_text(*this); }

std::string EvalError::to_string() const { return own_text(*this) + position_suffix(pos); }

// Exceeded limits, termination and the control-flow kinds LoopBreak, Return and Exit are refused.
// A new ErrorKind counts as catchable unless it is listed here.
bool EvalError::catchable() const {
    switch (kind) {
        case ErrorKind::System:
        case ErrorKind::Parsing:
        case ErrorKind::TooManyOperations:
        case ErrorKind::TooManyVariables:
        case ErrorKind::TooManyModules:
        case ErrorKind::StackOverflow:
        case ErrorKind::DataTooLarge:
        case ErrorKind::TooMuchMemory:
        case ErrorKind::Terminated:
        case ErrorKind::CustomSyntax:
        case ErrorKind::LoopBreak:
        case ErrorKind::Return:
        case ErrorKind::Exit: return false;
        default: return true;
    }
}

// Indexed by the enum's numeric value, so the table must keep the exact order of ErrorKind and
// gain an entry with each new kind. The views refer to static text and stay valid.
std::string_view EvalError::variant_name() const {
    static constexpr std::string_view names[] = {
        "ErrorSystem",
        "ErrorParsing",
        "ErrorVariableExists",
        "ErrorForbiddenVariable",
        "ErrorVariableNotFound",
        "ErrorPropertyNotFound",
        "ErrorIndexNotFound",
        "ErrorFunctionNotFound",
        "ErrorModuleNotFound",
        "ErrorInFunctionCall",
        "ErrorInModule",
        "ErrorUnboundThis",
        "ErrorMismatchDataType",
        "ErrorMismatchOutputType",
        "ErrorIndexingType",
        "ErrorArrayBounds",
        "ErrorStringBounds",
        "ErrorBitFieldBounds",
        "ErrorFor",
        "ErrorDataRace",
        "ErrorNonPureMethodCallOnConstant",
        "ErrorAssignmentToConstant",
        "ErrorDotExpr",
        "ErrorArithmetic",
        "ErrorTooManyOperations",
        "ErrorTooManyVariables",
        "ErrorTooManyModules",
        "ErrorStackOverflow",
        "ErrorDataTooLarge",
        "ErrorTooMuchMemory",
        "ErrorTerminated",
        "ErrorCustomSyntax",
        "ErrorRuntime",
        "LoopBreak",
        "Return",
        "Exit",
    };
    return names[static_cast<size_t>(kind)];
}

// Unwraps function-call layers only and stops at an InModule error or at a call without an inner
// error. The reference points into this error's own chain, so it must not outlive it.
EvalError const& EvalError::innermost() const {
    EvalError const* e = this;
    while (e->kind == ErrorKind::InFunctionCall && e->inner) e = e->inner.get();
    return *e;
}

EvalError make_error(ErrorKind kind, std::string message, Position pos) {
    EvalError e;
    e.kind = kind;
    e.message = std::move(message);
    e.pos = pos;
    return e;
}

// The payload goes into `value` and the message stays empty, since own_text builds Runtime text
// from the value alone.
EvalError runtime_error(Value value, Position pos) {
    EvalError e;
    e.kind = ErrorKind::Runtime;
    e.value = std::move(value);
    e.pos = pos;
    return e;
}

// An empty `actual` means the found type is not known and selects the shorter wording; add_fields
// parses both forms back.
EvalError mismatch(std::string_view actual, std::string_view expected, Position pos) {
    std::string m = actual.empty() ? "Data type incorrect, expecting " + std::string(expected)
                                   : "Data type incorrect: " + std::string(actual) + " (expecting " +
                                         std::string(expected) + ")";
    return make_error(ErrorKind::MismatchDataType, std::move(m), pos);
}

}  // namespace platform::rhai
