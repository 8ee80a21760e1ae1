#include "domain/script/translate/stub_runtime.h"

#include <map>

#include "domain/script/crypto_js/register.h"
#include "domain/script/event_loop/functions.h"
#include "domain/script/js/builtin_registry.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/error.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/lodash/lodash.h"
#include "domain/script/moment/moment.h"
#include "domain/script/objects/object_model_registry.h"
#include "domain/script/run_script.h"
#include "domain/script/test_functions.h"
#include "platform/rhai/interp.h"

namespace translate_test {

namespace rhai = platform::rhai;
namespace js = domain::script::js;
namespace el = domain::script::event_loop;
using rhai::CallContext;
using rhai::Kind;
using rhai::NativeResult;
using rhai::Value;
using Args = std::span<Value* const>;
using P = rhai::ParamType;

namespace {

// Sleeping moves the clock on at once.
class VirtualClock final : public el::LoopClock {
public:
    el::Instant now() override { return now_; }
    // A due time already passed leaves the clock alone, so time does not run backwards when a
    // timer is late. A 20 ms timer costs no real waiting.
    void sleep_until(el::Instant due) override {
        if (due > now_) now_ = due;
    }

private:
    el::Instant now_ = el::Clock::now();
};

// Looks through a shared cell, so callers see the kind of the value inside it and not
// Kind::Shared. The result is a reference and must not outlive the argument.
Value const& plain(Value const* v) { return v->deref(); }

// Null when the value is not a map, so callers can probe any value and test the pointer alone.
Value* map_key(Value const& v, std::string_view key) {
    auto const& d = v.deref();
    if (d.kind() != Kind::Map) return nullptr;
    return d.entries().find(key);
}

Value text(std::string s) { return Value::string(std::move(s)); }

// Returns a copy of the items, and an empty list for anything but an array, so loops over it
// simply do nothing for other kinds.
std::vector<Value> items_of(Value const& v) {
    auto const& d = v.deref();
    if (d.kind() == Kind::Array) return d.items();
    return {};
}

// Empties every shared cell reachable from the value, through closures'
// captured values, arrays and maps.
void unlink(Value v) {
    // A work list takes the place of recursion, so deep nesting does not use up the call stack.
    std::vector<Value> pending{std::move(v)};
    while (!pending.empty()) {
        Value cur = std::move(pending.back());
        pending.pop_back();
        switch (cur.kind()) {
            case Kind::Shared: {
                // The cell is emptied before its content is queued. A closure that captures its
                // own variable leads back to the same cell, finds a unit value there and the walk
                // ends; without this order it would go round for ever.
                Value inner = std::move(cur.cell().value);
                cur.cell().value = Value();
                pending.push_back(std::move(inner));
                break;
            }
            case Kind::Fn:
                for (auto const& c : cur.fn_ptr().curried) pending.push_back(c);
                break;
            case Kind::Array:
                for (auto const& x : cur.items()) pending.push_back(x);
                break;
            case Kind::Map:
                for (auto const& [k, x] : cur.entries().items()) pending.push_back(x);
                break;
            default: break;
        }
    }
}

}  // namespace

std::string display(Value const& v) { return js::to_js_string(v); }

StubRuntime::StubRuntime(domain::opencollection::ScriptSyntax syntax)
    : record_(std::make_shared<RuntimeRecord>()),
      results_(std::make_shared<domain::script::TestResultList>()) {
    auto& e = engine_;
    e.on_print(nullptr);
    e.on_debug(nullptr);
    e.limits.max_expr_depth = 0;
    e.limits.max_fn_expr_depth = 0;
    e.limits.max_call_levels = 256;
    js::register_js_builtin_fns(e);
    domain::script::objects::register_js_object_model_fns(e);
    loop_ = std::make_shared<el::EventLoop>(results_, std::make_shared<VirtualClock>());
    el::register_event_loop_fns(e, loop_);
    if (syntax == domain::opencollection::ScriptSyntax::bruno) el::register_immediate_send_request(e, loop_);
    domain::script::register_test_functions(e, results_, loop_, syntax);
    domain::script::crypto_js::register_fns(e);
    domain::script::moment::register_fns(e);
    domain::script::lodash::register_fns(e);

    auto record = record_;
    auto any = P::any_value();
    // A stand-in only where the runtime has no function of that name and arity.
    auto reg = [&e, record](std::string name, std::vector<P> params, rhai::NativeFn fn) {
        if (e.has_native(name, params.size())) return;
        // The name is noted before the function runs, so a call that fails is listed too. The
        // lambda holds its own share of the record.
        auto recorded = [record, name, fn = std::move(fn)](CallContext& c, Args a) {
            record->calls.push_back(name);
            return fn(c, a);
        };
        e.register_fn(name, std::move(params), std::move(recorded));
    };

    reg("js_null", {}, [](CallContext&, Args) -> NativeResult { return js::js_null(); });
    for (auto name : {"js_truthy", "truthy"})
        reg(name, {any},
            [](CallContext&, Args a) -> NativeResult { return Value::boolean(js::is_js_truthy(*a[0])); });
    reg("js_nullish", {any}, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(plain(a[0]).is_unit() || js::is_js_null(*a[0]));
    });
    reg("js_strict_eq", {any, any}, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(js::js_strict_equals(*a[0], *a[1]));
    });
    reg("js_loose_eq", {any, any}, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(js::js_loose_equals(*a[0], *a[1]));
    });
    // Either comparison is enough, so this accepts more than js_loose_eq does.
    reg("js_eq", {any, any}, [](CallContext&, Args a) -> NativeResult {
        return Value::boolean(js::js_deep_equal(*a[0], *a[1]) || js::js_loose_equals(*a[0], *a[1]));
    });
    for (auto name : {"js_typeof", "js_type_of"})
        reg(name, {any},
            [](CallContext&, Args a) -> NativeResult { return text(std::string(js::type_of(*a[0]))); });
    reg("js_type_is", {any, P::of(Kind::String)}, [](CallContext&, Args a) -> NativeResult {
        auto const& kind = plain(a[1]).text();
        auto const& v = plain(a[0]);
        // Arrays and maps are told apart by kind, as typeof answers "object" for both in
        // JavaScript. An array is therefore not an "object" here.
        if (kind == "array") return Value::boolean(v.kind() == Kind::Array);
        if (kind == "object") return Value::boolean(v.kind() == Kind::Map);
        return Value::boolean(js::type_of(v) == kind);
    });
    reg("js_str", {any}, [](CallContext&, Args a) -> NativeResult { return text(js::to_js_string(*a[0])); });
    reg("js_add", {any, any}, [](CallContext&, Args a) -> NativeResult {
        // Two numbers are summed as floating point; every other pair is joined as text, so "a" and
        // 1 give "a1".
        if (js::is_js_number(*a[0]) && js::is_js_number(*a[1]))
            return Value::floating(js::to_js_number(*a[0]) + js::to_js_number(*a[1]));
        return text(js::to_js_string(*a[0]) + js::to_js_string(*a[1]));
    });
    reg("js_instanceof", {any, any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        auto const& c = plain(a[1]);
        std::string name;
        if (c.kind() == Kind::String) {
            name = c.text();
            if (name == "Array") return Value::boolean(v.kind() == Kind::Array);
            if (name == "Object") return Value::boolean(v.kind() == Kind::Map);
        } else if (auto* n = map_key(c, "__js_name")) {
            name = js::to_plain_string(*n);
        }
        // An instance carries a list of class names, and one match is enough: with ["Dog",
        // "Animal"] it is an instance of both.
        if (auto* classes = map_key(v, "__js_class"))
            for (auto const& n : items_of(*classes))
                if (js::to_plain_string(n) == name) return Value::boolean(true);
        return Value::boolean(false);
    });
    // A caught error text becomes an object with name and message.
    reg("js_caught", {any}, [](CallContext&, Args a) -> NativeResult {
        auto const& v = plain(a[0]);
        // A thrown object goes through unchanged and keeps fields such as its own code; only text
        // is split into name and message.
        if (v.kind() != Kind::String) return v;
        auto parts = js::split_error_text(v.text());
        auto m = Value::map();
        m.entries().set("name", text(parts.name.value_or("Error")));
        m.entries().set("message", text(parts.message));
        return m;
    });
    reg("js_delete", {any, any}, [](CallContext&, Args a) -> NativeResult {
        Value copy = plain(a[0]);
        if (copy.kind() == Kind::Map) {
            // The map may be shared with other holders, so it is made unique before the key goes.
            // The argument itself is not changed: the caller has to store the returned map.
            copy.make_unique();
            copy.entries().remove(js::to_plain_string(*a[1]));
        }
        return copy;
    });
    reg("object_assign", {any, any}, [](CallContext&, Args a) -> NativeResult {
        Value target = plain(a[0]);
        if (target.kind() != Kind::Map) target = Value::map();
        target.make_unique();
        // Sources are applied in order, so a later one overwrites an earlier one's key, and those
        // that are not maps are skipped. As with js_delete, the merged map is the return value.
        for (auto const& s : items_of(*a[1]))
            if (s.deref().kind() == Kind::Map)
                for (auto const& [k, v] : s.deref().entries().items()) target.entries().set(k, v);
        return target;
    });
    reg("to_json", {any}, [](CallContext&, Args a) -> NativeResult {
        std::string out;
        // A value with no JSON form comes back as unit, the way JSON.stringify gives undefined.
        if (!js::json_stringify_into(*a[0], "", "", out)) return Value();
        return text(std::move(out));
    });
    reg("js_console", {P::of(Kind::String), any}, [record](CallContext&, Args a) -> NativeResult {
        std::string line;
        for (auto const& v : items_of(*a[1])) {
            if (!line.empty()) line += " ";
            double budget = 1e9;
            line += v.deref().kind() == Kind::String ? v.deref().text() : js::inspect(v, budget);
        }
        record->console.push_back(line);
        return Value();
    });
    reg("pm_test", {any, any}, [](CallContext& c, Args a) -> NativeResult {
        return c.call_fn("test", {plain(a[0]), plain(a[1])});
    });

    // Script variables, as the Bruno API sets and reads them; a Postman
    // sandbox global is also a variable of the run's scope.
    auto vars = std::make_shared<std::map<std::string, Value>>();
    // The three setters and the getters below share one map, so a name set through one is visible
    // to all of them. The map keeps the value itself, while the record keeps its text at that
    // moment.
    for (auto name : {"bru_set_var", "bru_set_env_var", "pm_global_set"})
        reg(name, {any, any}, [record, vars, name](CallContext& c, Args a) -> NativeResult {
            auto key = js::to_plain_string(*a[0]);
            (*vars)[key] = plain(a[1]);
            record->variables.emplace_back(key, js::to_js_string(*a[1]));
            // Also written to the scope, so that a later plain read of the name finds the new
            // value.
            if (std::string_view(name) == "pm_global_set" && c.interp().scope)
                c.interp().scope->set_or_push(key, plain(a[1]));
            return Value();
        });
    for (auto name : {"bru_get_var", "get_env_var", "pm_global_get"})
        reg(name, {any}, [vars](CallContext&, Args a) -> NativeResult {
            auto it = vars->find(js::to_plain_string(*a[0]));
            return it == vars->end() ? Value() : it->second;
        });
    reg("pm_global_declare", {any}, [](CallContext& c, Args a) -> NativeResult {
        auto key = js::to_plain_string(*a[0]);
        // A name already in the scope keeps its value; only a new one starts as undefined.
        if (c.interp().scope && !c.interp().scope->contains(key)) c.interp().scope->push(key, Value());
        return Value();
    });
}

