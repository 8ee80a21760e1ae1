// The language-core native functions every engine has: output, text forms,
// lengths and the array append the by-reference calls rely on. The standard
// library proper lives in the packages (packages.h).
#include <cmath>
#include <cstdint>

#include "platform/rhai/engine.h"
#include "platform/rhai/interp.h"

namespace platform::rhai {

namespace {

using P = ParamType;

// Gives the lambdas that declare no return type a NativeResult to deduce; a bare `Value()` would
// make them return Value.
NativeResult unit() { return Value(); }

}  // namespace

// Entries with the same parameter kinds replace each other in one table, so anything registered on
// the same engine after this can override a function here. build_standard_table relies on this
// order by adding the packages second.
void register_core_functions(Engine& e) {
    e.register_fn("print", {}, [](CallContext& c, auto) {
        // With no hook set the text is dropped and the call still gives unit.
        if (auto const& h = c.engine().print_hook()) h("");
        return unit();
    });
    e.register_fn("print", {P::any_value()}, [](CallContext& c, std::span<Value* const> a) {
        if (auto const& h = c.engine().print_hook()) h(c.display(*a[0]));
        return unit();
    });
    e.register_fn("debug", {}, [](CallContext& c, auto) {
        if (auto const& h = c.engine().debug_hook()) h("", c.position());
        return unit();
    });
    e.register_fn("debug", {P::any_value()}, [](CallContext& c, std::span<Value* const> a) {
        if (auto const& h = c.engine().debug_hook()) h(c.debug(*a[0]), c.position());
        return unit();
    });
    e.register_fn("to_string", {P::any_value()},
                  [](CallContext& c, std::span<Value* const> a) -> NativeResult {
                      return Value::string(c.display(*a[0]));
                  });
    e.register_fn("to_debug", {P::any_value()},
                  [](CallContext& c, std::span<Value* const> a) -> NativeResult {
                      return Value::string(c.debug(*a[0]));
                  });

    auto str_len = [](CallContext&, std::span<Value* const> a) -> NativeResult {
        return Value::integer(static_cast<int64_t>(utf8_count(a[0]->deref().text())));
    };
    auto arr_len = [](CallContext&, std::span<Value* const> a) -> NativeResult {
        return Value::integer(static_cast<int64_t>(a[0]->deref().items().size()));
    };
    auto blob_len = [](CallContext&, std::span<Value* const> a) -> NativeResult {
        return Value::integer(static_cast<int64_t>(a[0]->deref().bytes().size()));
    };
    // The three kinds share both names, so `len` and `get$len` give the same number. Maps, below,
    // get `len` alone.
    for (char const* name : {"len", "get$len"}) {
        e.register_fn(name, {P::of(Kind::String)}, str_len);
        e.register_fn(name, {P::of(Kind::Array)}, arr_len);
        e.register_fn(name, {P::of(Kind::Blob)}, blob_len);
    }
    e.register_fn("len", {P::of(Kind::Map)}, [](CallContext&, std::span<Value* const> a) -> NativeResult {
        return Value::integer(static_cast<int64_t>(a[0]->deref().entries().size()));
    });
    // by_ref is true and pure is false because the call changes its first argument in place.
    e.register_fn(
        "push", {P::of(Kind::Array), P::any_value()},
        [](CallContext& c, std::span<Value* const> a) -> NativeResult {
            Value& arr = a[0]->deref_mut();
            // Must come before the append, so that other holders of the same array do not see the
            // new element.
            arr.make_unique();
            // Stores the value inside a shared variable, not its cell: later changes to that
            // variable do not show in the array.
            arr.items().push_back(a[1]->deref());
            if (auto e = size_error(arr, c.engine().limits)) return platform::unexpected(std::move(*e));
            return Value();
        },
        true, false);
    // Every value carries a 32-bit tag for the host and scripts to mark it.
    for (char const* name : {"tag", "get$tag"})
        e.register_fn(name, {P::any_value()}, [](CallContext&, std::span<Value* const> a) -> NativeResult {
            return Value::integer(a[0]->deref().tag());
        });
    for (char const* name : {"set_tag", "set$tag"})
        e.register_fn(
            name, {P::any_value(), P::of(Kind::Int)},
            [](CallContext&, std::span<Value* const> a) -> NativeResult {
                int64_t t = a[1]->deref().as_int();
                // The script integer has 64 bits and the tag 32, so the range is checked before
                // the cast. 3000000000 gives the error "3000000000 is too large to fit into a tag"
                // and leaves the old tag alone.
                if (t < INT32_MIN || t > INT32_MAX)
                    return platform::unexpected(
                        make_error(ErrorKind::Arithmetic,
                                   std::to_string(t) + (t < 0 ? " is too small" : " is too large") +
                                       " to fit into a tag (must be between -2147483648 and 2147483647)"));
                a[0]->deref_mut().set_tag(static_cast<int32_t>(t));
                return Value();
            },
            true);
    e.register_fn("to_float", {P::of(Kind::Int)},
                  [](CallContext&, std::span<Value* const> a) -> NativeResult {
                      // Beyond 2^53 not every integer has a double of its own: 9007199254740993
                      // becomes 9007199254740992.0.
                      return Value::floating(static_cast<double>(a[0]->deref().as_int()));
                  });
    e.register_fn(
        "to_int", {P::of(Kind::Float)}, [](CallContext&, std::span<Value* const> a) -> NativeResult {
            double d = a[0]->deref().as_float();
            if (std::isnan(d)) return Value::integer(0);
            // The bounds are 2^63 and -2^63, both exact as doubles. The upper one is refused
            // because the largest int64 is one less; the lower one fits and is let through.
            // Infinities end up here too, while NaN has already become 0. Without the check the
            // cast below would be undefined for such values.
            if (d >= 9223372036854775808.0 || d < -9223372036854775808.0)
                return platform::unexpected(
                    make_error(ErrorKind::Arithmetic, "Integer overflow: to_int(" + float_display(d) + ")"));
            // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
            return Value::integer(static_cast<int64_t>(d));
        });
}

}  // namespace platform::rhai
