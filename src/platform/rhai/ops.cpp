// Built-in operators on the standard kinds: checked integer arithmetic,
// int/float mixing, epsilon float comparison, string and container `+`.
#include <charconv>
#include <cmath>

#include "platform/rhai/interp.h"
#include "platform/rhai/std_string_text.h"

namespace platform::rhai {

namespace {

// The gap between 1.0 and the next double, 2^-52; float_cmp() uses it as a relative tolerance.
constexpr double kEpsilon = 2.220446049250313e-16;

bool is_num(Kind k) { return k == Kind::Int || k == Kind::Float; }
double num(Value const& v) { return v.kind() == Kind::Int ? static_cast<double>(v.as_int()) : v.as_float(); }

int compare_text(std::string_view a, std::string_view b) { return a.compare(b); }

bool ordered(BinOp op, int c) {
    switch (op) {
        case BinOp::Eq: return c == 0;
        case BinOp::Ne: return c != 0;
        case BinOp::Lt: return c < 0;
        case BinOp::Le: return c <= 0;
        case BinOp::Gt: return c > 0;
        case BinOp::Ge: return c >= 0;
        default: return false;
    }
}

// Rests on the order of the enum: the comparisons must be declared last in BinOp, beginning with
// Eq. An arithmetic operator placed after Eq would be taken for a comparison.
bool is_cmp(BinOp op) { return op >= BinOp::Eq; }

std::string char_text(char32_t c) {
    std::string s;
    utf8_append(s, c);
    return s;
}

bool holds_own_eq(Kind k) { return k == Kind::Fn || k == Kind::Custom; }

// Walks both values side by side with its own stack, so any nesting depth
// compares correctly. `leaf` settles pairs where either side is a function
// pointer or a custom value: 1 equal, 0 not, -1 failed.
template <class Leaf>
int walk_equal(Value const& first_a, Value const& first_b, Leaf&& leaf) {
    // Holds pointers into both values, so neither may change while the walk runs, not even through
    // leaf.
    std::vector<std::pair<Value const*, Value const*>> todo{{&first_a, &first_b}};
    while (!todo.empty()) {
        auto [pa, pb] = todo.back();
        todo.pop_back();
        Value const& a = pa->deref();
        Value const& b = pb->deref();
        Kind ka = a.kind(), kb = b.kind();
        if (holds_own_eq(ka) || holds_own_eq(kb)) {
            int r = leaf(a, b);
            if (r != 1) return r;
            continue;
        }
        // Two Ints compare exactly; with a Float involved the tolerance of float_cmp() applies,
        // and 1 equals 1.0.
        if (is_num(ka) && is_num(kb)) {
            bool eq = ka == Kind::Int && kb == Kind::Int ? a.as_int() == b.as_int()
                                                         : float_cmp(BinOp::Eq, num(a), num(b));
            if (!eq) return 0;
            continue;
        }
        if (ka == Kind::Char && kb == Kind::String) {
            if (char_text(a.as_char()) != b.text()) return 0;
            continue;
        }
        if (ka == Kind::String && kb == Kind::Char) {
            if (a.text() != char_text(b.as_char())) return 0;
            continue;
        }
        if (ka != kb) return 0;
        bool eq = true;
        switch (ka) {
            case Kind::Unit: break;
            case Kind::Bool: eq = a.as_bool() == b.as_bool(); break;
            case Kind::Char: eq = a.as_char() == b.as_char(); break;
            case Kind::Timestamp: eq = a.as_int() == b.as_int(); break;
            case Kind::String: eq = a.object() == b.object() || a.text() == b.text(); break;
            case Kind::Array: {
                auto& x = a.items();
                auto& y = b.items();
                if (x.size() != y.size()) return 0;
                // The same array on both sides is equal without a look inside. That saves the
                // walk, and it also means that a NaN in it is not compared with itself and a
                // custom value in it is not handed to leaf.
                if (a.object() == b.object()) break;
                // Pushed from the back so that the first elements are popped first: with [1, f]
                // against [2, g], 1 and 2 settle it before leaf is asked about f and g.
                for (size_t i = x.size(); i-- > 0;) todo.emplace_back(&x[i], &y[i]);
                break;
            }
            case Kind::Blob: eq = a.bytes() == b.bytes(); break;
            case Kind::Map: {
                auto& x = a.entries();
                auto& y = b.entries();
                if (x.size() != y.size()) return 0;
                if (a.object() == b.object()) break;
                auto const& items = x.items();
                for (size_t i = items.size(); i-- > 0;) {
                    // With equal sizes and distinct keys, finding each key of x in y proves that
                    // the key sets match; the order of the entries plays no part.
                    Value const* o = y.find(items[i].first);
                    if (!o) return 0;
                    todo.emplace_back(&items[i].second, o);
                }
                break;
            }
            // ka equals kb here, so `0..5` and `0..=4` are unequal although they cover the same
            // integers.
            case Kind::Range:
            case Kind::RangeInclusive:
                eq = a.range_bounds().from == b.range_bounds().from &&
                     a.range_bounds().to == b.range_bounds().to;
                break;
            default: eq = false;
        }
        if (!eq) return 0;
    }
    return 1;
}

// Squares base while walking the bits of y, which must not be negative. For 3 to the 5th (binary
// 101): result 3, base 9; then a zero bit, base 81; then result 243. On overflow, or with y above
// the bound, it returns false and leaves out untouched.
bool int_pow(int64_t x, int64_t y, int64_t& out) {
    if (y > 4294967295LL) return false;
    int64_t result = 1, base = x;
    while (y > 0) {
        if (y & 1) {
            if (__builtin_mul_overflow(result, base, &result)) return false;
        }
        y >>= 1;
        // The square after the last bit is skipped: the result does not need it, and it could
        // overflow where the result fits, as with 4294967296 to the power 1.
        if (y > 0 && __builtin_mul_overflow(base, base, &base)) return false;
    }
    out = result;
    return true;
}

// A negative count shifts the other way, and INT64_MIN, which has no positive counterpart, counts
// as 64. Shifts of 64 or more are undefined in C++, so they are answered here: 0, or -1 for a
// negative x going right.
int64_t shift(int64_t x, int64_t n, bool left) {
    if (n < 0) {
        left = !left;
        n = n == INT64_MIN ? 64 : -n;
    }
    if (left) return n >= 64 ? 0 : static_cast<int64_t>(static_cast<uint64_t>(x) << n);
    return n >= 64 ? (x < 0 ? -1 : 0) : x >> n;
}

// Reduces an Int or Float modulo 2^32: -1 and -1.5 both give 4294967295, and 4294967297.0 gives 1.
// NaN and the infinities give 0, since casting them to an integer is undefined.
uint32_t to_uint32(Value const& v) {
    if (v.kind() == Kind::Int) return static_cast<uint32_t>(v.as_int());
    double d = v.as_float();
    if (!std::isfinite(d)) return 0;
    double t = std::fmod(std::trunc(d), 4294967296.0);
    if (t < 0) t += 4294967296.0;
    return static_cast<uint32_t>(t);
}

}  // namespace

// Compares the difference relative to the larger magnitude. For 0.1 + 0.2 against 0.3 it is about
// 5.6e-17, divided by 0.3 about 1.9e-16, which is within kEpsilon, so they are equal.
bool float_cmp(BinOp op, double x, double y) {
    // With a zero operand the tolerance is absolute: 1e-17 equals 0. The same holds when the
    // product of two tiny numbers underflows to 0.
    double m = (x * y == 0) ? 1.0 : std::fmax(std::fabs(x), std::fabs(y));
    if (m == 0) return op == BinOp::Eq || op == BinOp::Ge || op == BinOp::Le;
    double d = x - y;
    switch (op) {
        case BinOp::Eq: return std::fabs(d) / m <= kEpsilon;
        case BinOp::Ne: return std::fabs(d) / m > kEpsilon;
        // Gt and Lt want a difference beyond the tolerance, Ge and Le accept one within it. For
        // finite numbers that leaves exactly one of Lt, Eq and Gt true.
        case BinOp::Gt: return d / m > kEpsilon;
        case BinOp::Lt: return -d / m > kEpsilon;
        case BinOp::Ge: return d / m > -kEpsilon;
        case BinOp::Le: return -d / m > -kEpsilon;
        default: return false;
    }
}

// Equality without an engine: no registered `==` runs and nothing can fail. Function pointers are
// equal by name alone, custom values by being the same object. The int from walk_equal() turns
// into the bool directly, which holds as long as this leaf never returns -1.
bool values_equal(Value const& a, Value const& b) {
    return walk_equal(a, b, [](Value const& x, Value const& y) {
        if (x.kind() != y.kind()) return 0;
        if (x.kind() == Kind::Fn) return x.fn_ptr().name == y.fn_ptr().name ? 1 : 0;
        return x.object() == y.object() ? 1 : 0;
    });
}

expected<bool, EvalError> equal_by(Value const& a, Value const& b, EqualLeaf const& leaf) {
    std::optional<EvalError> failed;
    int r = walk_equal(a, b, [&](Value const& x, Value const& y) {
        auto eq = leaf(x, y);
        if (!eq) {
            // walk_equal() can pass on no more than a number, so the error waits here; -1 stops
            // the walk at once, and `failed` is set whenever r is negative.
            failed = std::move(eq.error());
            return -1;
        }
        return *eq ? 1 : 0;
    });
    if (r < 0) return platform::unexpected(std::move(*failed));
    return r == 1;
}

// Equality as the script sees it: for function pointers and custom values a registered `==`
// decides, and a result that is not a Bool counts as unequal. Errors raised in the leaf are taken
// out of the interpreter so they can travel through equal_by(), and are put back by fail() at the
// end.
bool Interp::equal_op(Value const& a, Value const& b, bool& eq, Position pos) {
    auto r = equal_by(a, b, [&](Value const& x, Value const& y) -> expected<bool, EvalError> {
        Value const* args[2] = {&x, &y};
        if (NativeEntry const* e = eng.find_native("==", args)) {
            // The native takes its arguments by non-const pointer, so it gets copies and not the
            // operands.
            Value cx = x, cy = y, res;
            Value* ptrs[2] = {&cx, &cy};
            if (!call_native(e, "==", ptrs, 2, pos, res)) return platform::unexpected(take_error());
            return res.kind() == Kind::Bool && res.as_bool();
        }
        // Values of one type with no `==` cannot be compared; different types are unequal.
        if (type_name(x) != type_name(y)) return false;
        not_found("==", args, 2, pos);
        return platform::unexpected(take_error());
    });
    if (!r) return fail(std::move(r.error()));
    eq = *r;
    return true;
}

namespace {

// Stops a count over values that share their parts (a list holding itself
// twice, again and again) from walking them for ever.
constexpr size_t kSizeWalkCap = size_t{1} << 20;
constexpr size_t kSizeWalkDepth = 4096;

// Counts elements over the nested levels: `arrays` adds up array elements and blob bytes, `maps`
// adds up map entries. [[1, 2], 3] counts 4 array elements, two outside and two inside. Counting
// stops soon after a limit is passed, so the numbers show that it was passed, not by how much.
struct SizeWalk {
    size_t max_arrays;
    size_t max_maps;
    DataSizes n;
    size_t visited = 0;
    size_t depth = 0;
    bool done() const {
        // A limit of 0 is no limit and never ends the walk by itself.
        return (max_arrays && n.arrays > max_arrays) || (max_maps && n.maps > max_maps) ||
               visited > kSizeWalkCap;
    }
    void walk(Value const& raw) {
        Value const& v = raw.deref();
        ++visited;
        // Deeper nesting than this is not counted: the walk keeps off the C stack's end.
        if (depth >= kSizeWalkDepth) return;
        ++depth;
        walk_items(v);
        --depth;
    }
    void walk_items(Value const& v) {
        switch (v.kind()) {
            case Kind::Array:
                for (auto const& e : v.items()) {
                    ++n.arrays;
                    walk(e);
                    if (done()) return;
                }
                return;
            case Kind::Blob: n.arrays += v.bytes().size(); return;
            case Kind::Map:
                for (auto const& [k, e] : v.entries().items()) {
                    ++n.maps;
                    walk(e);
                    if (done()) return;
                }
                return;
            default: return;
        }
    }
};

}  // namespace

DataSizes data_sizes(Value const& v, Limits const& limits) {
    SizeWalk w{limits.max_array_size, limits.max_map_size, {}};
    w.walk(v);
    return w.n;
}

std::optional<EvalError> size_error(Value const& v, Limits const& limits) {
    if (!limits.max_array_size && !limits.max_map_size) return std::nullopt;
    DataSizes n = data_sizes(v, limits);
    if (limits.max_array_size && n.arrays > limits.max_array_size)
        return make_error(ErrorKind::DataTooLarge, "Size of array/BLOB");
    if (limits.max_map_size && n.maps > limits.max_map_size)
        return make_error(ErrorKind::DataTooLarge, "Size of object map");
    return std::nullopt;
}

bool Interp::check_size_slow(Value const& v, Position pos) {
    auto e = size_error(v, eng.limits);
    if (!e) return true;
    e->pos = pos;
    return fail(std::move(*e));
}

// The first rule that fits decides, so the order below is part of the meaning. Pairs of Ints never
// leave their block, which puts a registered operator on two Ints out of reach. After the numbers
// come the engine's mixed_operator hook, custom types, the built-in rules for the other kinds, and
// then the registered functions. A comparison of different kinds that none of these claimed gets a
// fixed answer, and the rest ends in not_found().
bool Interp::binary(BinOp op, Value const& ra, Value const& rb, Value& out, Position pos, Position call_pos) {
    // With a custom type involved the operator is an ordinary call, which
    // reports its position.
    Position npos = pos.known() || (ra.deref().kind() != Kind::Custom && rb.deref().kind() != Kind::Custom)
                        ? pos
                        : call_pos;
    Value const& a = ra.deref();
    Value const& b = rb.deref();
    Kind ka = a.kind(), kb = b.kind();
    auto sym = binop_name(op);
    if (ka == Kind::Int && kb == Kind::Int) {
        int64_t x = a.as_int(), y = b.as_int(), r = 0;
        auto text = [&](std::string_view what) {
            return std::string(what) + ": " + std::to_string(x) + " " + std::string(sym) + " " +
                   std::to_string(y);
        };
        switch (op) {
            case BinOp::Add:
                if (__builtin_add_overflow(x, y, &r))
                    return fail(ErrorKind::Arithmetic, text("Addition overflow"), pos);
                break;
            case BinOp::Sub:
                if (__builtin_sub_overflow(x, y, &r))
                    return fail(ErrorKind::Arithmetic, text("Subtraction overflow"), pos);
                break;
            case BinOp::Mul:
                if (__builtin_mul_overflow(x, y, &r))
                    return fail(ErrorKind::Arithmetic, text("Multiplication overflow"), pos);
                break;
            case BinOp::Div:
                if (y == 0) return fail(ErrorKind::Arithmetic, text("Division by zero"), pos);
                // The quotient would be 2^63, one more than int64_t holds, and the division is
                // undefined in C++. The remainder below is undefined for the same pair.
                if (x == INT64_MIN && y == -1)
                    return fail(ErrorKind::Arithmetic, text("Division overflow"), pos);
                r = x / y;
                break;
            case BinOp::Mod:
                if (y == 0 || (x == INT64_MIN && y == -1))
                    return fail(ErrorKind::Arithmetic, text("Modulo division by zero or overflow"), pos);
                r = x % y;
                break;
            case BinOp::Pow:
                if (y < 0)
                    return fail(ErrorKind::Arithmetic, text("Integer raised to a negative power"), pos);
                // int_pow() relies on the check above: a negative y would skip its loop and give
                // 1.
                if (!int_pow(x, y, r)) return fail(ErrorKind::Arithmetic, text("Exponential overflow"), pos);
                break;
            case BinOp::Shl: r = shift(x, y, true); break;
            case BinOp::Shr: r = shift(x, y, false); break;
            // Works on the low 32 bits and takes the count modulo 32: -1 >>> 28 is 4294967295 >>
            // 28, which is 15.
            case BinOp::UShr: r = static_cast<int64_t>(to_uint32(a) >> (to_uint32(b) & 31)); break;
            case BinOp::BitAnd: r = x & y; break;
            case BinOp::BitOr: r = x | y; break;
            case BinOp::BitXor: r = x ^ y; break;
            // The comparisons land here. The three-way test avoids x - y, which could overflow.
            default: out = Value::boolean(ordered(op, x < y ? -1 : x > y ? 1 : 0)); return true;
        }
        out = Value::integer(r);
        return true;
    }
    if (is_num(ka) && is_num(kb)) {
        double x = num(a), y = num(b);
        switch (op) {
            case BinOp::Add: out = Value::floating(x + y); return true;
            case BinOp::Sub: out = Value::floating(x - y); return true;
            case BinOp::Mul: out = Value::floating(x * y); return true;
            case BinOp::Div: out = Value::floating(x / y); return true;
            case BinOp::Mod: out = Value::floating(std::fmod(x, y)); return true;
            case BinOp::Pow: out = Value::floating(std::pow(x, y)); return true;
            case BinOp::UShr: out = Value::integer(to_uint32(a) >> (to_uint32(b) & 31)); return true;
            default:
                if (is_cmp(op)) {
                    out = Value::boolean(float_cmp(op, x, y));
                    return true;
                }
        }
    }
    // Asked before the built-in rules below, so the engine can replace them, string `+` included.
    // True means that `out` is taken as the result.
    if (eng.mixed_operator && eng.mixed_operator(sym, a, &b, out)) return true;
    if (ka == Kind::Custom || kb == Kind::Custom) {
        Value const* args[2] = {&a, &b};
        // A custom type's own operator wins over the text rules: "x" + custom uses a registered
        // `+` if there is one and otherwise goes on to the string cases below.
        if (NativeEntry const* e = eng.find_native(sym, args)) {
            Value x = a, y = b;
            Value* ptrs[2] = {&x, &y};
            return call_native(e, sym, ptrs, 2, npos, out);
        }
    }
    if (ka == Kind::Bool && kb == Kind::Bool) {
        bool x = a.as_bool(), y = b.as_bool();
        switch (op) {
            case BinOp::BitAnd: out = Value::boolean(x && y); return true;
            case BinOp::BitOr: out = Value::boolean(x || y); return true;
            case BinOp::BitXor: out = Value::boolean(x != y); return true;
            default:
                if (is_cmp(op)) {
                    out = Value::boolean(ordered(op, static_cast<int>(x) - static_cast<int>(y)));
                    return true;
                }
        }
    }
    auto too_long = [&](size_t n) { return !text_fits(n); };
    // Growth past a limit: the size error without a position, the memory error at the operator.
    auto refuse = [&](std::string_view what, size_t n) {
        return fail_growth(what, n, {}, pos.known() ? pos : call_pos);
    };
    bool sa = ka == Kind::String || ka == Kind::Char, sb = kb == Kind::String || kb == Kind::Char;
    // Handled apart from the mixed case below so that neither text is copied before the length is
    // known to fit.
    if (op == BinOp::Add && ka == Kind::String && kb == Kind::String) {
        std::string const& x = a.text();
        std::string const& y = b.text();
        if (too_long(x.size() + y.size())) return refuse("Length of string", x.size() + y.size());
        std::string r;
        r.reserve(x.size() + y.size());
        r.append(x).append(y);
        out = Value::string(std::move(r));
        return true;
    }
    if (sa && sb) {
        std::string x = ka == Kind::String ? a.text() : char_text(a.as_char());
        std::string y = kb == Kind::String ? b.text() : char_text(b.as_char());
        if (op == BinOp::Add) {
            if (too_long(x.size() + y.size())) return refuse("Length of string", x.size() + y.size());
            out = Value::string(x + y);
            return true;
        }
        if (op == BinOp::Sub && ka == Kind::String) {
            out = Value::string(x.empty() ? y : y.empty() ? x : string_text::replace_all(x, y, ""));
            return true;
        }
        if (is_cmp(op)) {
            out = Value::boolean(ordered(op, compare_text(x, y)));
            return true;
        }
    }
    if (op == BinOp::Add && (ka == Kind::String || kb == Kind::String)) {
        // An engine with operand_text words the operand itself, Unit and Blob included, so the
        // rules below do not see it. Int is left out and takes the path with to_chars.
        if (eng.operand_text && ka != kb && (ka == Kind::String ? kb : ka) != Kind::Int) {
            std::string s;
            if (ka == Kind::String) {
                s = a.text();
                eng.operand_text(b, s);
            } else {
                eng.operand_text(a, s);
                s += b.text();
            }
            if (too_long(s.size())) return refuse("Length of string", s.size());
            out = Value::string(std::move(s));
            return true;
        }
        if (ka == Kind::String && kb == Kind::Unit) {
            out = a;
            return true;
        }
        if (kb == Kind::String && ka == Kind::Unit) {
            out = b;
            return true;
        }
        CustomText custom = eng.custom_text();
        std::string s;
        if (ka == Kind::String) {
            if (kb == Kind::Int) {
                char digits[24];
                char* end = std::to_chars(digits, digits + sizeof digits, b.as_int()).ptr;
                s.reserve(a.text().size() + static_cast<size_t>(end - digits));
                s.append(a.text()).append(digits, end);
            } else if (kb == Kind::Blob) {
                s = a.text();
                s += utf8_lossy(b.bytes());
            } else {
                s = a.text();
                append_display(s, b, &custom);
            }
        } else if (ka == Kind::Blob) {
            s = utf8_lossy(a.bytes());
            s += b.text();
        } else {
            append_display(s, a, &custom);
            s += b.text();
        }
        // The length of a displayed value is known only once it is built, so this check comes
        // after the work, unlike that for two strings.
        if (too_long(s.size())) return refuse("Length of string", s.size());
        out = Value::string(std::move(s));
        return true;
    }
    if (op == BinOp::Add && ka == kb) {
        if (ka == Kind::Array) {
            // Tested before the elements are copied, so a refused sum does not build the joined
            // array. check_size() afterwards looks at the whole result, since nested elements
            // count too.
            if (size_t n = a.items().size() + b.items().size(); !items_fit(n, sizeof(Value)))
                return refuse("Size of array/BLOB", n * sizeof(Value));
            std::vector<Value> v = a.items();
            v.insert(v.end(), b.items().begin(), b.items().end());
            out = Value::array(std::move(v));
            return check_size(out, {});
        }
        if (ka == Kind::Map) {
            Map m = a.entries();
            // On a shared key the right side wins: #{a: 1} + #{a: 2} holds 2. The merged size is
            // therefore known only after the loop.
            for (auto const& [k, v] : b.entries().items()) m.set(k, v);
            if (eng.limits.max_map_size && m.size() > eng.limits.max_map_size)
                return fail(ErrorKind::DataTooLarge, "Size of object map", {});
            out = Value::map(std::move(m));
            return check_size(out, {});
        }
        if (ka == Kind::Blob) {
            if (size_t n = a.bytes().size() + b.bytes().size(); !items_fit(n, 1))
                return refuse("Size of array/BLOB", n);
            std::vector<uint8_t> v = a.bytes();
            v.insert(v.end(), b.bytes().begin(), b.bytes().end());
            out = Value::blob(std::move(v));
            return true;
        }
    }
    if (ka == Kind::Unit && kb == Kind::Unit && is_cmp(op)) {
        // Only `==` holds between two units; `<=` and `>=` are false as well.
        out = Value::boolean(op == BinOp::Eq);
        return true;
    }
    if ((op == BinOp::Eq || op == BinOp::Ne) && ka == kb &&
        (ka == Kind::Array || ka == Kind::Map || ka == Kind::Blob || ka == Kind::Timestamp ||
         ka == Kind::Range || ka == Kind::RangeInclusive)) {
        bool eq = false;
        if (!equal_op(a, b, eq, npos)) return false;
        out = Value::boolean(op == BinOp::Eq ? eq : !eq);
        return true;
    }
    if (ka == Kind::Timestamp && kb == Kind::Timestamp && is_cmp(op)) {
        out = Value::boolean(ordered(op, a.as_int() < b.as_int() ? -1 : a.as_int() > b.as_int() ? 1 : 0));
        return true;
    }
    Value const* args[2] = {&a, &b};
    // Reached after the built-in rules, so for kinds other than custom types a registered function
    // adds to them and does not replace them.
    if (NativeEntry const* e = eng.find_native(sym, args)) {
        Value x = a, y = b;
        Value* ptrs[2] = {&x, &y};
        return call_native(e, sym, ptrs, 2, npos, out);
    }
    bool both_str = sa && sb;
    if (is_cmp(op) && ka != kb && !both_str) {
        // Values of different kinds differ but have no order: 1 != "1" is true, while 1 == "1" and
        // 1 < "1" are both false.
        out = Value::boolean(op == BinOp::Ne);
        return true;
    }
    return not_found(sym, args, 2, npos);
}

bool Interp::unary(char op, Value const& ra, Value& out, Position pos) {
    Value const& a = ra.deref();
    if (op == '!') {
        if (a.kind() == Kind::Bool) {
            out = Value::boolean(!a.as_bool());
            return true;
        }
    } else if (a.kind() == Kind::Int) {
        if (op == '+') {
            out = a;
            return true;
        }
        if (a.as_int() == INT64_MIN)
            return fail(ErrorKind::Arithmetic, "Negation overflow: -" + std::to_string(a.as_int()), pos);
        out = Value::integer(-a.as_int());
        return true;
    } else if (a.kind() == Kind::Float) {
        out = Value::floating(op == '+' ? a.as_float() : -a.as_float());
        return true;
    }
    std::string name(1, op);
    // The hook gets a null second operand, which tells negation from subtraction.
    if (op == '-' && eng.mixed_operator && eng.mixed_operator(name, a, nullptr, out)) return true;
    Value const* args[1] = {&a};
    if (NativeEntry const* e = eng.find_native(name, args)) {
        Value x = a;
        Value* ptrs[1] = {&x};
        return call_native(e, name, ptrs, 1, pos, out);
    }
    return not_found(name, args, 1, pos);
}

// Answers whether c holds i; the container comes first. Pairs that the switch does not settle,
// such as a String and an Int, go to a registered `contains`.
bool Interp::contains(Value const& rc, Value const& ri, Value& out, Position pos) {
    Value const& c = rc.deref();
    Value const& i = ri.deref();
    switch (c.kind()) {
        case Kind::String:
            if (i.kind() == Kind::String) {
                out = Value::boolean(c.text().find(i.text()) != std::string::npos);
                return true;
            }
            if (i.kind() == Kind::Char) {
                out = Value::boolean(c.text().find(char_text(i.as_char())) != std::string::npos);
                return true;
            }
            break;
        case Kind::Array:
            for (auto const& e : c.items()) {
                bool eq = false;
                // Elements match by the script's `==`, so [1.0] contains 1. A comparison that
                // fails ends the search with its error, even if a later element would match.
                if (!equal_op(e, i, eq, pos)) return false;
                if (eq) {
                    out = Value::boolean(true);
                    return true;
                }
            }
            out = Value::boolean(false);
            return true;
        case Kind::Map:
            if (i.kind() == Kind::String) {
                out = Value::boolean(c.entries().contains(i.text()));
                return true;
            }
            if (i.kind() == Kind::Char) {
                out = Value::boolean(c.entries().contains(char_text(i.as_char())));
                return true;
            }
            break;
        case Kind::Blob:
            if (i.kind() == Kind::Int) {
                bool found = false;
                // The byte is compared as an integer, so 300 or -1 is just not found.
                for (uint8_t b : c.bytes()) found |= b == i.as_int();
                out = Value::boolean(found);
                return true;
            }
            break;
        case Kind::Range:
        case Kind::RangeInclusive:
            if (i.kind() == Kind::Int) {
                auto& r = c.range_bounds();
                int64_t x = i.as_int();
                // `0..5` holds 4 but not 5; `0..=5` holds 5.
                out = Value::boolean(x >= r.from && (c.kind() == Kind::Range ? x < r.to : x <= r.to));
                return true;
            }
            break;
        default: break;
    }
    Value const* args[2] = {&c, &i};
    if (NativeEntry const* e = eng.find_native("contains", args)) {
        Value x = c, y = i;
        Value* ptrs[2] = {&x, &y};
        return call_native(e, "contains", ptrs, 2, pos, out);
    }
    return not_found("contains", args, 2, pos);
}

}  // namespace platform::rhai
