/*
 * Writes the deprecation warnings for legacy sandbox names. warn_legacy_global looks up the
 * replacement, skips names already recorded in the state, and appends one console line to the
 * run's journal under its lock.
 */
#include "domain/script/postman/legacy.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace domain::script::postman {

namespace {

struct Replacement {
    std::string_view name;
    std::string_view text;
};

// The texts carry no outer quotes, as legacy_global_replacement adds them. Members of postman are
// listed under the full dotted name, the form in which callers report them.
constexpr Replacement kReplacements[] = {
    {"_", "require('lodash')"},
    {"tv4", "require('ajv')"},
    {"data", "pm.iterationData"},
    {"tests", "pm.test()"},
    {"globals", "pm.globals"},
    {"request", "pm.request"},
    {"cheerio", "require('cheerio')"},
    {"xml2Json", "require('xml2js')"},
    {"iteration", "pm.info.iteration"},
    {"environment", "pm.environment"},
    {"responseTime", "pm.response.responseTime"},
    {"responseCode", "pm.response.code"},
    {"responseBody", "pm.response.text()"},
    {"responseCookies", "pm.cookies"},
    {"responseHeaders", "pm.response.headers"},
    {"postman.setEnvironmentVariable", "pm.environment.set()"},
    {"postman.getEnvironmentVariable", "pm.environment.get()"},
    {"postman.clearEnvironmentVariable", "pm.environment.unset()"},
    {"postman.clearEnvironmentVariables", "pm.environment.clear()"},
    {"postman.setGlobalVariable", "pm.globals.set()"},
    {"postman.getGlobalVariable", "pm.globals.get()"},
    {"postman.clearGlobalVariable", "pm.globals.unset()"},
    {"postman.clearGlobalVariables", "pm.globals.clear()"},
    {"postman.setNextRequest", "pm.execution.setNextRequest()"},
    {"postman.getResponseCookie", "pm.cookies.get()"},
    {"postman.getResponseHeader", "pm.response.headers.get()"},
};

// Decides the outcome for names without a replacement: postman and Backbone still get a warning,
// just without the " Use" part.
constexpr std::string_view kLegacyNames[] = {
    "_",           "tv4",          "data",         "tests",        "globals",         "request",
    "postman",     "cheerio",      "CryptoJS",     "xml2Json",     "Backbone",        "iteration",
    "environment", "responseTime", "responseCode", "responseBody", "responseCookies", "responseHeaders"};

bool is_legacy_name(std::string_view name) {
    return std::find(std::begin(kLegacyNames), std::end(kLegacyNames), name) != std::end(kLegacyNames);
}

}  // namespace

std::optional<std::string> legacy_global_replacement(std::string_view name) {
    // Kept out of the table because only the word crypto is quoted here, not the whole text.
    if (name == "CryptoJS") return std::string("global \"crypto\" object");
    for (auto const& r : kReplacements)
        if (r.name == name) return "\"" + std::string(r.text) + "\"";
    return std::nullopt;
}

void warn_legacy_global(PmSandboxState& state, std::string_view name) {
    if (!state.legacy) return;
    auto replacement = legacy_global_replacement(name);
    bool seen =
        std::find(state.legacy_warned.begin(), state.legacy_warned.end(), name) != state.legacy_warned.end();
    if (seen) return;
    // Recorded before the checks below, so an unknown name such as postman.foo, or one used
    // without a journal, is also dealt with just once. With legacy off the function has already
    // returned and records nothing.
    state.legacy_warned.emplace_back(name);
    if (!replacement && !is_legacy_name(name)) return;
    std::string line = "[WARN] Using \"" + std::string(name) + "\" is deprecated.";
    if (replacement) line += " Use " + *replacement + " instead.";
    if (!state.journal) return;
    // The line is complete before the lock is taken, which then covers only the append.
    std::lock_guard lock(state.journal->journal_lock);
    state.journal->contents.console_lines.push_back(std::move(line));
}

}  // namespace domain::script::postman
