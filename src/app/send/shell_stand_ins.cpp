// Shell operations the send flow and the OAuth 2.0 runs call, in the form the
// application shell gives them; they go when the shell's own versions land.
#include <ctime>

#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "platform/uuid/uuid.h"

namespace app {

namespace {

using domain::variables::Environment;

// Gives a pointer into `envs`, good only while that vector is unchanged; null when no id is set or
// no environment has it.
Environment const* env_with_id(std::vector<Environment> const& envs, std::optional<std::string> const& id) {
    if (!id) return nullptr;
    for (auto const& e : envs)
        if (e.id == *id) return &e;
    return nullptr;
}

}  // namespace

domain::templates::DateTime local_now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // Fills `tm_gmtoff` with the seconds east of UTC in force at `t`, daylight saving included:
    // two hours ahead gives 7200.
    localtime_r(&t, &local);
    domain::templates::DateTime now;
    now.unix_seconds = static_cast<std::int64_t>(t);
    now.offset_seconds = static_cast<std::int32_t>(local.tm_gmtoff);
    return now;
}

bool VelmorApp::reset_transient_ui() {
    // Read before the resets below, which would make it false every time.
    bool const was_open = completions.template_completion || completions.script_completion;
    completions.template_completion.reset();
    completions.script_completion.reset();
    completions.preview_cache.clear();
    return was_open;
}

// The collection's environment comes before the workspace's: "Dev" and "Staging" give "Dev ·
// Staging". An active id that matches no environment adds no part.
std::string VelmorApp::active_environment_label() const {
    std::vector<std::string> parts;
    if (auto const* c = active_collection())
        if (auto const* e = env_with_id(c->environments, c->active_environment_id)) parts.push_back(e->name);
    auto const& ws = profile.environments;
    if (auto const* e = env_with_id(ws.environments, ws.active_environment_id)) parts.push_back(e->name);
    if (parts.empty()) return "No environment";
    std::string out = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) out += " \xC2\xB7 " + parts[i];
    return out;
}

void VelmorApp::refresh_variables() {
    auto const& tab = active_tab();
    // Stays empty for a tab without a collection, or with an id that no collection has; passing it
    // on empty below still replaces the request scope.
    std::optional<domain::variables::CollectionScope> scope;
    if (tab.collection_id)
        for (auto const& c : profile.collection_list())
            if (c.id == *tab.collection_id) {
                auto s = c.variable_scope(tab.saved_request_id);
                scope = domain::variables::CollectionScope{
                    std::move(s.collection_variables), std::move(s.environments),
                    std::move(s.folder_variables), std::move(s.active_environment_id)};
                break;
            }
    auto const& ws = profile.environments;
    variables.workspace_environments = ws.environments;
    variables.globals = ws.globals;
    variables.active_environment_id = ws.active_environment_id;
    variables.set_request_scope(std::move(scope), tab.request.vars.pre_request, local_now());
}

bool VelmorApp::active_tab_sending() const {
    return tabs.active_id && sends.in_flight.contains(*tabs.active_id);
}

// Erasing the in-flight entry makes `send_is_current` false, so a result that arrives later is
// dropped. False means the tab had nothing in flight, and then nothing changes.
bool VelmorApp::cancel_request_for_tab(std::string_view tab_id) {
    std::string const id(tab_id);
    auto it = sends.in_flight.find(id);
    if (it == sends.in_flight.end()) return false;
    sends.in_flight.erase(it);
    sends.started_at.erase(id);
    // Taken out of the map as it is set, so the next `register_send` finds no old flag to stop.
    if (auto flag = sends.cancel_flags.extract(id)) flag.mapped().set();
    return true;
}

void VelmorApp::note_large_minified_json(std::string_view tab_id) {
    // `emplace` leaves a job already entered for the tab as it is.
    response_viewer.body_format_jobs.emplace(std::string(tab_id), model::BodyFormatJob{});
}

std::string VelmorApp::push_history_entry(std::string name,
                                          std::optional<domain::response::ParkedResponse> response) {
    auto id = platform::uuid::uuid_v7();
    if (!id) platform::fatal("no random source for a new id: " + id.error().message);
    auto entry = domain::collection::SavedRequest::make(platform::uuid::to_string(*id), std::move(name),
                                                        active_tab().request, now_ms());
    entry.response = std::move(response);
    // Entries with the same signature go before the new one is inserted, so a repeated request
    // moves to the front instead of being listed twice.
    std::erase_if(profile.history, [&](auto const& h) { return h.signature == entry.signature; });
    // Copied out first, because `entry` is moved into the history on the next line.
    std::string out = entry.id;
    profile.history.insert(profile.history.begin(), std::move(entry));
    return out;
}

}  // namespace app
