/*
 * Makes random values for scripts, and also typed arrays, dynamic-variable texts and axios request
 * maps. The two crypto functions check their sizes and then share random_numbers, which draws one
 * block of bytes and packs it into integers. Sizes arrive as script values, so they are checked as
 * doubles before being cast to a count. The resolver handed to random_registrations serves only
 * the "dynamic" entry, which shares ownership of it.
 */
#include "domain/script/js_ops/random_values.h"

#include <cmath>

#include "domain/script/helpers/patterns.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/builtin_args.h"
#include "domain/script/js/error.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
#include "platform/random/random.h"
#include "platform/text/white_space.h"
#include "platform/uuid/uuid.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// Has to hold 64 characters, because nanoid_id indexes it with the low six bits of a byte, 0 to
// 63.
constexpr std::string_view kNanoidAlphabet =
    "useandom-26T198340PX75pxJACKVERYMINDBUSHWOLF_GQZbfghjklqvwyzrict";

rhai::EvalError random_source_error() {
    return js::make_js_error("Error", "the system's random generator is not available");
}

// Random bytes in [0, 255] as numbers; a Buffer in this runtime.
constexpr double kMaxRandomBytes = 1 << 20;
// What the sandbox's getRandomValues fills at most, in bytes.
constexpr std::size_t kMaxRandomFill = 65536;
// A typed array's length at most.
constexpr double kMaxTypedArray = 1 << 24;

// Accepts whole numbers from 0 up to and including the limit; 2.5, -1 and NaN give nullopt, and
// the caller picks the error. The checks come before the cast, which is undefined for a double out
// of range.
std::optional<std::size_t> count_of(Value const& value, double limit) {
    Value const* v = js::read_value(value);
    if (!v) return std::nullopt;
    double n = helpers::value_to_number(*v);
    if (std::isnan(n) || n < 0 || n > limit || n != std::floor(n)) return std::nullopt;
    return static_cast<std::size_t>(n);
}

// `bits` has to be a multiple of 8; the callers pass 8, 16 or 32. Each result lies between 0 and
// 2^bits - 1, since 32 bits can't reach the sign of a 64-bit integer.
rhai::NativeResult random_numbers(std::size_t count, int bits) {
    std::vector<std::uint8_t> bytes(count * static_cast<std::size_t>(bits / 8));
    if (!platform::random::fill_random(bytes)) return platform::unexpected(random_source_error());
    std::vector<Value> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::int64_t n = 0;
        // Packs the bytes with the first one highest: for 16 bits, 0x12 and 0x34 give 0x1234,
        // which is 4660.
        for (int b = 0; b < bits / 8; ++b) n = n << 8 | bytes[i * static_cast<std::size_t>(bits / 8) + b];
        out.push_back(Value::integer(n));
    }
    return Value::array(std::move(out));
}

rhai::NativeResult crypto_random_bytes(Value const& size) {
    auto count = count_of(size, kMaxRandomBytes);
    if (!count)
        return platform::unexpected(js::make_js_error("RangeError", "The \"size\" argument is out of range"));
    return random_numbers(*count, 8);
}

// Reads the target only for its length and returns a new array, so the caller has to put the
// result in the target's place.
rhai::NativeResult crypto_random_fill(Value const& target, std::int64_t bits) {
    Value const* v = js::read_value(target);
    // The check on `bits` also protects what follows: random_numbers divides by 8, and the
    // narrowing to int below is exact for these three values.
    if (!v || v->kind() != rhai::Kind::Array || (bits != 8 && bits != 16 && bits != 32))
        return platform::unexpected(
            js::make_js_error("TypeError", "getRandomValues: Invalid typed array object"));
    auto const count = v->items().size();
    // The limit counts bytes, not elements: at 32 bits, 16384 elements are exactly 65536 bytes and
    // pass, while 16385 fail.
    if (count * static_cast<std::size_t>(bits / 8) > kMaxRandomFill)
        return platform::unexpected(
            js::make_js_error("Error", "getRandomValues: ArrayBufferView byte length exceeds 65536"));
    return random_numbers(count, static_cast<int>(bits));
}

// An array comes back with its elements as they are. Anything else is taken as a length, so 3
// gives [0, 0, 0].
rhai::NativeResult typed_array(Value const& source) {
    Value const* v = js::read_value(source);
    if (v && v->kind() == rhai::Kind::Array) return *v;
    auto length = count_of(source, kMaxTypedArray);
    if (!length) return platform::unexpected(js::make_js_error("RangeError", "Invalid typed array length"));
    return Value::array(std::vector<Value>(*length, Value::integer(0)));
}

}  // namespace

// Takes the bounds in either order; equal bounds leave a span of 0 and so a single possible
// result.
rhai::NativeResult random_int(std::int64_t a, std::int64_t b) {
    std::int64_t lo = std::min(a, b);
    std::int64_t hi = std::max(a, b);
    // The distance fits an unsigned 64-bit number for any pair.
    std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    auto offset = platform::random::random_uniform(0, span);
    if (!offset) return platform::unexpected(random_source_error());
    // Adds in unsigned arithmetic, which wraps where a signed sum could overflow: for the bounds
    // -5 and 10 the span is 15, and an offset of 7 gives 2.
    return Value::integer(static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + *offset));
}

