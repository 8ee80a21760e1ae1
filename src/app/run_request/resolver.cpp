/*
 * Makes the callable that a run's scripts use for runRequest and keeps the tokens such runs
 * obtain. A resolver carries the chain of request ids and the shared context; each call goes to
 * the installed handler, or to the built-in resolution when there is none. Obtained tokens wait in
 * a locked list, from which later runs are served and the caller saves them in the app.
 */
#include "app/run_request/resolver.h"

#include "app/oauth2/keep_token.h"
#include "app/run_request/resolve.h"

namespace app::run_request {

namespace {

std::mutex handler_lock;  // guards installed()

RunRequestHandler& installed() {
    static RunRequestHandler handler;
    return handler;
}

// Returns a copy, so the handler runs without the lock held and a nested runRequest can take it
// again.
RunRequestHandler current_handler() {
    std::lock_guard lock(handler_lock);
    return installed();
}

std::shared_ptr<domain::script::RunRequestResolver const> make_resolver(ResolverState state) {
    return std::make_shared<domain::script::RunRequestResolver const>(
        [state = std::move(state)](std::string_view target,
                                   std::vector<domain::variables::VariableChange> const& changes)
            -> platform::Result<domain::response::ResponseRecord> {
            // Looked up at each call, so a handler installed later also serves resolvers made
            // before it.
            auto handler = current_handler();
            if (!handler) return resolve_run_request(state, target, changes);
            return handler(state, target, changes);
        });
}

}  // namespace

void ScriptRunTokens::add(ScriptRunToken token) {
    std::lock_guard lock(script_tokens_lock);
    obtained.push_back(std::move(token));
}

void ScriptRunTokens::give(domain::request::RequestState& request, std::string_view request_id) const {
    if (request.auth.kind != domain::auth::AuthKind::oauth2) return;
    std::lock_guard lock(script_tokens_lock);
    // Offered in the order they were obtained; a request without OAuth2 never gets this far.
    for (auto const& t : obtained) t.takers.give(request, t.collection_id, request_id);
}

std::vector<ScriptRunToken> ScriptRunTokens::take() {
    std::lock_guard lock(script_tokens_lock);
    // Entries are copied and stay in the list for later runs. With 3 obtained and 1 taken, this
    // returns the last 2, and a second call returns none.
    std::vector<ScriptRunToken> out(obtained.begin() + static_cast<std::ptrdiff_t>(taken), obtained.end());
    taken = obtained.size();
    return out;
}

void keep_script_run_tokens(VelmorApp& app, ScriptRunTokens& tokens) {
    // The list's lock is already released here, so saving does not hold up runs that add tokens.
    for (auto const& t : tokens.take())
        oauth2::keep_obtained_token(app, {std::nullopt, t.collection_id, t.request_id}, t.replaced,
                                    t.obtained);
}

void install_run_request_handler(RunRequestHandler handler) {
    std::lock_guard lock(handler_lock);
    installed() = std::move(handler);
}

std::shared_ptr<domain::script::RunRequestResolver const> new_run_request_resolver(
    std::shared_ptr<RunRequestContext const> context, std::string saved_request_id) {
    return make_resolver(ResolverState{{std::move(saved_request_id)}, std::move(context)});
}

std::shared_ptr<domain::script::RunRequestResolver const> nested_resolver(ResolverState const& caller,
                                                                          std::string id) {
    // Works on a copy, so the caller's chain does not grow: a script may run B twice in a row
    // without a cycle.
    ResolverState state = caller;
    state.chain.push_back(std::move(id));
    return make_resolver(std::move(state));
}

}  // namespace app::run_request
