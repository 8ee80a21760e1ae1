// The engine registrations of the WordArray and CipherParams types.
#include <memory>

#include "domain/script/crypto_js/functions.h"
#include "domain/script/crypto_js/register.h"
#include "domain/script/crypto_js/word_ops.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/truthy.h"
#include "platform/encoding/hex.h"
#include "platform/rhai/typed.h"

namespace domain::script::crypto_js {

namespace {

namespace rhai = platform::rhai;
using rhai::Kind;
using rhai::Value;

rhai::ParamType word_array() { return rhai::ParamType::custom_type(kWordArrayType); }
rhai::ParamType cipher_params() { return rhai::ParamType::custom_type(kCipherParamsType); }
rhai::ParamType text() { return rhai::ParamType::of(Kind::String); }
rhai::ParamType any() { return rhai::ParamType::any_value(); }

// These three helpers dereference the reader's result without a null check, so call them only on
// arguments whose registered parameter or getter type guarantees the matching custom type.
std::string const& bytes_of(Value* v) { return word_array_of(*v)->bytes; }
WordArray const& array_of(Value* v) { return *word_array_of(*v); }
CipherParams const& params_of(Value* v) { return *cipher_params_of(*v); }

rhai::NativeResult text_result(std::string s) { return Value::string(std::move(s)); }

// Carries a codec error over as the native function's own failure, so the script call fails with
// that error rather than returning a value.
rhai::NativeResult result_of(CryptoResult<std::string> r) {
    if (!r) return platform::unexpected(r.error());
    return Value::string(std::move(*r));
}

}  // namespace

void register_type_names(rhai::Engine& engine) {
    engine.register_type_with_name<WordArray>(kWordArrayType);
    engine.register_type_with_name<CipherParams>(kCipherParamsType);
}

// Registers the names first, then the getters, conversions and operators of each type. The
// handlers read their arguments by position, so each lambda must stay in step with the parameter
// list beside it.
void register_types(rhai::Engine& engine) {
    register_type_names(engine);
    engine.register_getter(kWordArrayType, "sigBytes",
                           [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                               WordArray const& w = array_of(a[0]);
                               // Two whole bytes read as the integer 2, while two bytes with
                               // short_by 0.5 read as the floating 1.5.
                               if (w.fractional()) return Value::floating(significant_bytes(w));
                               return Value::integer(static_cast<std::int64_t>(w.bytes.size()));
                           });
    engine.register_getter(kWordArrayType, "words",
                           [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                               // Built anew from the bytes on each read, so the array handed out
                               // is not a view of the word array. A half-counted last byte still
                               // contributes all its bits here.
                               return Value::array(words_of(bytes_of(a[0])));
                           });
    // Writes two digits for each stored byte, also for a fractional last one: ab c0 with size 1.5
    // gives "abc0", not "abc". The same lambda serves to_string and to_debug.
    auto hex = [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
        return text_result(platform::encoding::hex_encode(bytes_of(a[0])));
    };
    engine.register_fn("to_string", {word_array()}, hex);
    engine.register_fn("to_string", {word_array(), text()},
                       [](rhai::CallContext&, std::span<Value* const> a) {
                           // The encoder arrives as a name, and stringify picks the encoding from
                           // it; an error from there becomes the script's error through result_of.
                           return result_of(stringify(array_of(a[0]), a[1]->deref().text()));
                       });
    // toString(encoder || Hex): no encoder (undefined, null) is Hex.
    engine.register_fn("to_string", {word_array(), any()},
                       [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                           // This overload accepts any kind, so it tests for text again after
                           // deref and then gives the same result as the text overload.
                           Value const& encoder = a[1]->deref();
                           if (encoder.kind() == Kind::String)
                               return result_of(stringify(array_of(a[0]), encoder.text()));
                           // The test is JavaScript truthiness, so 0 and false select hex just as
                           // undefined and null do. Text never gets this far.
                           if (!js::is_js_truthy(encoder))
                               return text_result(platform::encoding::hex_encode(bytes_of(a[0])));
                           // A truthy value that is not text, such as a number or a map, fails
                           // like a JavaScript call to a missing stringify method.
                           return platform::unexpected(helpers::script_error(
                               "TypeError", "(encoder || Hex).stringify is not a function"));
                       });
    engine.register_fn("to_debug", {word_array()}, hex);
    engine.register_fn(
        "concat", {word_array(), word_array()},
        [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
            // Word arrays are values: the receiver gets a new one, so other
            // copies of it stay as they were.
            WordArray joined = concatenated(array_of(a[0]), array_of(a[1]));
            *a[0] = make_word_array(joined);
            // The receiver was given its own copy above, so moving the local here leaves receiver
            // and result as two separate objects with equal contents.
            return make_word_array(std::move(joined));
        },
        true, false);
    // Clears the uncounted low bits of the last byte and puts a new value in the receiver; the
    // size stays the same. Like concat, it replaces the value instead of editing the shared
    // object, which other copies may still hold.
    engine.register_fn(
        "clamp", {word_array()},
        [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
            *a[0] = make_word_array(clamped(array_of(a[0])));
            // The script gets unit back, not the clamped array; the effect is on the receiver
            // alone.
            return Value();
        },
        true, false);
    engine.register_fn("clone", {word_array()},
                       [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                           // Copies the whole struct, so a fractional size survives the clone.
                           return make_word_array(array_of(a[0]));
                       });
    engine.register_fn("==", {word_array(), word_array()},
                       [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                           // Bytes alone are not enough: ab c0 with size 2 and ab c0 with size 1.5
                           // differ. Uncounted bits take part too, so ab cd and ab c0, both of
                           // size 1.5, are unequal until they are clamped.
                           return Value::boolean(bytes_of(a[0]) == bytes_of(a[1]) &&
                                                 array_of(a[0]).short_by == array_of(a[1]).short_by);
                       });
    engine.register_fn("!=", {word_array(), word_array()},
                       [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                           // The exact negation of the equality above; change both together, or a
                           // pair of arrays could be both equal and unequal.
                           return Value::boolean(bytes_of(a[0]) != bytes_of(a[1]) ||
                                                 array_of(a[0]).short_by != array_of(a[1]).short_by);
                       });
    // Joining to text uses the hex form on either side, so "x" + the bytes 01 ff gives "x01ff".
    // Each operand order needs its own registration because the handlers take their arguments by
    // position.
    engine.register_fn("+", {text(), word_array()}, [](rhai::CallContext&, std::span<Value* const> a) {
        return text_result(a[0]->deref().text() + platform::encoding::hex_encode(bytes_of(a[1])));
    });
    engine.register_fn("+", {word_array(), text()}, [](rhai::CallContext&, std::span<Value* const> a) {
        return text_result(platform::encoding::hex_encode(bytes_of(a[0])) + a[1]->deref().text());
    });

    engine.register_getter(kCipherParamsType, "ciphertext",
                           [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                               // The parts of the cipher parameters are stored as plain byte
                               // strings, so each getter wraps its part in a new word array with a
                               // whole size. Changing that array does not reach back into the
                               // parameters.
                               return make_word_array(params_of(a[0]).ciphertext);
                           });
    engine.register_getter(kCipherParamsType, "key",
                           [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                               return make_word_array(params_of(a[0]).key);
                           });
    engine.register_getter(kCipherParamsType, "iv",
                           [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                               auto const& iv = params_of(a[0]).iv;
                               // An absent IV reads as unit, which keeps it distinct from one that
                               // is present but has no bytes. The salt getter follows the same
                               // rule.
                               return iv ? make_word_array(*iv) : Value();
                           });
    engine.register_getter(kCipherParamsType, "salt",
                           [](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                               auto const& salt = params_of(a[0]).salt;
                               return salt ? make_word_array(*salt) : Value();
                           });
    // Follows the format stored in the parameters, and is shared by to_string without arguments
    // and to_debug.
    auto text_of_params = [](rhai::CallContext&, std::span<Value* const> a) {
        return text_result(params_text(params_of(a[0])));
    };
    engine.register_fn("to_string", {cipher_params()}, text_of_params);
    // CryptoJS.format.Hex writes the ciphertext alone, in hex; any other
    // format is the OpenSSL one.
    engine.register_fn("to_string", {cipher_params(), any()},
                       [](rhai::CallContext&, std::span<Value* const> a) {
                           // No format (undefined) is the one the parameters were made with.
                           Value const& format = a[1]->deref();
                           // Every kind other than text takes this path, not just undefined, so a
                           // number or a map is ignored instead of raising an error.
                           if (format.kind() != rhai::Kind::String)
                               return text_result(params_text(params_of(a[0])));
                           // The comparison is exact: "hex" in lower case falls through to the
                           // OpenSSL form.
                           if (format.text() == "Hex")
                               return text_result(platform::encoding::hex_encode(params_of(a[0]).ciphertext));
                           // A format given as text overrides the stored one: parameters made with
                           // "Hex" still come out in the OpenSSL form here.
                           return text_result(openssl_text(params_of(a[0])));
                       });
    engine.register_fn("to_debug", {cipher_params()}, text_of_params);
    // Concatenation has no format argument, so the parameters join in their stored format, the
    // same text that to_string without arguments gives.
    engine.register_fn("+", {text(), cipher_params()}, [](rhai::CallContext&, std::span<Value* const> a) {
        return text_result(a[0]->deref().text() + params_text(params_of(a[1])));
    });
    engine.register_fn("+", {cipher_params(), text()}, [](rhai::CallContext&, std::span<Value* const> a) {
        return text_result(params_text(params_of(a[0])) + a[1]->deref().text());
    });
}

}  // namespace domain::script::crypto_js