rhai::NativeResult nanoid_id(CallContext& ctx, Value const& size) {
    double length = 21;
    // Only undefined keeps the default of 21; null and every other value go through the number
    // conversion.
    if (Value const* v = js::read_value(size); !v || !v->is_unit()) {
        double n = helpers::value_to_number(size);
        // NaN, zero and negative sizes become 0 and give the empty text; 5.9 is cut to 5.
        length = std::isnan(n) || n <= 0 ? 0 : std::trunc(n);
    }
    if (length == 0) return Value::string("");
    auto const& limits = ctx.engine().limits;
    // A string limit of 0 counts as not set, and the growth limit takes its place.
    double limit =
        static_cast<double>(limits.max_string_size ? limits.max_string_size : limits.max_growth_bytes);
    // Compared as doubles before the cast below, so an infinite or huge size ends in the
    // RangeError and not in an undefined conversion.
    if (length > limit) return platform::unexpected(js::make_js_error("RangeError", "Invalid string length"));
    auto bytes = platform::random::random_bytes(static_cast<std::size_t>(length));
    if (!bytes) return platform::unexpected(random_source_error());
    std::string out;
    out.reserve(bytes->size());
    // 256 is a multiple of 64, so each position is reached by exactly four byte values and no
    // character is favoured. A byte of 200 gives index 8, the "-".
    for (unsigned char b : *bytes) out += kNanoidAlphabet[b & 63];
    return Value::string(std::move(out));
}

// Surrounding white space and leading "$" signs are dropped first, so "guid" and " $guid " both
// give "{{$guid}}".
std::string dynamic_placeholder(std::string_view name) {
    std::string_view rest = platform::text::trim(name);
    while (rest.starts_with('$')) rest.remove_prefix(1);
    return "{{$" + std::string(rest) + "}}";
}

Value axios_spec(Value const& url, std::string const& method, Value const& data, Value const& config) {
    rhai::Map out;
    out.set("url", url);
    out.set("method", Value::string(method));
    // Undefined data leaves the member out altogether, while null is a value of its own and is
    // kept.
    if (Value const* d = js::read_value(data); !d || !d->is_unit()) out.set("data", data);
    // Of the config only "headers" is carried over, and without it the result has no such member.
    if (rhai::Map const* c = objects::read_map(config))
        if (auto const* headers = c->find("headers")) out.set("headers", *headers);
    return Value::map(std::move(out));
}

std::vector<js::Registration> random_registrations(std::shared_ptr<Interpolator const> resolver) {
    using namespace js::param;
    return {
        {"random_string",
         {integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::string(helpers::random_alphanumeric(js::arg::integer(a, 0)));
         }},
        {"random_int",
         {integer(), integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return random_int(js::arg::integer(a, 0), js::arg::integer(a, 1));
         }},
        {"uuid",
         {},
         false,
         false,
         [](CallContext&, Args) -> rhai::NativeResult {
             auto id = platform::uuid::uuid_v4();
             // A failed draw has to be caught before the id is dereferenced; it becomes the same
             // script error as in the other generators.
             if (!id) return platform::unexpected(random_source_error());
             return Value::string(platform::uuid::to_string(*id));
         }},
        {"axios_spec",
         {any(), text(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return axios_spec(js::arg::any(a, 0), js::arg::text(a, 1), js::arg::any(a, 2),
                               js::arg::any(a, 3));
         }},
        {"nanoid_id",
         {any()},
         false,
         false,
         [](CallContext& ctx, Args a) -> rhai::NativeResult { return nanoid_id(ctx, js::arg::any(a, 0)); }},
        {"crypto_random_bytes",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return crypto_random_bytes(js::arg::any(a, 0)); }},
        {"crypto_random_fill",
         {any(), integer()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return crypto_random_fill(js::arg::any(a, 0), js::arg::integer(a, 1));
         }},
        {"js_typed_array",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return typed_array(js::arg::any(a, 0)); }},
        dynamic_registration(std::move(resolver)),
    };
}

rhai::Value dynamic_value(Interpolator const* resolver, std::string_view name) {
    std::string placeholder = dynamic_placeholder(name);
    // Both the pointer and the Interpolator behind it may be empty, so both are tested before the
    // call.
    return Value::string(resolver && *resolver ? (*resolver)(placeholder) : placeholder);
}

js::Registration dynamic_registration(std::shared_ptr<Interpolator const> resolver) {
    // The function holds its own shared_ptr, which keeps the resolver alive for as long as the
    // registration exists.
    return {
        "dynamic", {js::param::text()}, false, false, [resolver](CallContext&, Args a) -> rhai::NativeResult {
            return dynamic_value(resolver.get(), js::arg::text(a, 0));
        }};
}

}  // namespace domain::script::js_ops
