// The native side of test assertions: chai-style predicates (property,
// equality, inclusion, members, keys, thrown errors, change, pattern) that
// answer true or false, the failing checks `assert`, `assert_eq` and
// `assert_that`, the `message` and `name` of caught error texts, and the
// `property` methods of chai's Assertion chain.
#pragma once

#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;
using opencollection::ScriptSyntax;

bool chai_include(rhai::Value const& haystack, rhai::Value const& needle, bool deep, bool nested);
bool chai_members(rhai::Value const& actual, std::vector<rhai::Value> const& expected, bool contains,
                  bool ordered, bool deep);
bool chai_keys(rhai::Value const& target, rhai::Value const& keys, bool contains, bool any);
// Whether calling the function raises an error whose name and message pass
// the checks; errors of the call are caught, never passed on.
bool chai_throws(rhai::CallContext& ctx, rhai::Value const& function, rhai::Value const& error_like,
                 rhai::Value const& matcher);
bool chai_delta(rhai::Value const& before, rhai::Value const& after, std::string_view kind,
                rhai::Value const& delta);

// The chai-style predicates, true or false.
std::vector<js::Registration> chai_predicate_registrations(ScriptSyntax syntax);
// `assert` and `assert_eq`, which fail the script.
std::vector<js::Registration> assert_registrations();
// `assert_that`.
js::Registration assert_that_registration();
// `property`, `ownProperty` and `haveOwnProperty` on Assertion with one, two
// and three arguments after the receiver, for chai's registrar.
std::vector<js::Registration> assertion_property_registrations();

}  // namespace domain::script::js_ops
