#include "domain/script/run_state.h"

#include <algorithm>

#include "domain/script/helpers/error_text.h"

namespace domain::script {

ScriptRunState new_script_run_state() {
    ScriptRunState state;
    state.variables = std::make_shared<variables::ScriptVariables const>();
    state.cookie_jar = std::make_shared<cookies::LockedCookieJar>();
    state.run_control = std::make_shared<RunControl>();
    state.run_request = std::make_shared<RunRequestResolver const>(
        [](std::string_view,
           std::vector<variables::VariableChange> const&) -> platform::Result<response::ResponseRecord> {
            return platform::fail(std::string(kNoRunRequest));
        });
    return state;
}

void apply_script_variable_changes(SharedScriptVariables& holder,
                                   std::span<variables::VariableChange const> changes,
                                   RuntimeValues const& request_values) {
    if (changes.empty() && request_values.values.empty()) return;
    auto copy = holder ? variables::ScriptVariables(*holder) : variables::ScriptVariables();
    std::vector<variables::VariableChange const*> refs;
    refs.reserve(changes.size());
    for (auto const& change : changes) refs.push_back(&change);
    copy.insert_entry_refs(refs);
    for (auto const& [name, value] : request_values.values) {
        copy.request.insert(name, value);
        copy.request_declared.insert(name, value);
        auto key = std::pair(variables::VarScope::Request, name);
        auto kind = request_values.kinds.find(name);
        if (kind == request_values.kinds.end() || kind->second == variables::VariableKind::Plain)
            copy.kinds.erase(key);
        else
            copy.kinds[key] = kind->second;
    }
    holder = std::make_shared<variables::ScriptVariables const>(std::move(copy));
}

void merge_runtime_values(std::vector<std::pair<std::string, std::string>>& target,
                          std::vector<std::pair<std::string, std::string>> source) {
    for (auto& entry : source) {
        auto it = std::find_if(target.begin(), target.end(),
                               [&](auto const& pair) { return pair.first == entry.first; });
        if (it != target.end())
            it->second = std::move(entry.second);
        else
            target.push_back(std::move(entry));
    }
}

bool skips_inherited(opencollection::RequestRuntime const& runtime, std::optional<std::string_view> owner,
                     opencollection::ScriptKind kind) {
    std::string key(owner.value_or("collection"));
    key += '|';
    key += platform::records::Enum<opencollection::ScriptKind>::names[static_cast<std::size_t>(kind)];
    return std::find(runtime.skip_inherited.begin(), runtime.skip_inherited.end(), key) !=
           runtime.skip_inherited.end();
}

std::string_view strip_error_kind_prefix(std::string_view message) {
    if (!helpers::has_error_kind_prefix(message)) return message;
    return message.substr(message.find(": ") + 2);
}

cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines, std::uint64_t now_ms) {
    cookies::CookieJar jar;
    for (auto const& line : lines)
        if (auto cookie = cookies::parse_netscape_cookie_line(line, now_ms))
            jar.insert(std::move(*cookie), now_ms);
    return jar;
}

cookies::CookieJar cookie_jar_from_lines(std::span<std::string const> lines) {
    return cookie_jar_from_lines(lines, cookies::system_now_ms());
}

}  // namespace domain::script
