// The script methods of Buffer objects and the statics of the Buffer class,
// over the byte logic of buffer.cpp. Slices are copies: the bytes of a
// buffer belong to one object.
#include <algorithm>
#include <cmath>
#include <new>

#include "domain/script/js/error.h"
#include "domain/script/js/number_format.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/buffer.h"
#include "domain/script/postman/mod.h"

namespace domain::script::postman {

namespace {

using rhai::Value;
using R = rhai::NativeResult;

// method_names reports these in this order, but call_method compares names itself, so a new method
// needs both an entry here and a branch there.
constexpr std::string_view kInstanceMethods[] = {"toString", "toJSON", "equals",   "slice",
                                                 "subarray", "fill",   "readUInt8"};
constexpr std::string_view kStatics[] = {"alloc",      "allocUnsafe", "allocUnsafeSlow", "from",  "isBuffer",
                                         "isEncoding", "compare",     "byteLength",      "concat"};

R failed(rhai::EvalError error) { return R(platform::unexpected(std::move(error))); }

Value buffer_arg(std::vector<Value> const& args, std::size_t i) {
    return i < args.size() ? args[i] : Value();
}

bool is_number_value(Value const& value) { return js::is_number_kind(js::read_kind(value)); }

rhai::EvalError not_a_buffer(std::string_view argument) {
    return js::make_js_error("TypeError", "The \"" + std::string(argument) +
                                              "\" argument must be an instance of Buffer or Uint8Array.");
}

// Bytes compare as unsigned values, and a buffer that is a prefix of the other sorts first: {1, 2}
// against {1, 2, 0} gives -1, {200} against {100} gives 1.
int compare_bytes(Bytes const& a, Bytes const& b) {
    auto order = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Relies on resolve_byte_range keeping start <= end <= length, so both iterators stay inside the
// vector; an equal start and end give an empty copy.
Bytes slice_of(Bytes const& bytes, Value const& start, Value const& end) {
    auto [from, to] = resolve_byte_range(bytes.size(), start, end);
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// The fill pattern of `fill` and `alloc`: a text in the encoding named,
// a buffer's bytes, else one byte.
Bytes pattern_of(Value const& fill, Value const& encoding) {
    Value const* f = js::read_value(fill);
    if (f && f->kind() == rhai::Kind::String) {
        // An undefined encoding means utf8. An unknown name is no error here, unlike in toString:
        // buffer_decode reads such text as utf8.
        Value const* e = js::read_value(encoding);
        return buffer_decode(f->text(), e && e->is_unit() ? std::string("utf8") : js::to_js_string(encoding));
    }
    if (auto bytes = PmBuffer::bytes_of(fill)) return *bytes;
    return {value_to_byte(fill)};
}

// A number is truncated toward zero (negative and NaN read 0, too large
// saturates); anything else reads 0.
R read_uint8(Bytes const& bytes, Value const& offset) {
    Value const* v = js::read_value(offset);
    double at = v && is_number_value(offset) ? std::trunc(js::number_of(*v)) : 0;
    // Written as a negated test so that NaN, for which the comparison is false, becomes 0 along
    // with the negatives.
    if (!(at > 0)) at = 0;
    // The bound is tested before the cast because converting a double of 2^64 or more to a 64-bit
    // integer is undefined; the literal itself rounds to 2^64.
    auto const index = at >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(at);
    if (index < bytes.size()) return R(Value::integer(bytes[index]));
    // The highest index for the message, with 0 for an empty buffer so that size() - 1 does not
    // wrap around. Offset 3 of a 3-byte buffer is reported as outside 0 to 2.
    auto const last = bytes.empty() ? 0 : bytes.size() - 1;
    return failed(
        js::make_js_error("RangeError", "The value of \"offset\" is out of range. It must be >= 0 and <= " +
                                            std::to_string(last) + ". Received " + std::to_string(index)));
}

// Joins the listed buffers, then lets a numeric total set the final length: with 2 and 3 bytes
// listed, a total of 4 drops the last byte, 8 appends three zeros, and a total that is no number
// keeps all 5.
R concat(Value const& list, Value const& total, std::size_t limit) {
    auto items = array_elements_of(list);
    if (!items)
        return failed(js::make_js_error("TypeError", "The \"list\" argument must be an instance of Array."));
    Bytes out;
    for (auto const& item : *items) {
        auto bytes = PmBuffer::bytes_of(item);
        // The message names the first element whatever the one at fault.
        if (!bytes) return failed(not_a_buffer("list[0]"));
        // Checked ahead of the insert, so the joined bytes do not grow past the limit even when
        // each element alone fits.
        if (out.size() + bytes->size() > limit)
            return failed(js::make_js_error("RangeError", kBufferAllocationFailed));
        out.insert(out.end(), bytes->begin(), bytes->end());
    }
    if (Value const* t = js::read_value(total); t && is_number_value(total)) {
        double n = std::trunc(js::number_of(*t));
        if (!(n > 0)) n = 0;
        // Compared as a double, before the cast below: a total such as 1e300 or Infinity does not
        // fit std::size_t.
        if (n > static_cast<double>(limit))
            return failed(js::make_js_error("RangeError", kBufferAllocationFailed));
        out.resize(static_cast<std::size_t>(n), 0);
    }
    return R(PmBuffer::new_value(std::move(out)));
}

}  // namespace

std::vector<std::string> PmBuffer::method_names() const {
    return {std::begin(kInstanceMethods), std::end(kInstanceMethods)};
}

std::optional<rhai::NativeResult> PmBuffer::call_method(rhai::CallContext&, HostHandle const& self,
                                                        std::string_view name,
                                                        std::vector<rhai::Value> args) {
    // The copies and decoding below may run out of memory; the script then gets a RangeError
    // rather than the C++ exception leaving this method.
    try {
        if (name == "toString") {
            auto encoding = buffer_encoding_arg(buffer_arg(args, 0));
            if (!encoding) return failed(std::move(encoding.error()));
            // The range counts bytes, not characters: the slice is cut first and encoded after, so
            // a range can split a multi-byte character.
            return R(Value::string(
                buffer_encode(slice_of(bytes, buffer_arg(args, 1), buffer_arg(args, 2)), *encoding)));
        }
        if (name == "toJSON") return R(to_json());
        if (name == "slice" || name == "subarray")
            return R(new_value(slice_of(bytes, buffer_arg(args, 0), buffer_arg(args, 1))));
        if (name == "equals") {
            auto other = bytes_of(buffer_arg(args, 0));
            if (!other) return failed(not_a_buffer("otherBuffer"));
            return R(Value::boolean(bytes == *other));
        }
        if (name == "fill") {
            Value encoding = buffer_arg(args, 3);
            Value start = buffer_arg(args, 1);
            Value end = buffer_arg(args, 2);
            // fill(value, encoding) as Node reads it.
            if (js::read_kind(start) == rhai::Kind::String) {
                encoding = start;
                start = Value();
                end = Value();
            }
            auto [from, to] = resolve_byte_range(bytes.size(), start, end);
            // The pattern is a copy, so filling a buffer with itself repeats the bytes as they
            // were before the first write.
            Bytes pattern = pattern_of(buffer_arg(args, 0), encoding);
            // An empty pattern leaves the buffer as it is; without the test the modulo would
            // divide by zero. The pattern starts anew at `from`: {1, 2} over the range 1 to 4 of
            // five zero bytes gives 0, 1, 2, 1, 0.
            if (!pattern.empty())
                for (std::size_t i = from; i < to; ++i) bytes[i] = pattern[(i - from) % pattern.size()];
            return R(pm_object_value(self));
        }
        if (name == "readUInt8") return read_uint8(bytes, buffer_arg(args, 0));
    } catch (std::bad_alloc const&) {
        return failed(js::make_js_error("RangeError", kBufferAllocationFailed));
    }
    // An unknown name is an error here and not std::nullopt, whereas buffer_static leaves an
    // unknown name to its caller.
    return failed(js::make_js_error("TypeError", "buf." + std::string(name) + " is not a function"));
}

std::vector<std::string> buffer_static_names() { return {std::begin(kStatics), std::end(kStatics)}; }

std::optional<rhai::NativeResult> buffer_static(rhai::CallContext& ctx, std::string_view name,
                                                std::vector<rhai::Value> args) {
    // Pads with undefined so that args[0] to args[2] exist however few arguments the script
    // passed; extra ones are ignored.
    args.resize(std::max<std::size_t>(args.size(), 3));
    std::size_t limit = buffer_limit(ctx);
    try {
        if (name == "from") return PmBuffer::from_value(args[0], args[1], limit);
        if (name == "alloc") return PmBuffer::alloc(args[0], args[1], args[2], limit);
        if (name == "allocUnsafe" || name == "allocUnsafeSlow")
            return PmBuffer::alloc(args[0], Value(), Value(), limit);
        if (name == "isBuffer") return R(Value::boolean(PmBuffer::bytes_of(args[0]).has_value()));
        if (name == "isEncoding") {
            Value const* v = js::read_value(args[0]);
            return R(Value::boolean(v && v->kind() == rhai::Kind::String && normalize_encoding(v->text())));
        }
        if (name == "compare") {
            auto a = PmBuffer::bytes_of(args[0]);
            auto b = PmBuffer::bytes_of(args[1]);
            // Either argument at fault is reported as the first.
            if (!a || !b) return failed(not_a_buffer("buf1"));
            return R(Value::integer(compare_bytes(*a, *b)));
        }
        if (name == "byteLength") {
            if (auto bytes = PmBuffer::bytes_of(args[0]))
                return R(Value::integer(static_cast<std::int64_t>(bytes->size())));
            Value const* v = js::read_value(args[0]);
            if (!v || v->kind() != rhai::Kind::String)
                return failed(
                    js::make_js_error("TypeError",
                                      "The \"string\" argument must be of type string or an instance "
                                      "of Buffer or ArrayBuffer."));
            auto encoding = buffer_encoding_arg(args[1]);
            if (!encoding) return failed(std::move(encoding.error()));
            // The text is decoded in full just to count its bytes: "abcd" counts 4 as utf8 and 2
            // as hex.
            return R(Value::integer(static_cast<std::int64_t>(buffer_decode(v->text(), *encoding).size())));
        }
        if (name == "concat") return concat(args[0], args[1], limit);
    } catch (std::bad_alloc const&) {
        return failed(js::make_js_error("RangeError", kBufferAllocationFailed));
    }
    return std::nullopt;
}

}  // namespace domain::script::postman
