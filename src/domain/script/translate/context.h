// The state of one lowering pass (`LowerContext`) and the small operations
// every lowering step shares: identifiers, declared names, fresh names,
// warnings with their lines, snippets and emitted lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "domain/script/translate/lower.h"
#include "platform/js/ast.h"

namespace domain::script::translate {

namespace js = platform::js;

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;
using BindingMap = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;

// How `this` is written inside one non-arrow function (or class field
// initialiser) being lowered.
struct ThisFrame {
    unsigned capture_depth = 0;  // enclosing arrows, async and generator bodies
    bool uses_this = false;      // some `this` was written as `__this`
};

struct SwitchEntry {
    std::optional<std::string> continue_flag;
    unsigned loop_depth = 0;
};

struct LabelEntry {
    std::string name;
    std::string break_flag;
    std::string continue_flag;
    std::optional<std::string> continue_prelude;
    unsigned loop_depth = 0;
};

class LowerContext {
public:
    LowerContext(std::string_view source, LowerDialect dialect, std::vector<ScriptWarning>& warnings,
                 NameSet known_postman_globals);

    std::vector<SwitchEntry> switch_stack;
    std::vector<NameSet> scopes{NameSet{}};
    // Deques: a declaration holds on to the set of its body while nested
    // bodies push theirs.
    std::deque<NameSet> hoisted{NameSet{}};
    std::deque<NameSet> predeclared{NameSet{}};
    std::vector<ThisFrame> this_frames;
    std::vector<std::string> class_name_stack;
    std::vector<bool> generator_kinds;  // one per function body: is it a generator
    std::vector<std::optional<std::string>> continue_preludes;
    std::vector<LabelEntry> labels;
    std::string_view source;
    std::vector<ScriptWarning>& warnings;
    BindingMap bindings;
    NameSet getter_names;
    NameSet setter_names;
    NameSet constructor_functions;
    NameSet class_names;
    NameSet known_postman_globals;
    NameSet assigned_postman_globals;
    // Names asked of `known_postman_globals`: while none of them is assigned,
    // a second pass that knows the assigned names writes the same text.
    NameSet queried_postman_globals;
    unsigned indent = 0;
    std::size_t warning_mark = 0;
    // The call that is a whole expression statement, which writes back the
    // object a lodash mutator changes itself.
    js::Node const* statement_call = nullptr;
    unsigned loop_depth = 0;
    unsigned unique = 0;
    bool bruno = false;
    bool postman = false;

    // Argument and index texts already lowered, with the warnings their
    // lowering wrote: chains are flattened again at every level of a call
    // or member, and without this an argument would be lowered again each
    // time, exponentially in the nesting of chains.
    struct Lowered {
        std::string text;
        std::vector<ScriptWarning> warnings;
    };
    std::unordered_map<js::Node const*, Lowered> arguments_lowered;
    std::unordered_map<js::Node const*, Lowered> regex_arguments_lowered;
    // Dates inside the value given to JSON.stringify (`{d: new Date(0)}`),
    // which it writes as their ISO text: a Date is its time number here.
    std::unordered_set<js::Node const*> json_dates;
    // `new Map(...)` and `new Error(...)` given to chai, which become Map and
    // Error objects there so that its messages show them as chai does.
    std::unordered_set<js::Node const*> chai_objects;

    bool is_declared(std::string_view name) const;
    void declare_name(std::string_view name);
    // "__bruno_" + kind + "_" + the next number.
    std::string fresh_name(std::string_view kind);
    // The zero-based line of a byte offset; none inside a UTF-8 sequence.
    std::optional<std::size_t> line_of(std::uint32_t offset);
    void warn(std::string message, js::Span span);
    std::string snippet(js::Span span) const;
    // Appends one line at the current indent.
    void emit(std::string& out, std::string_view line) const;
    // The same for a line given in pieces, which go to `out` without being
    // joined first.
    void emit(std::string& out, std::initializer_list<std::string_view> pieces) const;
    std::string indentation() const { return std::string(std::size_t{indent} * 4, ' '); }
    // Whether the stack still has room for one more level of lowering.
    bool stack_low() const;

private:
    std::vector<std::uint32_t> line_feeds_;
    bool line_feeds_read_ = false;
};

// The most text a lowered construct of this span may take: enough for any
// construct as written, while constructs whose lowering repeats operands
// (`o[o[i]++]++`) stop growing.
std::size_t text_cap(js::Span span);

// The Rhai variable text of a JavaScript identifier.
std::string rhai_identifier(std::string_view name);

// ".name" when the name can follow a dot in Rhai, else `["name"]`.
std::string property_access(std::string_view name);

// Whether Rhai can call a method of this name after a dot.
bool is_method_name(std::string_view name);

// The first line of the span's text, trimmed; "<unknown>" for an empty span
// or one outside the source.
std::string construct_snippet(std::string_view source, js::Span span);

void emit_line(unsigned indent, std::string& out, std::string_view line);

// The pieces joined into one text, allocated once.
std::string concat(std::initializer_list<std::string_view> pieces);

// The names of the Postman sandbox that are never implicit globals.
bool is_sandbox_reserved_name(std::string_view name);

}  // namespace domain::script::translate
