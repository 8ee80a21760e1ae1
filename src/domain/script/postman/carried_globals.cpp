#include "domain/script/postman/carried_globals.h"

#include <algorithm>
#include <unordered_map>

#include "domain/script/run_script.h"
#include "platform/rhai/ast.h"
#include "platform/thread/stack_room.h"

namespace domain::script::postman {

namespace {

using rhai::Kind;
using rhai::Value;

// Below this, a value nested deeper is shared rather than copied.
constexpr std::size_t kMinStackRoom = 64 * 1024;

// Copies a value deeply: strings, arrays, maps, blobs, ranges, cells and
// function pointers get objects of their own, each met once, so what the
// value shares inside itself (a cell two closures hold) it still shares.
// Function definitions and native callables are kept (they do not change
// and count their holders atomically), and so are host objects.
class Detacher {
public:
    Value copy(Value const& v) {
        if (!rhai::is_heap(v.kind()) || v.kind() == Kind::Custom) return v;
        if (auto it = copied_.find(v.object()); it != copied_.end()) return it->second;
        if (platform::thread::stack_room() < kMinStackRoom) return v;
        Value out;
        switch (v.kind()) {
            case Kind::String: {
                auto const& held = static_cast<rhai::StringObj const*>(v.object())->held;
                out = held ? Value::shared_string(held) : Value::string(v.text());
                break;
            }
            case Kind::Array: {
                std::vector<Value> items;
                items.reserve(v.items().size());
                for (auto const& item : v.items()) items.push_back(copy(item));
                out = Value::array(std::move(items));
                break;
            }
            case Kind::Blob: out = Value::blob(v.bytes()); break;
            case Kind::Map: {
                rhai::Map map;
                for (auto const& [key, entry] : v.entries().items()) map.set(key, copy(entry));
                out = Value::map(std::move(map));
                break;
            }
            case Kind::Range:
            case Kind::RangeInclusive:
                out = Value::range(v.range_bounds().from, v.range_bounds().to,
                                   v.kind() == Kind::RangeInclusive);
                break;
            case Kind::Shared: {
                // Known before its content is copied, so a cell that holds
                // itself is copied once.
                out = Value::shared(Value());
                out.set_tag(v.tag());
                copied_.emplace(v.object(), out);
                out.cell().value = copy(v.cell().value);
                return out;
            }
            case Kind::Fn: out = copy_fn(v.fn_ptr()); break;
            default: return v;
        }
        out.set_tag(v.tag());
        copied_.emplace(v.object(), out);
        return out;
    }

    std::vector<rhai::Program const*> const& programs() const { return programs_; }

private:
    Value copy_fn(rhai::FnObj const& fn) {
        std::vector<Value> curried;
        curried.reserve(fn.curried.size());
        for (auto const& value : fn.curried) curried.push_back(copy(value));
        note_program(fn.def ? fn.def->program : nullptr);
        note_program(fn.env.get());
        Value out = Value::fn(fn.name, std::move(curried), fn.def, fn.env);
        out.fn_ptr().native = fn.native;
        return out;
    }

    void note_program(rhai::Program const* program) {
        if (program && std::find(programs_.begin(), programs_.end(), program) == programs_.end())
            programs_.push_back(program);
    }

    std::unordered_map<rhai::Object const*, Value> copied_;
    std::vector<rhai::Program const*> programs_;
};

bool has_name(std::vector<std::string> const& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void take_run_globals(PmSandboxState& state) {
    auto const& run = state.context.state.sandbox_globals;
    if (!run) return;
    Detacher detacher;
    std::lock_guard lock(run->sandbox_globals_lock);
    for (auto const& [name, value] : run->values) {
        state.set_global(name, detacher.copy(value));
        if (!has_name(state.run_global_names, name)) state.run_global_names.push_back(name);
    }
}

void leave_run_globals(PmSandboxState const& state) {
    auto const& run = state.context.state.sandbox_globals;
    if (!run || state.run_global_names.empty()) return;
    Detacher detacher;
    {
        std::lock_guard lock(run->sandbox_globals_lock);
        for (auto const& name : state.run_global_names) {
            Value const* value = state.global(name);
            if (!value) continue;
            auto copy = detacher.copy(*value);
            auto it = std::find_if(run->values.begin(), run->values.end(),
                                   [&](auto const& entry) { return entry.first == name; });
            if (it == run->values.end())
                run->values.emplace_back(name, std::move(copy));
            else
                it->second = std::move(copy);
        }
    }
    // The functions among them run where the next script runs; this
    // thread's later scripts compile their own programs.
    forget_compiled_programs(detacher.programs());
}

}  // namespace domain::script::postman
