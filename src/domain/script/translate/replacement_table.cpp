// The ordered replacement table of the Postman-to-Bruno rewrite. Rows that
// share a shape are generated from their member lists, in table order.
#include <string>
#include <vector>

#include "domain/script/translate/postman_to_bruno.h"

namespace domain::script::translate {

namespace {

using Rules = std::vector<ReplacementRule>;

// Appends, so the order of the calls in build() is the order of the table.
void add(Rules& rules, std::string pattern, std::string replacement) {
    rules.push_back({std::move(pattern), std::move(replacement)});
}

// "to.not.have" as "to\.not\.have".
std::string escape_dots(std::string_view text) {
    // Escapes nothing but dots, which is enough for the chains build() passes, made of letters and
    // dots. A bare dot would match any character.
    std::string out;
    for (char c : text) {
        if (c == '.') out += '\\';
        out += c;
    }
    return out;
}

// Adds one rule per member. The prefix is already a regular expression, while members are plain
// names inserted unescaped, so they must hold no operators. Prefix `pm\.cookies\.` with member
// `get` gives the pattern `pm\.cookies\.get\(` and, when the member is kept, `bru.cookies.get(`.
void add_members(Rules& rules, std::string_view prefix, std::initializer_list<std::string_view> members,
                 std::string_view target, bool keep_member) {
    for (auto m : members) {
        auto replacement = std::string(target);
        // When the member is not kept, the target is the whole replacement and must bring its own
        // opening bracket, as `bru.cookies.add(` does.
        if (keep_member) replacement += std::string(m) + "(";
        // The bracket in the pattern ends the name, so `insert` does not match the front of
        // `insertAfter(`. The arguments after it stay untouched.
        add(rules, std::string(prefix) + std::string(m) + "\\(", replacement);
    }
}

// Order matters throughout: a rule sees the text earlier rules have left. A narrow pattern
// therefore stands before a broader one that would consume its beginning, and a new row has to be
// placed with that in mind.
Rules build() {
    Rules r;
    // The exact number of rules added below, so the vector does not reallocate while it is filled.
    // A different count would still work, only with a wrong reservation.
    r.reserve(183);
    add(r, R"re(pm\.environment\.get\()re", "bru.getEnvVar(");
    add(r, R"re(pm\.environment\.set\()re", "bru.setEnvVar(");
    add(r, R"re(pm\.environment\.unset\()re", "bru.deleteEnvVar(");
    add(r, R"re(pm\.variables\.get\()re", "bru.getVar(");
    add(r, R"re(pm\.variables\.has\()re", "bru.hasVar(");
    add(r, R"re(pm\.variables\.set\()re", "bru.setVar(");
    add(r, R"re(pm\.variables\.replaceIn\()re", "bru.interpolate(");
    add(r, R"re(pm\.(?:globals|environment|collectionVariables)\.replaceIn\()re", "bru.interpolate(");
    add(r, R"re(pm\.collectionVariables\.get\()re", "bru.getCollectionVar(");
    add(r, R"re(pm\.collectionVariables\.set\()re", "bru.setCollectionVar(");
    add(r, R"re(pm\.collectionVariables\.has\()re", "bru.hasCollectionVar(");
    add(r, R"re(pm\.collectionVariables\.unset\()re", "bru.deleteCollectionVar(");
    add(r, R"re(pm\.collectionVariables\.clear\()re", "bru.deleteAllCollectionVars(");
    add(r, R"re(pm\.collectionVariables\.toObject\()re", "bru.getAllCollectionVars(");
    // Must precede the general rule below, which would turn the call into
    // `bru.runner.setNextRequest(null)` and leave nothing for this pattern to match.
    add(r, R"re(pm\.setNextRequest\(null\))re", "bru.runner.stopExecution()");
    add(r, R"re(pm\.setNextRequest\()re", "bru.runner.setNextRequest(");
    add(r, R"re(pm\.sendRequest\()re", "bru.sendRequest(");
    add(r, R"re(pm\.vault\.get\()re", "vault_get(");
    add(r, R"re(pm\.vault\.set\()re", "vault_set(");
    add(r, R"re(pm\.vault\.unset\()re", "vault_unset(");
    add(r, R"re(pm\.test\()re", "test(");
    // A quoted argument is compared with the status text, any other with the numeric status by the
    // later rules. Those accept any argument, so the quoted forms have to run first. The group
    // captures the quotes too.
    add(r, R"re(pm\.response\.to\.(?:not\.have|have\.not)\.status\(('[^']*'|"[^"]*")\))re",
        "expect(res.statusText).to.not.equal(${1})");
    // `pm.response.to.have.status("OK")` becomes `expect(res.statusText).to.equal("OK")`, while
    // `status(200)` passes by and ends as `expect(res.getStatus()).to.equal(200)`. The pattern
    // consumes the closing bracket, so the template writes it back.
    add(r, R"re(pm\.response\.to\.have\.status\(('[^']*'|"[^"]*")\))re",
        "expect(res.statusText).to.equal(${1})");
    add(r, R"re(pm.response.to.have\.status\()re", "expect(res.getStatus()).to.equal(");
    add(r, R"re(postman.response.to.have\.status\()re", "expect(res.getStatus()).to.equal(");
    add(r, R"re(pm\.response\.to\.have\.status\()re", "expect(res.getStatus()).to.equal(");
    // Each check is written to follow `be.` in the assertion. The range for `error` has no upper
    // end, so it includes what `clientError` and `serverError` cover.
    static constexpr std::pair<std::string_view, std::string_view> kStatusChecks[] = {
        {"ok", "within(200, 299)"},          {"success", "within(200, 299)"},
        {"accepted", "equal(202)"},          {"info", "within(100, 199)"},
        {"redirection", "within(300, 399)"}, {"clientError", "within(400, 499)"},
        {"serverError", "within(500, 599)"}, {"error", "at.least(400)"},
        {"badRequest", "equal(400)"},        {"unauthorized", "equal(401)"},
        {"forbidden", "equal(403)"},         {"notFound", "equal(404)"},
        {"rateLimited", "equal(429)"},
    };
    // The two groups keep a `not.` on the side of `be` where it was written.
    // `pm.response.to.not.be.ok` becomes `expect(res.getStatus()).to.not.be.within(200, 299)`;
    // without a `not` both groups add nothing. The word boundary keeps `ok` from matching the
    // front of a longer name.
    for (auto [name, check] : kStatusChecks)
        add(r, R"re(pm\.response\.to\.(not\.)?be\.(not\.)?)re" + std::string(name) + R"re(\b)re",
            "expect(res.getStatus()).to.${1}be.${2}" + std::string(check));
    // Runs after the quoted form of the same negation above, so what is left here is compared as a
    // number. Both word orders, `not.have` and `have.not`, end as `to.not`.
    add(r, R"re(pm\.response\.to\.(?:not\.have|have\.not)\.status\()re",
        "expect(res.getStatus()).to.not.equal(");
    add(r, R"re(pm\.response\.to\.(?:not\.have|have\.not)\.header\()re",
        "expect(res.getHeaders()).to.not.have.property(");
    add(r, R"re(pm\.response\.to\.(?:not\.have|have\.not)\.body\()re", "expect(res.getBody()).to.not.equal(");
    // A property, not a call, so a word boundary ends the name instead of a bracket. The negated
    // form has its own rule next, since `not` on either side of `be` breaks this pattern.
    add(r, R"re(pm\.response\.to\.be\.withBody\b)re", "expect(res.text).to.not.be.empty");
    add(r, R"re(pm\.response\.to\.(?:not\.be|be\.not)\.withBody\b)re", "expect(res.text).to.be.empty");
    add(r, R"re(pm\.getResponseHeader\()re", "res.headerList.get(");
    add(r, R"re(pm\.response\.json\()re", "res.getBody(");
    // Requires the bracket right after `expect`, which leaves `pm.expect.fail(` for its own rule
    // further down.
    add(r, R"re(pm\.expect\()re", "expect(");
    // In parentheses, so that a negation or comparison around it still
    // applies to the whole test.
    add(r, R"re(pm\.environment\.has\(([^)]+)\))re",
        "(bru.getEnvVar($1) !== undefined && bru.getEnvVar($1) !== null)");
    add(r, R"re(pm\.response\.code)re", "res.getStatus()");
    add(r, R"re(pm\.response\.text\(\))re", "JSON.stringify(res.getBody())");
    add(r, R"re(pm\.expect\.fail\()re", "expect.fail(");
    add(r, R"re(pm\.response\.responseTime)re", "res.getResponseTime()");
    add(r, R"re(pm\.globals\.set\()re", "bru.setGlobalEnvVar(");
    add(r, R"re(pm\.globals\.get\()re", "bru.getGlobalEnvVar(");
    add(r, R"re(pm\.globals\.has\()re", "bru.hasGlobalEnvVar(");
    add(r, R"re(pm\.globals\.unset\()re", "bru.deleteGlobalEnvVar(");
    add(r, R"re(pm\.globals\.toObject\()re", "bru.getAllGlobalEnvVars(");
    add(r, R"re(pm\.globals\.clear\()re", "bru.deleteAllGlobalEnvVars(");
    add(r, R"re(pm\.environment\.toObject\()re", "bru.getAllEnvVars(");
    add(r, R"re(pm\.environment\.clear\()re", "bru.deleteAllEnvVars(");
    add(r, R"re(pm\.variables\.toObject\()re", "bru.getAllVars(");
    // Stands, like the header members below, before the bare `pm.request.headers` rule. That one
    // would turn the start into `req.getHeaders()`, and these patterns would no longer match.
    add(r, R"re(pm\.request\.headers\.remove\()re", "req.deleteHeader(");
    add_members(r, R"re(pm\.request\.headers\.)re",
                {"get", "has", "one", "all", "count", "indexOf", "find", "filter", "each", "map", "reduce",
                 "toObject", "clear", "toString", "toJSON", "populate", "repopulate", "assimilate"},
                "req.headerList.", true);
    // The three inserting calls all become `add(` with their arguments unchanged, so the
    // distinction between the positions is not carried over.
    add_members(r, R"re(pm\.request\.headers\.)re", {"prepend", "insert", "insertAfter"},
                "req.headerList.add(", false);
    // A member not listed here, such as `clear`, falls to the bare `pm.response.headers` rule
    // later and becomes `res.getHeaders().clear(`.
    add_members(r, R"re(pm\.response\.headers\.)re",
                {"get", "has", "one", "all", "count", "indexOf", "find", "filter", "each", "map", "reduce",
                 "toObject", "toString", "toJSON"},
                "res.headerList.", true);
    // Two names times four chains give eight rules. The chain is escaped in the pattern but copied
    // as written into the replacement, so `pm.response.to.not.have.jsonBody(` becomes
    // `expect(res.getBody()).to.not.have.jsonBody(`.
    for (std::string_view name : {"jsonSchema", "jsonBody"})
        for (std::string_view chain : {"to.have", "to.not.have", "not.to.have", "to.have.not"})
            add(r,
                R"re(pm\.response\.)re" + escape_dots(chain) + R"re(\.)re" + std::string(name) + R"re(\()re",
                "expect(res.getBody())." + std::string(chain) + "." + std::string(name) + "(");
    add(r, R"re(pm\.response\.to\.have\.body\()re", "expect(res.getBody()).to.equal(");
    add(r, R"re(pm\.response\.to\.have\.header\()re", "expect(res.getHeaders()).to.have.property(");
    add(r, R"re(pm\.response\.size\(\))re", "res.getSize()");
    add(r, R"re(pm\.response\.size\(\)\.body)re", "res.getSize().body");
    add(r, R"re(pm\.response\.responseSize)re", "res.getSize().body");
    add(r, R"re(pm\.response\.size\(\)\.header)re", "res.getSize().header");
    add(r, R"re(pm\.response\.size\(\)\.total)re", "res.getSize().total");
    add(r, R"re(pm\.environment\.name)re", "bru.getEnvName()");
    // Both spellings mean the text, not the number, which comes from `pm.response.code`. The word
    // boundary leaves a longer name such as `statusCode` alone.
    add(r, R"re(pm\.response\.status(?:Text)?\b)re", "res.statusText");
    add(r, R"re(pm\.response\.headers)re", "res.getHeaders()");
    // The members of the address come before the bare `pm.request.url`, which would otherwise
    // leave `req.getUrl().getHost()`.
    add(r, R"re(pm\.request\.url\.getHost\(\))re", "req.getHost()");
    add(r, R"re(pm\.request\.url\.getPath\(\))re", "req.getPath()");
    add(r, R"re(pm\.request\.url\.getQueryString\(\))re", "req.getQueryString()");
    add(r, R"re(pm\.request\.url\.variables)re", "req.getPathParams()");
    add(r, R"re(pm\.request\.url)re", "req.getUrl()");
    add(r, R"re(pm\.request\.method)re", "req.getMethod()");
    add(r, R"re(pm\.request\.headers)re", "req.getHeaders()");
    add(r, R"re(pm\.request\.body)re", "req.getBody()");
    add(r, R"re(pm\.info\.requestName)re", "req.getName()");
    add(r, R"re(pm\.info\.eventName\b)re", "info.postmanEventName");
    // The group carries the name over, so `pm.info.iteration` becomes `info.iteration`. The word
    // boundary stops `iteration` from matching only the front of `iterationCount`.
    add(r, R"re(pm\.info\.(requestId|iterationCount|iteration)\b)re", "info.${1}");
    add(r, R"re(pm\.response\.reason\(\))re", "res.statusText");
    add(r, R"re(pm\.variables\.unset\()re", "bru.deleteVar(");
    add(r, R"re(pm\.variables\.clear\()re", "bru.deleteAllVars(");
    // Still intact at this point, because the `pm.test(` rule demands the bracket right after
    // `test`.
    add(r, R"re(pm\.test\.skip\()re", "test.skip(");
    add(r, R"re(pm\.test\.index\()re", "test.index(");
    // Only the bare `request` object: `myrequest.url` and `x.request.url`
    // are someone else's.
    add(r, R"re((^|[^\w.$])request\.url)re", "${1}req.getUrl()");
    add(r, R"re((^|[^\w.$])request\.method)re", "${1}req.getMethod()");
    add(r, R"re((^|[^\w.$])request\.headers)re", "${1}req.getHeaders()");
    add(r, R"re((^|[^\w.$])request\.body)re", "${1}req.getBody()");
    add(r, R"re((^|[^\w.$])request\.name)re", "${1}req.getName()");
    add(r, R"re(pm\.setEnvironmentVariable\()re", "bru.setEnvVar(");
    add(r, R"re(pm\.getEnvironmentVariable\()re", "bru.getEnvVar(");
    add(r, R"re(pm\.clearEnvironmentVariable\()re", "bru.deleteEnvVar(");
    add(r, R"re(pm\.setGlobalVariable\()re", "bru.setGlobalEnvVar(");
    add(r, R"re(pm\.getGlobalVariable\()re", "bru.getGlobalEnvVar(");
    add(r, R"re(pm\.clearGlobalVariable\()re", "bru.deleteGlobalEnvVar(");
    add(r, R"re(postman\.setEnvironmentVariable\()re", "bru.setEnvVar(");
    add(r, R"re(postman\.getEnvironmentVariable\()re", "bru.getEnvVar(");
    add(r, R"re(postman\.clearEnvironmentVariable\()re", "bru.deleteEnvVar(");
    // The plural clears everything, the singular above one variable. The bracket in both patterns
    // keeps them apart, so their relative order is free.
    add(r, R"re(pm\.clearEnvironmentVariables\()re", "bru.deleteAllEnvVars(");
    add(r, R"re(pm\.clearGlobalVariables\()re", "bru.deleteAllGlobalEnvVars(");
    add(r, R"re(pm\.execution\.runRequest\()re", "bru.runRequest(");
    add(r, R"re(pm\.execution\.skipRequest\(\))re", "bru.runner.skipRequest()");
    add(r, R"re(pm\.execution\.skipRequest)re", "bru.runner.skipRequest");
    // Before the general rule for the same reason as `pm.setNextRequest(null)` above.
    add(r, R"re(pm\.execution\.setNextRequest\(null\))re", "bru.runner.stopExecution()");
    add(r, R"re(pm\.execution\.setNextRequest\()re", "bru.runner.setNextRequest(");
    add_members(r, R"re(pm\.iterationData\.)re", {"get", "has", "toObject", "toJSON"}, "bru.iterationData.",
                true);
    // The jar calls come before the bare `jar()` rule, since most change their name:
    // `pm.cookies.jar().set(` has to become `bru.cookies.jar().setCookie(`. After the bare rule
    // the prefix would be gone and the old name would remain.
    add(r, R"re(pm\.cookies\.jar\(\)\.get\()re", "bru.cookies.jar().get(");
    add(r, R"re(pm\.cookies\.jar\(\)\.set\()re", "bru.cookies.jar().setCookie(");
    add(r, R"re(pm\.cookies\.jar\(\)\.unset\()re", "bru.cookies.jar().deleteCookie(");
    add(r, R"re(pm\.cookies\.jar\(\)\.clear\()re", "bru.cookies.jar().deleteCookies(");
    add(r, R"re(pm\.cookies\.jar\(\)\.getAll\()re", "bru.cookies.jar().getCookies(");
    // Catches what the jar rules above left, for example a jar stored in a variable.
    add(r, R"re(pm\.cookies\.jar\(\))re", "bru.cookies.jar()");
    add_members(r, R"re(pm\.cookies\.)re", {"get", "has", "toObject", "toString", "clear"}, "bru.cookies.",
                true);
    // Renamed, so it cannot join the lists around it, which keep the member's name.
    add(r, R"re(pm\.cookies\.remove\()re", "bru.cookies.delete(");
    add_members(
        r, R"re(pm\.cookies\.)re",
        {"one", "all", "idx", "count", "indexOf", "find", "filter", "each", "map", "reduce", "add", "upsert"},
        "bru.cookies.", true);
    // As with the request headers, the inserting calls become a plain `add(` and their arguments
    // stay as they were.
    add_members(r, R"re(pm\.cookies\.)re", {"prepend", "insert", "insertAfter"}, "bru.cookies.add(", false);
    return r;
}

}  // namespace

std::span<ReplacementRule const> postman_to_bruno_replacements() {
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    // The language makes concurrent first calls wait for a single build, and the rules are const
    // afterwards.
    static Rules const rules = build();
    return rules;
}

}  // namespace domain::script::translate