StubRuntime::~StubRuntime() {
    // Runs while scope_ is still whole, since members are destroyed after this body.
    for (auto const& entry : scope_.entries()) unlink(entry.value);
}

RuntimeRecord& StubRuntime::record() {
    std::lock_guard lock(results_->test_results_lock);
    // The rows are rebuilt on each call, so asking twice does not double them. The other lists are
    // filled during the run and stay as they are.
    record_->tests.clear();
    for (auto const& row : results_->rows)
        record_->tests.push_back({row.name, row.passed, row.error.value_or("")});
    return *record_;
}

std::string StubRuntime::run(std::string const& program) {
    auto r = domain::script::run_script_and_drain(engine_, scope_, program, loop_, {});
    if (r) return {};
    // Follows the nested errors to the innermost one, where the thrown text sits. If that is not a
    // runtime error holding a string, the text of the outermost error is returned.
    rhai::EvalError const* e = &r.error();
    while (e->inner) e = e->inner.get();
    auto const& v = e->value.deref();
    if (e->kind == rhai::ErrorKind::Runtime && v.kind() == Kind::String) return v.text();
    return r.error().to_string();
}

std::string StubRuntime::variable(std::string const& name) const {
    auto const* v = scope_.get(name);
    // Keeps a name that was not declared apart from one that holds undefined, which reads as
    // "undefined".
    if (!v) return "<none>";
    auto const& d = v->deref();
    if (d.kind() == Kind::Array || d.kind() == Kind::Map) {
        std::string out;
        js::json_stringify_into(d, "", "", out);
        return out;
    }
    return js::to_js_string(d);
}

}  // namespace translate_test
