// Local references and example values of an OpenAPI document: following
// "#/..." JSON pointers to what they name, the type of a schema, and a sample
// value built from a schema for a JSON request body. Pure functions of the
// document; they never fail.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/json/value.h"

namespace domain::import::openapi {

using platform::json::Value;

// The end of the reference chain that starts at `value`: the value itself
// when it is no reference, or the object whose "$ref" was not followed (an
// outside file, a broken pointer, a cycle, a chain over the limit).
// Chains longer than this stop like a broken reference: every place that
// reads a parameter, body or schema resolves, and a hostile document could
// send each of them down one long chain.
inline constexpr std::size_t kMaxReferenceChain = 128;

Value const& resolve_ref(Value const& value, Value const& document);

// The "type" text, or the first text other than "null" of a type list.
std::optional<std::string> schema_type(Value const& schema);

// Whether a property's schema, as written or where its reference leads, is
// readOnly: the server sets it, and a request body leaves it out.
bool is_read_only(Value const& property, Value const& document);

// How many values one body's sample may hold. Schemas shared by many
// properties at many levels would otherwise multiply; past the budget every
// further value is the bare value of its type, so only the objects already
// begun still list their remaining members.
struct SampleBudget {
    static constexpr std::size_t kDefaultNodes = 10'000;
    std::size_t remaining = kDefaultNodes;
    // The required names of each object schema met, by its place in the document.
    std::unordered_map<Value const*, std::unordered_set<std::string_view>> required_by_schema;
};

// Levels of a sample, counting array elements, object members and the
// parts of allOf, oneOf and anyOf. Recursion is cut where a schema comes
// back inside itself, so this only bounds what the document spells out.
inline constexpr int kSampleDepthLimit = 64;

// A value the schema accepts as a request body: its example, default,
// const or first enum value; else one built by type, with allOf parts
// merged, the first alternative of oneOf and anyOf beside the schema's own
// properties, discriminator properties naming the schema chosen (by its
// mapping key, or by its name where the property allows it), and readOnly
// properties left out. A schema met again inside itself is left out (an optional
// property), or given empty (an array's items, a required property).
Value sample_value(Value const& schema, Value const& document, int depth, SampleBudget& budget);
// With a fresh budget.
Value sample_value(Value const& schema, Value const& document, int depth = 0);
Value sample_object(Value const& schema, Value const& document, int depth, SampleBudget& budget);
std::string sample_string(Value const& schema);

// The text elements of the schema's "required" array.
std::unordered_set<std::string> required_names(Value const& schema);

// The "value" of the first entry of an "examples" object, that entry
// followed through a "$ref" (to the document's components) first, or null.
Value const* first_named_example(Value const& holder, Value const& document);
// The first element of an "examples" array (a 3.1 schema's), or null.
Value const* first_listed_example(Value const& schema);

}  // namespace domain::import::openapi
