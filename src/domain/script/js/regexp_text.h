// String.prototype.replace, replaceAll and split with a RegExp object as the
// pattern or separator, as JavaScript gives them: the g flag, the $
// replacement patterns, a function as the replacement and captured groups in
// a split's result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/rhai/engine.h"
#include "platform/rhai/value.h"

namespace domain::script::js {

struct RegExpParts {
    std::string source;
    std::string flags;
};

// The source and flags of a RegExp object (also in a shared cell); none for
// any other value.
std::optional<RegExpParts> regexp_parts_of(platform::rhai::Value const& value);

// replace (all false) or replaceAll (all true) of the text with a RegExp
// pattern. replaceAll needs the g flag, as in JavaScript; a source that does
// not compile is a SyntaxError (so in split, test and exec too).
platform::rhai::NativeResult regexp_replace(platform::rhai::CallContext& ctx, std::string const& text,
                                            RegExpParts const& pattern,
                                            platform::rhai::Value const& replacement, bool all);

// split of the text at the matches of a RegExp separator, with the groups
// each match captured in between and at most `limit` elements (undefined:
// no limit); more than `max_items` is JavaScript's "RangeError: Invalid
// array length".
platform::rhai::NativeResult regexp_split(std::string const& text, RegExpParts const& separator,
                                          platform::rhai::Value const& limit, std::size_t max_items);

// A split's limit as JavaScript reads it (ToUint32); undefined is no limit.
std::uint64_t split_limit(platform::rhai::Value const& limit);

// RegExp.prototype.test and exec on a RegExp object; with the g or y flag
// they start at its lastIndex (UTF-16 units) and move it, as in JavaScript.
platform::rhai::NativeResult regexp_test(platform::rhai::Value& regexp, platform::rhai::Value const& text);
// The match and its groups (undefined for a group that took no part), or
// null.
platform::rhai::NativeResult regexp_exec(platform::rhai::Value& regexp, platform::rhai::Value const& text);

// Number.prototype.toString(radix): radix 10 as JavaScript writes numbers,
// others with the fraction's digits up to the double's precision; a radix
// outside 2 to 36 is JavaScript's RangeError.
platform::rhai::NativeResult js_number_to_radix_text(double value, platform::rhai::Value const& radix);

}  // namespace domain::script::js
