/*
 * Turns JavaScript member and call chains into script text in two stages. The first flattens the
 * syntax tree into a list of links from the root outwards, lowering call arguments and computed
 * keys on the way. The second looks at the root link and maps chains that start at req, res or bru
 * to run-time calls, checking names against the tables below. Links after the recognised part are
 * written out one by one onto the text built so far. An empty chain or an empty optional means the
 * form was not recognised, so callers have to test for it.
 */
#include "domain/script/translate/chain.h"

#include <algorithm>

#include "domain/script/translate/lowering.h"
#include "domain/script/translate/queries.h"
#include "platform/js/arena.h"

namespace domain::script::translate {

namespace {

// Names accepted when the first link after res is a call. They keep their name in the output and
// their argument count is not checked here; a name that is absent gives no result.
constexpr std::string_view kResMethods[] = {"getStatus",     "getStatusText",   "getHeader", "getHeaders",
                                            "getBody",       "getResponseTime", "getUrl",    "getSize",
                                            "getDataBuffer", "setBody"};
constexpr std::string_view kReqMethods[] = {
    "getUrl",         "setUrl",           "getHost",     "getPath",
    "getQueryString", "getMethod",        "setMethod",   "getHeaders",
    "setHeaders",     "deleteHeaders",    "getHeader",   "setHeader",
    "deleteHeader",   "getBody",          "setBody",     "setMaxRedirects",
    "getTimeout",     "setTimeout",       "getName",     "getTags",
    "getPathParams",  "getExecutionMode", "getAuthMode", "disableParsingResponseJson",
    "onFail"};
// Matched only when the first link after the root is not a call: res.status is accepted, while
// res.status() is looked up among the methods and gives no result.
constexpr std::string_view kResProperties[] = {"status", "statusText",   "headers", "body",
                                               "data",   "responseTime", "url",     "text"};
constexpr std::string_view kReqProperties[] = {"url",  "method",     "headers", "timeout",
                                               "name", "pathParams", "tags",    "body"};
constexpr std::string_view kHeaderListMethods[] = {
    "get",      "one",      "all",        "has",        "map",        "add",        "idx",
    "each",     "find",     "count",      "clear",      "toJSON",     "filter",     "reduce",
    "append",   "upsert",   "remove",     "insert",     "indexOf",    "prepend",    "toString",
    "toObject", "populate", "repopulate", "assimilate", "eachParent", "insertAfter"};

// Arguments: the exact count, or a range.
struct BruMethod {
    std::string_view method;
    // Both bounds are inclusive, so a method with optional arguments needs one row rather than
    // several.
    std::size_t min_args;
    std::size_t max_args;
    std::string_view function;  // called with the arguments; empty: `fixed`
    // Written as it stands, without the arguments, so rows that use it allow none.
    std::string_view fixed = {};
};

// The first row with a matching name decides, even when its argument count then fails, so a second
// row for the same name would never be reached. For example, setVar with the lowered arguments a
// and b becomes bru_set_var(a, b), while three arguments give no result.
constexpr BruMethod kBruMethods[] = {
    {"sleep", 1, 1, "sleep"},
    {"getVar", 1, 1, "bru_get_var"},
    {"setVar", 0, 2, "bru_set_var"},
    {"hasVar", 1, 1, "bru_has_var"},
    {"deleteVar", 1, 1, "unset_var"},
    {"getAllVars", 0, 0, "bru_all_vars"},
    {"deleteAllVars", 0, 0, "clear_vars"},
    {"getEnvVar", 1, 1, "get_env_var"},
    {"setEnvVar", 0, 3, "bru_set_env_var"},
    {"hasEnvVar", 1, 1, "env_has"},
    {"deleteEnvVar", 1, 1, "unset_env_var"},
    {"getAllEnvVars", 0, 0, "env_vars_object"},
    {"deleteAllEnvVars", 0, 0, "clear_env_vars"},
    {"getEnvName", 0, 0, {}, "get_env_name(info.environmentName)"},
    {"getGlobalEnvVar", 1, 1, "get_global_var"},
    {"setGlobalEnvVar", 0, 3, "bru_set_global_var"},
    {"hasGlobalEnvVar", 1, 1, "globals_has"},
    {"deleteGlobalEnvVar", 1, 1, "unset_global_var"},
    {"getAllGlobalEnvVars", 0, 0, "global_vars_object"},
    {"deleteAllGlobalEnvVars", 0, 0, "clear_global_vars"},
    {"getCollectionVar", 1, 1, "get_collection_var"},
    {"setCollectionVar", 0, 3, "bru_set_collection_var"},
    {"hasCollectionVar", 1, 1, "collection_has"},
    {"deleteCollectionVar", 1, 1, "unset_collection_var"},
    {"getAllCollectionVars", 0, 0, "collection_vars_object"},
    {"deleteAllCollectionVars", 0, 0, "clear_collection_vars"},
    {"getCollectionName", 0, 0, {}, "info.collectionName"},
    {"getFolderVar", 1, 1, "get_folder_var"},
    {"getRequestVar", 1, 1, "get_request_var"},
    {"getIterationData", 1, 1, "data_get"},
    {"hasIterationData", 1, 1, "data_has"},
    {"getAllIterationData", 0, 0, "data_to_map"},
    {"interpolate", 1, 1, "replace_in"},
    {"setNextRequest", 1, 1, "set_next_request"},
    {"getProcessEnv", 1, 1, "bru_get_process_env"},
    {"isSafeMode", 0, 0, {}, "true"},
};

// ASCII letters, digits and underscore only, not empty and not starting with a digit: ctx_1
// passes, while 1a, a.b and $x do not. The caller writes an assignment to this text, so an
// expression must not get through.
bool is_plain_variable_name(std::string_view text) {
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// The arguments are already lowered text. accessor_call_matches compares against this exact
// spelling, so spacing changes here affect that comparison as well.
std::string call_text(ChainLink const& link) { return link.name + "(" + join_args(link.args) + ")"; }

// Expects the bru root itself at index 0. A direct method uses up two links, and a method under
// runner or iterationData uses up three; whatever follows is appended as ordinary member access.
std::optional<std::string> lower_bru_root(std::span<ChainLink const> links) {
    if (links.size() < 2) return std::nullopt;
    auto const& second = links[1];
    if (second.call) {
        for (auto const& m : kBruMethods) {
            if (m.method != second.name) continue;
            // A wrong count ends the lookup at once instead of trying further rows.
            if (second.args.size() < m.min_args || second.args.size() > m.max_args) return std::nullopt;
            std::string text = m.function.empty()
                                   ? std::string(m.fixed)
                                   : std::string(m.function) + "(" + join_args(second.args) + ")";
            return append_member_chain(std::move(text), links.subspan(2));
        }
        return std::nullopt;
    }
    // A property such as runner means nothing alone here; it needs the link after it to choose a
    // function.
    if (links.size() < 3) return std::nullopt;
    auto const& third = links[2];
    if (second.name == "runner") {
        std::string text;
        if (third.call && third.name == "setNextRequest" && third.args.size() == 1)
            text = "set_next_request(" + third.args[0] + ")";
        else if (third.call && third.name == "stopExecution" && third.args.empty())
            text = "stop_execution()";
        else if (third.name == "skipRequest" && third.args.empty())
            text = "skip_request()";
        else
            return std::nullopt;
        return append_member_chain(std::move(text), links.subspan(3));
    }
    if (second.name == "iterationData") {
        // Only calls are mapped: iterationData.get(k) becomes data_get(k), while reading
        // iterationData.get without calling it gives no result.
        if (!third.call) return std::nullopt;
        std::string text;
        if (third.name == "get" && third.args.size() == 1)
            text = "data_get(" + third.args[0] + ")";
        else if (third.name == "has" && third.args.size() == 1)
            text = "data_has(" + third.args[0] + ")";
        else if ((third.name == "toJSON" || third.name == "toObject") && third.args.empty())
            text = "data_to_map()";
        else
            return std::nullopt;
        return append_member_chain(std::move(text), links.subspan(3));
    }
    return std::nullopt;
}

}  // namespace

std::string join_args(std::span<std::string const> args) {
    std::string out;
    std::size_t size = 0;
    // Counts a separator for every argument, one more than is written, so the reserve is slightly
    // generous: a and bc reserve 7 characters for the 5 of "a, bc".
    for (auto const& a : args) size += a.size() + 2;
    out.reserve(size);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += args[i];
    }
    return out;
}

// A call is folded into the link it is made on, so a.b(1).c has four nodes above its argument but
// yields three links: a, b with the argument 1, and c. Callers must treat an empty chain as not
// flattenable.
MemberChain flatten_member_chain(LowerContext& ctx, js::Node const& node, bool regex_arguments) {
    // Down to the root first, then the links outwards: chains can be 1000
    // links long, too deep to recurse through.
    js::SmallList<js::Node const*, 16> spine;
    for (js::Node const* n = &node;;) {
        spine.push_back(n);
        if (n->kind == js::Kind::static_member || n->kind == js::Kind::computed_member) {
            // One optional step discards the whole chain, since a link has no place to record the
            // short circuit. This happens before any argument is lowered, so ctx is still
            // untouched.
            if (js::as<js::Member>(*n).optional) return {};
            n = js::as<js::Member>(*n).object;
        } else if (n->kind == js::Kind::call) {
            if (js::as<js::Call>(*n).optional) return {};
            n = js::as<js::Call>(*n).callee;
        } else {
            break;
        }
    }
    MemberChain chain;
    chain.links.reserve(spine.size());
    // The spine was filled from the outermost node inwards, so it is read backwards. The decrement
    // sits in the test because the index is unsigned and could not go below zero.
    for (auto i = spine.size(); i-- > 0;) {
        auto const& n = *spine[i];
        switch (n.kind) {
            case js::Kind::identifier:
                chain.links.push_back({false, std::string(js::as<js::Identifier>(n).name), {}});
                break;
            case js::Kind::static_member:
                // No links yet means that the root was not a name, and a member alone cannot stand
                // for it.
                if (chain.links.empty()) return {};
                chain.links.push_back(
                    {false, std::string(js::as<js::Identifier>(*js::as<js::Member>(n).property).name), {}});
                break;
            case js::Kind::computed_member:
                if (chain.links.empty()) return {};
                // The opening bracket is kept in the name; append_member_chain recognises an index
                // access by it.
                chain.links.push_back(
                    {false, "[" + lower_argument(ctx, *js::as<js::Member>(n).property) + "]", {}});
                break;
            case js::Kind::call: {
                auto const& arguments = js::as<js::Call>(n).arguments;
                // Exactly two links means the call is made directly on the global JSON; a script
                // that declares its own JSON is left alone. The marking comes before the arguments
                // are lowered below.
                if (chain.links.size() == 2 && chain.links[0].is_property("JSON") &&
                    chain.links[1].is_property("stringify") && !arguments.empty() && !ctx.is_declared("JSON"))
                    mark_json_dates(ctx, arguments[0]);
                // Pattern arguments are kept for chai chains; chai's checks of
                // thrown errors read an error as its text.
                auto word =
                    chain.links.empty() ? std::string_view{} : std::string_view(chain.links.back().name);
                // The word is a view into the last link's name, so it has to be used before the
                // links are changed further down.
                if (regex_arguments && word != "throw" && word != "throws" && word != "Throw")
                    mark_chai_objects(ctx, arguments);
                std::vector<std::string> args;
                args.reserve(arguments.size());
                for (auto const* a : arguments) {
                    // A spread argument leaves no text behind. For f(a, ...b) only a is kept, and
                    // the flag tells the caller that the list is incomplete.
                    if (a->kind == js::Kind::spread_element) {
                        chain.dropped_spread = true;
                        continue;
                    }
                    args.push_back(lower_argument(ctx, *a, regex_arguments));
                }
                if (chain.links.empty()) {
                    chain.links.push_back({true, "call", std::move(args)});
                } else {
                    chain.links.back().call = true;
                    chain.links.back().args = std::move(args);
                }
                break;
            }
            default:
                // The root is no name: an empty chain, unless a call follows.
                break;
        }
    }
    return chain;
}

// The order of the tests matters: a call is handled first, so length() stays a method call while a
// plain length becomes len(). With the base data_to_map(), the links [i] and length give
// data_to_map()[i].len().
std::string append_member_chain(std::string base, std::span<ChainLink const> links) {
    for (auto const& link : links) {
        if (link.call) {
            base += "." + call_text(link);
        } else if (link.name.starts_with('[')) {
            base += link.name;
        } else if (link.name == "length") {
            base += ".len()";
        } else {
            base += property_access(link.name);
        }
    }
    return base;
}

// Takes the links after the root, so an empty span is the bare object and lowers to its own name.
std::optional<std::string> lower_req_res_chain(std::string_view root, std::span<ChainLink const> links) {
    bool is_res = root == "res";
    if (links.empty()) return std::string(root);
    auto const& first = links[0];
    if (first.call) {
        bool known = is_res ? one_of(first.name, kResMethods) : one_of(first.name, kReqMethods);
        if (!known) return std::nullopt;
        return append_member_chain(std::string(root) + "." + call_text(first), links.subspan(1));
    }
    if (first.name == "headerList") {
        // The context is passed in and the result assigned back to the same variable:
        // req.headerList.each(f, acc) becomes acc = req.headerList.each_ctx(f, acc). That needs a
        // plain name to assign to and each as the last link, because the output is an assignment
        // and nothing can be chained after it.
        if (links.size() == 2 && links[1].call && links[1].name == "each" && links[1].args.size() == 2 &&
            is_plain_variable_name(links[1].args[1])) {
            auto const& ctx_name = links[1].args[1];
            return ctx_name + " = " + std::string(root) + ".headerList.each_ctx(" + links[1].args[0] + ", " +
                   ctx_name + ")";
        }
        if (links.size() >= 2 && links[1].call && one_of(links[1].name, kHeaderListMethods))
            return append_member_chain(std::string(root) + ".headerList." + call_text(links[1]),
                                       links.subspan(2));
        return append_member_chain(std::string(root) + ".headerList", links.subspan(1));
    }
    bool known = is_res ? one_of(first.name, kResProperties) : one_of(first.name, kReqProperties);
    if (!known) return std::nullopt;
    return append_member_chain(std::string(root) + "." + first.name, links.subspan(1));
}

std::optional<std::string> lower_bru_chain(std::span<ChainLink const> links, bool bruno) {
    if (links.empty() || links[0].call) return std::nullopt;
    // Checked for the whole chain before choosing a root, because append_member_chain writes the
    // name of a called link straight after a dot. Unnamed calls are let through for the res query
    // form below.
    for (auto const& link : links.subspan(1))
        if (link.call && !link.name.empty() && !is_method_name(link.name)) return std::nullopt;
    std::string_view root = links[0].name;
    if (root == "req") return lower_req_res_chain("req", links.subspan(1));
    if (root == "res") {
        // An unnamed call right after res is a query on the response body, accepted only when the
        // bruno flag is set. With one lowered argument q it becomes bruno_query(res.getBody(), q);
        // a second argument is passed along, and any other count gives no result.
        if (links.size() >= 2 && links[1].call && links[1].name.empty() && bruno) {
            auto const& args = links[1].args;
            if (args.size() != 1 && args.size() != 2) return std::nullopt;
            return append_member_chain("bruno_query(res.getBody(), " + join_args(args) + ")",
                                       links.subspan(2));
        }
        return lower_req_res_chain("res", links.subspan(1));
    }
    if (root == "bru") return lower_bru_root(links);
    return std::nullopt;
}

// Tells whether the first n links, root included, lower to exactly the given text. Everything
// before the last call is lowered and the call is then added unchanged: res, body and get(k) with
// n = 3 match "res.body.get(k)". Links beyond n are ignored.
bool accessor_call_matches(std::span<ChainLink const> links, std::size_t n, std::string_view text,
                           bool bruno) {
    // Three links are the least that leave a root and a member in front of the call; the test also
    // keeps the index n - 2 and the subspan in range.
    if (n < 3 || n > links.size()) return false;
    auto const& last = links[n - 1];
    // Calls on headerList are excluded because they can lower to something other than prefix, dot
    // and call, as each with a context does.
    if (!last.call || links[n - 2].is_property("headerList")) return false;
    auto prefix = lower_bru_chain(links.subspan(0, n - 1), bruno);
    if (!prefix) return false;
    return *prefix + "." + call_text(last) == text;
}

}  // namespace domain::script::translate
