#include "domain/script/objects/classes.h"

#include "domain/script/helpers/patterns.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/error.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::objects {

namespace {

rhai::Value entry_or_unit(rhai::Map const& map, std::string_view key) {
    rhai::Value const* v = map.find(key);
    return v ? *v : rhai::Value();
}

bool is_unit(rhai::Value const& v) { return js::read_kind(v) == rhai::Kind::Unit; }

platform::expected<void, rhai::EvalError> call_on(rhai::CallContext& ctx, rhai::Value const& fn,
                                                  rhai::Value& this_value, std::vector<rhai::Value> args) {
    auto r = js::call_js_function_with_this(ctx, fn, &this_value, std::move(args));
    if (!r) return platform::unexpected(std::move(r.error()));
    return {};
}

platform::expected<void, rhai::EvalError> construct(rhai::CallContext& ctx, rhai::Value const& class_value,
                                                    rhai::Value& this_value,
                                                    std::vector<rhai::Value> const& args, int depth);

// Construction follows the parents as deep as a class chain goes; a parent
// chain that loops or is deeper fails rather than recursing without end.
platform::expected<void, rhai::EvalError> construct_parent(rhai::CallContext& ctx, rhai::Value const& parent,
                                                           rhai::Value& this_value,
                                                           std::vector<rhai::Value> const& args, int depth) {
    if (read_map(parent)) {
        if (depth > kMaxAncestors)
            return platform::unexpected(js::make_js_error("RangeError", "Maximum call stack size exceeded"));
        return construct(ctx, parent, this_value, args, depth);
    }
    rhai::Value const* p = js::read_value(parent);
    if (!p || p->kind() != rhai::Kind::String) return {};
    rhai::Map* self = writable_map(this_value);
    if (!self) return {};
    self->set("message", rhai::Value::string(args.empty() ? std::string() : js::to_plain_string(args[0])));
    if (!self->contains("name")) self->set("name", *p);
    return {};
}

platform::expected<void, rhai::EvalError> construct(rhai::CallContext& ctx, rhai::Value const& class_value,
                                                    rhai::Value& this_value,
                                                    std::vector<rhai::Value> const& args, int depth) {
    rhai::Map const* cls = read_map(class_value);
    if (!cls) return {};
    // Copies: the constructor may change the class through `this` or a capture.
    rhai::Value parent = entry_or_unit(*cls, "__js_parent");
    auto ctor = js_hidden_fn(*cls, "__js_ctor");
    auto fields = js_hidden_fn(*cls, "__js_fields");
    if (!ctor) {
        if (auto r = construct_parent(ctx, parent, this_value, args, depth + 1); !r) return r;
        if (fields) return call_on(ctx, *fields, this_value, {});
        return {};
    }
    if (is_unit(parent) && fields) {
        if (auto r = call_on(ctx, *fields, this_value, {}); !r) return r;
    }
    return call_on(ctx, *ctor, this_value, args);
}

rhai::EvalError error(std::string_view kind, std::string message) {
    return js::make_js_error(kind, std::move(message));
}

// The instance's class names: the chain's names, then a built-in error
// parent of the farthest class and "Error".
rhai::Value class_names(std::vector<rhai::Value> const& chain) {
    std::vector<rhai::Value> names;
    for (auto const& c : chain) names.push_back(entry_or_unit(*read_map(c), "__js_name"));
    rhai::Value root_parent = entry_or_unit(*read_map(chain.back()), "__js_parent");
    if (rhai::Value const* p = js::read_value(root_parent); p && p->kind() == rhai::Kind::String) {
        names.push_back(*p);
        if (p->text() != "Error") names.push_back(rhai::Value::string("Error"));
    }
    return rhai::Value::array(std::move(names));
}

}  // namespace

bool js_is_class(rhai::Value const& value) {
    rhai::Map const* m = read_map(value);
    return m && m->contains("__js_name") && m->contains("__js_proto");
}

std::vector<rhai::Value> js_class_chain(rhai::Value const& class_value) {
    std::vector<rhai::Value> chain;
    rhai::Map const* m = read_map(class_value);
    if (!m) return chain;
    chain.push_back(rhai::Value::map(*m));
    for (int i = 0; i < kMaxAncestors; ++i) {
        rhai::Value const* parent = read_map(chain.back())->find("__js_parent");
        rhai::Map const* pm = parent ? read_map(*parent) : nullptr;
        if (!pm) break;
        chain.push_back(rhai::Value::map(*pm));
    }
    return chain;
}

platform::expected<void, rhai::EvalError> js_construct_class(rhai::CallContext& ctx,
                                                             rhai::Value const& class_value,
                                                             rhai::Value& this_value,
                                                             std::vector<rhai::Value> const& args) {
    return construct(ctx, class_value, this_value, args, 0);
}

platform::expected<void, rhai::EvalError> js_construct_parent(rhai::CallContext& ctx,
                                                              rhai::Value const& parent,
                                                              rhai::Value& this_value,
                                                              std::vector<rhai::Value> const& args) {
    return construct_parent(ctx, parent, this_value, args, 1);
}

rhai::Map js_class(rhai::Map definition) {
    rhai::Value const* parent = definition.find("__js_parent");
    rhai::Map const* pm = parent ? read_map(*parent) : nullptr;
    if (!pm) return definition;
    rhai::Map inherited = *pm;
    for (auto const& [key, value] : inherited.items())
        if (!js::is_hidden_key(key) && !definition.contains(key)) definition.set(key, value);
    return definition;
}

