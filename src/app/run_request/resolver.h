// The run-request resolver of a request run (`new_run_request_resolver`):
// the callable through which scripts start other requests of the run's
// collection, holding the chain of request ids running and the shared
// `RunRequestContext`. Its call goes to `resolve_run_request` (resolve.h), or
// to a handler a test installs in its place.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/oauth2/token_source.h"
#include "domain/auth/oauth2.h"
#include "domain/collection/model.h"
#include "domain/cookies/transfer_cookie_store.h"
#include "domain/opencollection/runtime.h"
#include "domain/script/run_state.h"
#include "domain/variables/variable_context.h"
#include "platform/http/message.h"
#include "platform/result.h"

namespace app {
class VelmorApp;
}

namespace app::run_request {

// One request of the run's collection as runRequest sees it.
struct RunEntry {
    domain::collection::SavedRequest request;
    // Enclosing folder names, outermost first.
    std::vector<std::string> folder_names;
    // The collection's level first, then each folder's from the outside in.
    std::vector<domain::opencollection::RequestRuntime> inherited;
};

// A token that a run started from a script obtained for a saved request.
struct ScriptRunToken {
    std::string collection_id;
    std::string request_id;
    // What the request held when its run began.
    domain::auth::OAuth2Token replaced;
    domain::auth::OAuth2Token obtained;
    // Who shares it in the run's collection.
    oauth2::TokenTakers takers;
};

// The tokens the runs below one send or runner step obtained, in order: the
// later runs of the step take them, and the caller keeps them on the UI
// thread, since a provider takes each refresh token once.
class ScriptRunTokens {
public:
    void add(ScriptRunToken token);
    // Gives the request what the runs before obtained for it, or for the
    // token it shares with the request they ran.
    void give(domain::request::RequestState& request, std::string_view request_id) const;
    // The tokens not taken yet.
    std::vector<ScriptRunToken> take();

private:
    mutable std::mutex script_tokens_lock;  // guards the fields below
    std::vector<ScriptRunToken> obtained;
    std::size_t taken = 0;
};

// Shared by every run nested below one send or runner step.
struct RunRequestContext {
    // The send's own, shared with its run state; never null.
    std::shared_ptr<domain::variables::VariableContext const> variables =
        std::make_shared<domain::variables::VariableContext const>();
    // Bruno's runtime variables of the run, as local request rows.
    domain::variables::VarTable runtime_rows;
    std::string environment_label;
    // Absent when the request is not saved in a collection; shared by the
    // steps of a collection run.
    std::shared_ptr<domain::collection::RequestCollection const> collection;
    // Its variables when they are newer than its own rows.
    std::optional<domain::variables::EnvRows> collection_variables;
    std::shared_ptr<domain::script::RunControl> run_control;
    // Starts empty; what it holds is the run-request handler's business.
    struct SharedMap {
        std::mutex shared_map_lock;  // guards entries
        std::map<std::string, std::string> entries;
    };
    std::shared_ptr<SharedMap> shared = std::make_shared<SharedMap>();
    bool cookies_enabled = true;
    // The send's jar; nested runs take its live cookies when they start.
    domain::cookies::SharedCookieJar cookie_jar;
    // The send's stop flag, shared by every nested run.
    platform::http::StopFlag stop;
    std::size_t script_memory_bytes = std::size_t{domain::script::kDefaultScriptMemoryMb} << 20;
    // Built on first use, then kept.
    struct EntryList {
        std::once_flag once;
        std::vector<RunEntry> entries;
    };
    std::shared_ptr<EntryList> entry_list = std::make_shared<EntryList>();
    std::shared_ptr<ScriptRunTokens> tokens = std::make_shared<ScriptRunTokens>();
};

// One resolver's state: the ids of the requests running, outermost first.
struct ResolverState {
    std::vector<std::string> chain;
    std::shared_ptr<RunRequestContext const> context;
};

using RunRequestHandler = std::function<platform::Result<domain::response::ResponseRecord>(
    ResolverState const& resolver, std::string_view target,
    std::vector<domain::variables::VariableChange> const& changes)>;

// Replaces the process-wide handler; an empty one puts `resolve_run_request`
// back.
void install_run_request_handler(RunRequestHandler handler);

// Keeps the tokens not taken yet for their saved requests, on the UI thread.
void keep_script_run_tokens(VelmorApp& app, ScriptRunTokens& tokens);

// A resolver whose chain holds the saved-request id alone.
std::shared_ptr<domain::script::RunRequestResolver const> new_run_request_resolver(
    std::shared_ptr<RunRequestContext const> context, std::string saved_request_id);

// The resolver of a nested run: the caller's chain followed by `id`.
std::shared_ptr<domain::script::RunRequestResolver const> nested_resolver(ResolverState const& caller,
                                                                          std::string id);

}  // namespace app::run_request
