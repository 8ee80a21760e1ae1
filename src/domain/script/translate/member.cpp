// Member access, optional chains, and array and object literals.
#include <algorithm>
#include <functional>
#include <unordered_set>

#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"

namespace domain::script::translate {

namespace {

// Matched in lower_static_member on a path of exactly two names, so Number.EPSILON becomes
// js_number_constant("EPSILON"). A name missing from this table is no error there: it goes on to
// the module, Bruno and general member rules.
constexpr std::string_view kNumberConstants[] = {"NaN",
                                                 "EPSILON",
                                                 "MAX_VALUE",
                                                 "MIN_VALUE",
                                                 "MAX_SAFE_INTEGER",
                                                 "MIN_SAFE_INTEGER",
                                                 "POSITIVE_INFINITY",
                                                 "NEGATIVE_INFINITY"};
constexpr std::string_view kMathConstants[] = {"E",     "PI",     "LN2",   "LN10",
                                               "LOG2E", "LOG10E", "SQRT2", "SQRT1_2"};
constexpr std::string_view kLegacyLibraryNames[] = {"_",        "tv4",      "cheerio",
                                                    "CryptoJS", "xml2Json", "Backbone"};

// The root has to be a plain name, so an empty chain or one that starts with a call answers false
// before links[0].name is read. lower_static_member asks this after its mappings have given no
// text, to tell an unknown member of these objects from a member of any other value.
bool is_bruno_root(MemberChain const& chain) {
    if (chain.links.empty() || chain.links[0].call) return false;
    auto const& root = chain.links[0].name;
    return root == "bru" || root == "req" || root == "res";
}

// Builds a Rhai block expression that evaluates value once, binds it to name, and gives use, or
// unit when the value is nullish. Nested guards can share one name because the initialiser of the
// inner let still reads the outer binding: for a?.b?.c the outer block binds __o to a, and the
// inner one binds __o to __o.b and reads __o.c.
std::string guarded(std::string_view name, std::string const& value, std::string const& use) {
    return "({ let " + std::string(name) + " = " + value + "; if !js_nullish(" + std::string(name) + ") { " +
           use + " } else { () } })";
}

// An element of an optional chain lowered with `k` applied to its value:
// an optional link guards everything after it, so that `a?.b.c` is
// undefined when `a` is, as the whole chain short-circuits.
std::string chain_text(LowerContext& ctx, js::Node const& node,
                       std::function<std::string(std::string)> const& k) {
    // The recursion walks from the last link down to the head, and the text is put together on the
    // way back through k. When the stack runs low the rest of the chain becomes unsupported text,
    // but k still runs on it, so the links already passed are kept around it.
    if (ctx.stack_low()) return k(unsupported_expression_at(ctx, node.span));
    switch (node.kind) {
        case js::Kind::static_member:
        case js::Kind::computed_member: {
            auto const& m = js::as<js::Member>(node);
            // The continuations capture locals by reference. That holds because chain_text calls k
            // before it returns and does not store it; keeping k for later would leave those
            // references dangling.
            return chain_text(ctx, *m.object, [&](std::string o) {
                auto access = [&](std::string const& base) {
                    if (m.kind == js::Kind::computed_member)
                        return base + "[" + lower_argument(ctx, *m.property) + "]";
                    return base + property_access(js::as<js::Identifier>(*m.property).name);
                };
                if (!m.optional) return k(access(o));
                // k is applied to the guarded name and its result goes inside the block. For
                // a?.b.c the outer k appends .c to __o.b, so one guard encloses __o.b.c. Applying
                // k to the finished block instead would read .c from unit when a is nullish.
                return guarded("__o", o, k(access("__o")));
            });
        }
        case js::Kind::call: {
            auto const& call = js::as<js::Call>(node);
            auto const* callee = call.callee;
            // An optional call on a member, as in a.b?.(), does not take this branch: there the
            // function value itself must be tested first, which the general form below does by
            // binding it to __f.
            if (callee->kind == js::Kind::static_member && !call.optional) {
                // A call on a member calls the method on its receiver.
                auto const& m = js::as<js::Member>(*callee);
                return chain_text(ctx, *m.object, [&](std::string o) {
                    auto object = m.optional ? std::string("__o") : o;
                    CallArgs args(ctx, call.arguments);
                    // The record of reads starts afresh so that it covers just what
                    // lower_method_call does with the arguments. If they hold a spread and the
                    // chosen form read them by position or count, those positions are unknown
                    // until run time, and the text is replaced by an unsupported expression.
                    args.forget_reads();
                    auto text = lower_method_call(ctx, call, args, object);
                    if (args.spread() && args.read()) text = unsupported_expression_at(ctx, call.span);
                    return m.optional ? guarded("__o", o, k(text)) : k(text);
                });
            }
            return chain_text(ctx, *callee, [&](std::string f) {
                CallArgs args(ctx, call.arguments);
                if (!call.optional) return k("js_call(" + f + ", " + args.array() + ")");
                return guarded("__f", f, k("js_call(__f, " + args.array() + ")"));
            });
        }
        case js::Kind::private_field: return k(lower_unsupported_expression(ctx, node));
        default: return k(lower_expression(ctx, node));
    }
}

}  // namespace

// Applies in Postman mode to a listed library name the script has not declared itself; in any
// other case text comes back unchanged. For the root _ and a text T the result is ({
// pm_legacy_use("_"); T }), a block whose value is still that of T.
std::string legacy_use_wrap(LowerContext& ctx, std::string_view root, std::string text) {
    if (!ctx.postman || !one_of(root, kLegacyLibraryNames) || ctx.is_declared(root)) return text;
    return "({ pm_legacy_use(" + rhai_string_literal(root) + "); " + text + " })";
}

std::string lower_static_member(LowerContext& ctx, js::Member const& member) {
    auto name = js::as<js::Identifier>(*member.property).name;
    if (!member.optional) {
        auto path = member_names(&member);
        if (path.size() == 2 && path[0] == "Number" && one_of(path[1], kNumberConstants))
            return "js_number_constant(" + rhai_string_literal(path[1]) + ")";
        if (path.size() == 2 && path[0] == "Math" && one_of(path[1], kMathConstants))
            return "js_math_constant(" + rhai_string_literal(path[1]) + ")";

        // Flattening and mapping the chain can add warnings for an attempt that is then dropped.
        // Cutting the list back to this mark before the member is lowered again keeps such
        // warnings out of the result, while the returns of a mapped text keep theirs.
        auto mark = ctx.warnings.size();
        auto chain = flatten_member_chain(ctx, member);
        if (!chain.links.empty() && (!chain.links[0].call || chain.links[0].name == "require")) {
            // Copied before resolve_module_root rewrites links[0].name. The declaration and
            // binding tests, and legacy_use_wrap, need the name as the script wrote it, not the
            // module it stands for.
            auto root = chain.links[0].name;
            resolve_module_root(ctx, chain);
            bool declared = ctx.is_declared(root);
            bool bruno_mapping = !ctx.postman && !(ctx.bruno && declared);
            if (auto text = lower_bru_chain(chain.links, ctx.bruno); text && bruno_mapping) return *text;
            if (auto text = lower_module_call(chain)) {
                // Outside Bruno mode a declared name counts as a module only when bindings knows
                // it, so a local variable that merely shares a library's name stays an ordinary
                // object.
                if (ctx.bruno || !declared || ctx.bindings.contains(root))
                    return legacy_use_wrap(ctx, root, std::move(*text));
            }
            if (bruno_mapping && is_bruno_root(chain)) {
                ctx.warnings.resize(mark);
                // A member the Bruno objects do not have reads as undefined,
                // as it does in JavaScript; an unknown call fails where it runs.
                bool read = std::none_of(chain.links.begin(), chain.links.end(),
                                         [](ChainLink const& link) { return link.call; });
                return read ? unknown_member_read_at(ctx, member.span)
                            : unsupported_expression_at(ctx, member.span);
            }
        }
        ctx.warnings.resize(mark);
    }
    if (member.object->kind == js::Kind::super_expression) return unsupported_expression_at(ctx, member.span);
    auto o = lower_expression(ctx, *member.object);
    std::string text;
    // A getter named length defined in the script takes precedence over the built-in length, which
    // is why getter_names is asked first. Such names go to js_get, which receives the key as a
    // string.
    if (name == "length" && !ctx.getter_names.contains(name))
        text = "js_length(" + o + ")";
    else if (ctx.getter_names.contains(name) || name == "constructor")
        // A plain object or an array has no own `constructor`; the read
        // answers the one it inherits.
        text = "js_get(" + o + ", " + rhai_string_literal(name) + ")";
    else
        text = o + property_access(property_key_name(name));
    if (member.optional) return guarded("__o", o, "__o" + property_access(name));
    return text;
}

// The identity continuation ends the chain: by the time it runs, the enclosing calls of chain_text
// are ready to wrap its result in their guards.
std::string lower_optional_chain(LowerContext& ctx, js::Node const& element) {
    return chain_text(ctx, element, [](std::string text) { return text; });
}

std::string lower_array_literal(LowerContext& ctx, js::ArrayNode const& array) {
    // A hole in the array is a null pointer in elements, so the pointer is tested before its kind.
    // Both branches below write a hole as unit.
    bool spread = std::any_of(array.elements.begin(), array.elements.end(),
                              [](js::Node const* e) { return e && e->kind == js::Kind::spread_element; });
    if (!spread) {
        std::string out = "[";
        for (std::size_t i = 0; i < array.elements.size(); ++i) {
            if (i) out += ", ";
            auto const* e = array.elements[i];
            out += e ? lower_expression(ctx, *e) : std::string("()");
        }
        return out + "]";
    }
    // Each step wraps the text so far, which keeps the elements in source order since the
    // innermost call runs first. [1, ...xs] gives js_array_extend(js_array_push([], 1), xs).
    std::string t = "[]";
    for (auto const* e : array.elements) {
        if (!e)
            t = "js_array_push(" + t + ", ())";
        else if (e->kind == js::Kind::spread_element)
            t = "js_array_extend(" + t + ", " + lower_expression(ctx, *js::as<js::Argument>(*e).argument) +
                ")";
        else
            t = "js_array_push(" + t + ", " + lower_expression(ctx, *e) + ")";
    }
    return t;
}

namespace {

struct PropertyText {
    std::string key;
    std::string value;
};

// Accessors are stored as ordinary map entries under a prefixed key: get x goes under __js_get_x
// and set x under __js_set_x. Other property kinds get an empty prefix, so their key is the plain
// name.
std::string accessor_prefix(js::PropertyKind kind) {
    switch (kind) {
        case js::PropertyKind::get: return "__js_get_";
        case js::PropertyKind::set: return "__js_set_";
        default: return {};
    }
}

PropertyText lower_object_property(LowerContext& ctx, js::Property const& p) {
    PropertyText out;
    if (auto name = static_key_name(p.key, p.computed))
        out.key = rhai_string_literal(accessor_prefix(p.property_kind) + *name);
    else
        out.key = unsupported_expression_at(ctx, p.key ? p.key->span : p.span);
    out.value = lower_expression(ctx, *p.value);
    return out;
}

}  // namespace

std::string lower_object_literal(LowerContext& ctx, js::ObjectExpression const& object) {
    bool incremental = false;
    // A key written twice (as a name, a string or a computed literal) keeps
    // its first place and takes its last value, which a map literal cannot say.
    std::unordered_set<std::string> keys;
    for (auto const* p : object.properties) {
        if (p->kind == js::Kind::spread_element) incremental = true;
        if (p->kind == js::Kind::property) {
            auto const& prop = js::as<js::Property>(*p);
            auto name = static_key_name(prop.key, prop.computed);
            // A computed key with no static name is known only at run time, so a map literal
            // cannot hold it. The duplicate test below includes the accessor prefix, so get x and
            // set x side by side are two keys and do not force the incremental form.
            if (prop.computed && !name)
                incremental = true;
            else if (name && !keys.insert(accessor_prefix(prop.property_kind) + *name).second)
                incremental = true;
        }
    }
    if (!incremental) {
        std::string out = "#{ ";
        for (std::size_t i = 0; i < object.properties.size(); ++i) {
            auto text = lower_object_property(ctx, js::as<js::Property>(*object.properties[i]));
            if (i) out += ", ";
            out += text.key;
            out += ": ";
            out += text.value;
        }
        out += " }";
        return out;
    }
    // Wraps the text so far once per property, so later entries overwrite earlier ones in source
    // order. { a: 1, ...b } gives object_assign(object_assign(#{}, [#{ "a": 1 }]), [b]).
    std::string t = "#{}";
    for (auto const* p : object.properties) {
        if (p->kind == js::Kind::spread_element) {
            t = "object_assign(" + t + ", [" + lower_expression(ctx, *js::as<js::Argument>(*p).argument) +
                "])";
            continue;
        }
        auto const& prop = js::as<js::Property>(*p);
        if (prop.computed && !static_key_name(prop.key, true)) {
            if (prop.key->kind == js::Kind::private_name) {
                t = "js_object_with(" + t + ", " + unsupported_expression_at(ctx, prop.key->span) + ", " +
                    lower_expression(ctx, *prop.value) + ")";
                continue;
            }
            auto k = lower_expression(ctx, *prop.key);
            auto v = lower_expression(ctx, *prop.value);
            // An accessor with a computed key gets its prefix at run time: get [k]() uses the key
            // "__js_get_" + js_string(k). The js_string call makes the key a string before the two
            // are joined.
            std::string key = k;
            if (prop.property_kind != js::PropertyKind::init)
                key = "\"" + accessor_prefix(prop.property_kind) + "\" + js_string(" + k + ")";
            t = "js_object_with(" + t + ", " + key + ", " + v + ")";
            continue;
        }
        auto text = lower_object_property(ctx, prop);
        t = "object_assign(" + t + ", [#{ " + text.key + ": " + text.value + " }])";
    }
    return t;
}

}  // namespace domain::script::translate