rhai::NativeResult js_new(rhai::CallContext& ctx, rhai::Value const& constructor,
                          std::vector<rhai::Value> args) {
    if (auto host = postman::PmObject::host_of(constructor)) {
        if (auto made = host->construct(ctx, std::move(args))) return std::move(*made);
        return platform::unexpected(
            error("TypeError", std::string(host->type_name()) + " is not a constructor"));
    }
    if (js_is_class(constructor)) {
        std::vector<rhai::Value> chain = js_class_chain(constructor);
        rhai::Value instance = rhai::Value::map();
        for (size_t i = chain.size(); i-- > 0;) {
            rhai::Value const* proto = read_map(chain[i])->find("__js_proto");
            if (rhai::Map const* p = proto ? read_map(*proto) : nullptr)
                for (auto const& [key, value] : p->items()) instance.entries().set(key, value);
        }
        instance.entries().set("__js_class", class_names(chain));
        if (auto r = js_construct_class(ctx, constructor, instance, args); !r)
            return platform::unexpected(std::move(r.error()));
        return instance;
    }
    if (js::read_kind(constructor) == rhai::Kind::Fn) {
        rhai::Value self = rhai::Value::map();
        auto r = js::call_js_function_with_this(ctx, constructor, &self, std::move(args));
        if (!r) return r;
        if (read_map(*r)) return std::move(*r);
        return self;
    }
    return platform::unexpected(
        error("TypeError", js::to_plain_string(constructor) + " is not a constructor"));
}

rhai::NativeResult js_call(rhai::CallContext& ctx, rhai::Value const& callee, std::vector<rhai::Value> args) {
    if (js_is_class(callee))
        return platform::unexpected(error("TypeError", "Class constructor cannot be invoked without 'new'"));
    if (auto host = postman::PmObject::host_of(callee); host && host->is_callable())
        return host->call(ctx, std::move(args));
    if (js::read_kind(callee) == rhai::Kind::Fn)
        return js::call_js_function_with_this(ctx, callee, nullptr, std::move(args));
    return platform::unexpected(error("TypeError", js::to_plain_string(callee) + " is not a function"));
}

rhai::NativeResult js_call_with_this(rhai::CallContext& ctx, rhai::Value& this_value,
                                     rhai::Value const& callee, std::vector<rhai::Value> args) {
    if (js_is_class(callee)) {
        if (auto r = js_construct_class(ctx, callee, this_value, args); !r)
            return platform::unexpected(std::move(r.error()));
        return rhai::Value();
    }
    if (js::read_kind(callee) == rhai::Kind::Fn)
        return js::call_js_function_with_this(ctx, callee, &this_value, std::move(args));
    return platform::unexpected(error("TypeError", "not a function"));
}

rhai::NativeResult js_super_init(rhai::CallContext& ctx, rhai::Value& this_value,
                                 rhai::Value const& class_value, std::vector<rhai::Value> args) {
    rhai::Map const* cls = read_map(class_value);
    if (!cls) return platform::unexpected(helpers::super_outside_class_error());
    rhai::Value parent = entry_or_unit(*cls, "__js_parent");
    auto fields = js_hidden_fn(*cls, "__js_fields");
    if (auto r = js_construct_parent(ctx, parent, this_value, args); !r)
        return platform::unexpected(std::move(r.error()));
    if (fields) {
        if (auto r = call_on(ctx, *fields, this_value, {}); !r)
            return platform::unexpected(std::move(r.error()));
    }
    return rhai::Value();
}

rhai::NativeResult js_super_call(rhai::CallContext& ctx, rhai::Value& this_value,
                                 rhai::Value const& class_value, std::string const& name,
                                 std::vector<rhai::Value> args) {
    rhai::Map const* cls = read_map(class_value);
    if (!cls) return platform::unexpected(helpers::super_outside_class_error());
    auto missing = [&] { return error("TypeError", "(intermediate value)." + name + " is not a function"); };
    rhai::Value parent = entry_or_unit(*cls, "__js_parent");
    if (!read_map(parent)) return platform::unexpected(missing());
    rhai::Map const* self = read_map(this_value);
    bool is_static = self && self->contains("__js_proto");
    for (auto const& c : js_class_chain(parent)) {
        rhai::Map const* holder = read_map(c);
        if (!is_static) {
            rhai::Value const* proto = holder->find("__js_proto");
            holder = proto ? read_map(*proto) : nullptr;
        }
        if (!holder) continue;
        if (auto method = js_hidden_fn(*holder, name))
            return js::call_js_function_with_this(ctx, *method, &this_value, std::move(args));
    }
    return platform::unexpected(missing());
}

rhai::NativeResult js_static_call(rhai::CallContext& ctx, rhai::Value const& class_value,
                                  std::string const& name, std::vector<rhai::Value> args) {
    rhai::Map const* found = read_map(class_value);
    rhai::Map cls = found ? *found : rhai::Map();
    auto method = js_hidden_fn(cls, name);
    if (!method) return platform::unexpected(helpers::not_a_function_error(name));
    rhai::Value self = rhai::Value::map(cls);
    auto result = js::call_js_function_with_this(ctx, *method, &self, std::move(args));
    if (!result) return result;
    rhai::Map changed;
    if (rhai::Map const* after = read_map(self)) {
        for (auto const& [key, value] : after->items()) {
            rhai::Value const* before = cls.find(key);
            if (!before || rhai::type_name(*before) != rhai::type_name(value) ||
                !js::js_deep_equal(*before, value))
                changed.set(key, value);
        }
    }
    return rhai::Value::array({std::move(*result), rhai::Value::map(std::move(changed))});
}

}  // namespace domain::script::objects
