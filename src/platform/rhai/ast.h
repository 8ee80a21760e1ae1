// Syntax tree of a compiled Rhai script: nodes with positions, variables
// resolved to frame slots, function definitions and the program that owns
// them. Built by the parser, walked by the evaluator.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rhai/error.h"
#include "platform/rhai/value.h"

namespace platform::rhai {

enum class NodeKind : uint8_t {
    Literal,
    Var,        // slot in the current frame
    Capture,    // captured variable of a closure (index into its captures)
    GlobalVar,  // looked up by name in the host scope at run time
    This,
    Array,
    MapLit,
    Interp,
    Closure,
    Unary,  // op: '-', '+', '!'
    Binary,
    And,
    Or,
    Coalesce,
    In,  // flags: negated
    Range,
    Index,       // flags: safe (`?[`)
    Prop,        // flags: safe (`?.`)
    MethodCall,  // flags: safe; op: a `MethodName` the evaluator handles itself
    Call,
    Block,
    If,
    Switch,
    While,  // flags: until (do loops), do
    Loop,
    For,
    Try,
    Let,  // flags: constant
    Assign,
    OpAssign,
    Break,
    Continue,
    Return,
    Throw,
    Import,   // a: path, name: alias (may be empty)
    ModVar,   // keys: module path, name: variable
    ModCall,  // keys: module path, name: function, list: arguments
    Empty,
};

// Let: `slot2` marks a name declared again in its own block.
inline constexpr int32_t kLetAgain = 1;

enum NodeFlag : uint8_t {
    kSafe = 1,
    kNegated = 2,
    kConst = 4,
    kUntil = 8,
    kInclusive = 16,
    kRethrow = 32,
    kFinally = 64,
    kSpecialName = 128,  // Call / MethodCall of a name the evaluator handles itself
};

// Method names the evaluator handles itself, marked on MethodCall nodes.
enum class MethodName : uint8_t { Other, Call, Curry, IsShared, TypeOf };

// Binary operators; the op-assignment forms reuse these.
enum class BinOp : uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Pow,
    Shl,
    Shr,
    UShr,  // `>>>`: the unsigned 32-bit shift translated scripts use
    BitAnd,
    BitOr,
    BitXor,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
};

std::string_view binop_name(BinOp op);

struct FnDef;
struct Program;
struct Module;

// Where a closure takes one captured variable from when it is created.
struct CaptureSource {
    enum From : uint8_t { Slot, Capture, Global } from = Slot;
    int32_t index = 0;
    std::string name;
};

struct SwitchCase {
    Value value;
    bool is_range = false;
    bool inclusive = false;
    int64_t from = 0, to = 0;
    struct Node* cond = nullptr;
    struct Node* body = nullptr;
};

struct Node {
    NodeKind kind = NodeKind::Empty;
    uint8_t op = 0;
    uint8_t flags = 0;
    Position pos;
    int32_t slot = -1;   // Var, Let, For (item), Try (catch var)
    int32_t slot2 = -1;  // For (counter)
    std::string name;
    Value value;
    Node* a = nullptr;
    Node* b = nullptr;
    Node* c = nullptr;
    std::vector<Node*> list;
    std::vector<std::string> keys;
    FnDef* fn = nullptr;  // Closure
    std::vector<SwitchCase> cases;
    Node* default_case = nullptr;
    // Cache of the script function a Call resolved to, valid for the library whose serial is `cache_lib`.
    mutable FnDef const* cache_fn = nullptr;
    mutable uint64_t cache_lib = 0;
    // Cache of the native function a Call resolved to for `cache_kinds`.
    mutable void const* cache_native = nullptr;
    mutable uint64_t cache_kinds = 0;
    // The engine's `natives_stamp` the native cache belongs to.
    mutable uint64_t cache_stamp = 0;
    // MethodCall: whether `cache_lib` has a script function of this name.
    mutable bool cache_has_name = false;
    // Block: declares no variables of its own, so leaving it drops nothing.
    bool no_locals = false;
    // Call: no argument declares variables (nor runs `eval` or `f!()`), so
    // the arguments can be evaluated straight into the callee's slots.
    bool flat_args = false;
};

struct FnDef {
    std::string name;
    std::vector<std::string> params;
    size_t ncaptures = 0;
    std::vector<CaptureSource> captures;
    Node* body = nullptr;
    bool is_private = false;
    bool anonymous = false;
    std::string this_type;  // typed method `fn T.name()`
    Program* program = nullptr;
    // Captured variables count as leading parameters.
    size_t arity() const { return ncaptures + params.size(); }
};

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Script functions by name and arity.
struct FnLib {
    FnLib() = default;
    FnLib(FnLib const& o) : by_name(o.by_name), keep(o.keep) {}
    FnLib& operator=(FnLib const& o) {
        by_name = o.by_name;
        keep = o.keep;
        serial = fresh_serial();
        return *this;
    }
    // Unique to this library and its contents, for lookups cached in nodes.
    uint64_t serial = fresh_serial();
    static uint64_t fresh_serial();
    std::unordered_map<std::string, std::vector<FnDef const*>, TextHash, std::equal_to<>> by_name;
    // Programs whose functions a merged library holds.
    std::vector<std::shared_ptr<Program const>> keep;
    FnDef const* find(std::string_view name, size_t arity) const;
    FnDef const* find_method(std::string_view type, std::string_view name, size_t arity) const;
    bool has_name(std::string_view name) const;
    // Adds or replaces (same name, arity and receiver type).
    void add(FnDef const* f);
};

struct Program : std::enable_shared_from_this<Program> {
    std::deque<Node> nodes;
    std::vector<std::shared_ptr<FnDef>> fns;
    Node* body = nullptr;
    // Names of the top-level variables by slot.
    std::vector<std::string> top_names;
    // Exported top-level variables: slot and the name they go out under.
    std::vector<std::pair<int32_t, std::string>> exports;
    std::shared_ptr<FnLib> lib = std::make_shared<FnLib>();
    std::string source;
    // A module script: its functions resolve names in its own library and
    // see the modules it imported (`imports`, by alias) when called.
    bool is_module = false;
    std::vector<std::pair<std::string, std::shared_ptr<Module const>>> imports;
    // The module it made, for the constants `global::X` reads in its functions.
    std::weak_ptr<Module const> module;
};

}  // namespace platform::rhai
