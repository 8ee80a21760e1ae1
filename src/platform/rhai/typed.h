// Typed registration over `Engine::register_fn`: a C++ callable whose
// parameters are int64_t, double, bool, char32_t, std::string, Map,
// std::vector<Value> (array) or Value (any value), optionally after a leading
// `CallContext&`, registered with the parameter kinds its signature names.
// It may return NativeResult, Value, void or one of the parameter types.
#pragma once

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rhai/engine.h"

namespace platform::rhai {

namespace typed_detail {

// Ties a C++ parameter type to the kind it is registered with and to the way it is read. The
// general form has no body, so a callable with an unlisted parameter type does not compile.
template <class T>
struct Arg;
template <>
struct Arg<int64_t> {
    static ParamType type() { return ParamType::of(Kind::Int); }
    // Reads without testing the kind, so it relies on the argument matching what type() declared.
    // deref means the callable sees the content of a shared cell, not the cell.
    static int64_t get(Value* v) { return v->deref().as_int(); }
};
template <>
struct Arg<double> {
    static ParamType type() { return ParamType::of(Kind::Float); }
    static double get(Value* v) { return v->deref().as_float(); }
};
template <>
struct Arg<bool> {
    static ParamType type() { return ParamType::of(Kind::Bool); }
    static bool get(Value* v) { return v->deref().as_bool(); }
};
template <>
struct Arg<char32_t> {
    static ParamType type() { return ParamType::of(Kind::Char); }
    static char32_t get(Value* v) { return v->deref().as_char(); }
};
template <>
struct Arg<std::string> {
    static ParamType type() { return ParamType::of(Kind::String); }
    // Returns a reference into the argument, so a callable taking `std::string const&` makes no
    // copy while one taking std::string gets its own. Maps and arrays work the same way.
    static std::string const& get(Value* v) { return v->deref().text(); }
};
template <>
struct Arg<Map> {
    static ParamType type() { return ParamType::of(Kind::Map); }
    static Map const& get(Value* v) { return v->deref().entries(); }
};
template <>
struct Arg<std::vector<Value>> {
    static ParamType type() { return ParamType::of(Kind::Array); }
    static std::vector<Value> const& get(Value* v) { return v->deref().items(); }
};
template <>
struct Arg<Value> {
    static ParamType type() { return ParamType::any_value(); }
    static Value const& get(Value* v) { return v->deref(); }
};

// The overload is picked by the callable's exact return type. A plain int converts equally well to
// several of these, so returning one is ambiguous and does not compile.
inline Value to_value(int64_t v) { return Value::integer(v); }
inline Value to_value(double v) { return Value::floating(v); }
inline Value to_value(bool v) { return Value::boolean(v); }
inline Value to_value(char32_t v) { return Value::character(v); }
inline Value to_value(std::string v) { return Value::string(std::move(v)); }
inline Value to_value(Map v) { return Value::map(std::move(v)); }
inline Value to_value(std::vector<Value> v) { return Value::array(std::move(v)); }
inline Value to_value(Value v) { return v; }

// Strips references and const, so that `std::string const&` finds Arg<std::string>.
template <class T>
using Bare = std::remove_cvref_t<T>;

// Takes result and parameter types from a function object's call operator. That operator must be a
// single function: a generic lambda or an overloaded one has no address to take here.
template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> {
    using Result = R;
    using Params = std::tuple<A...>;
};
// Mutable lambdas have a non-const call operator; it is mapped onto the const form above.
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (C::*)(A...) const> {};
// Plain functions arrive as pointers, because register_typed decays the type first.
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
};

template <class F, class R, bool WithContext, class... A, size_t... I>
NativeFn make(F f, std::index_sequence<I...>) {
    // `mutable` lets a callable with changing state be called; that state stays in the closure
    // from one call to the next.
    return [f = std::move(f)](CallContext& c, std::span<Value* const> args) mutable -> NativeResult {
        auto call = [&]() -> decltype(auto) {
            if constexpr (WithContext)
                return f(c, Arg<Bare<A>>::get(args[I])...);
            else
                return f(Arg<Bare<A>>::get(args[I])...);
        };
        if constexpr (std::is_void_v<R>) {
            call();
            return Value();
        } else if constexpr (std::is_same_v<Bare<R>, NativeResult>) {
            // Passed on untouched, so an error from the callable reaches the caller as an error.
            return call();
        } else {
            return to_value(call());
        }
    };
}

template <class F, class R, class Tuple>
struct Maker;
// Chosen only when the first parameter is exactly `CallContext&`; otherwise the constraint fails
// and the general tuple form below applies.
template <class F, class R, class First, class... Rest>
requires std::is_same_v<First, CallContext&>
struct Maker<F, R, std::tuple<First, Rest...>> {
    // The context is left out of the kinds. `(CallContext&, std::string const&, int64_t)`
    // registers String and Int, read from args[0] and args[1].
    static std::vector<ParamType> params() { return {Arg<Bare<Rest>>::type()...}; }
    static NativeFn fn(F f) {
        return make<F, R, true, Rest...>(std::move(f), std::index_sequence_for<Rest...>{});
    }
};
template <class F, class R, class... A>
struct Maker<F, R, std::tuple<A...>> {
    static std::vector<ParamType> params() { return {Arg<Bare<A>>::type()...}; }
    static NativeFn fn(F f) { return make<F, R, false, A...>(std::move(f), std::index_sequence_for<A...>{}); }
};

}  // namespace typed_detail

// Registers `f` under `name` with the kinds its parameters name.
template <class F>
void register_typed(Engine& e, std::string name, F f) {
    using Sig = typed_detail::Signature<std::decay_t<F>>;
    using M = typed_detail::Maker<std::decay_t<F>, typename Sig::Result, typename Sig::Params>;
    // A callable without script parameters registers an empty kind list.
    e.register_fn(std::move(name), M::params(), M::fn(std::move(f)));
}

}  // namespace platform::rhai
