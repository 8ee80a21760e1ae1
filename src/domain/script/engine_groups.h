// The function groups that other parts of the script runtime put into every
// script engine, and the services the phases take from them: the variable
// functions with `log`, the core library (which registers the cookie-jar
// functions, the JavaScript object model and built-ins, chai, the Bruno
// objects and the library emulations), the translation of JavaScript-dialect
// scripts to Rhai, and the Postman sandbox of a run. Each is installed once
// per process by the module that owns it; tests install stand-ins. What is
// not installed falls back to what this build has.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/event_loop/event_loop.h"
#include "domain/script/journal.h"
#include "domain/script/run_script.h"
#include "domain/script/script_http.h"
#include "domain/script/test_results.h"
#include "platform/rhai/engine.h"

namespace domain::script {

// The Postman request object as a before-request level left it.
struct PostmanRequestState {
    struct Header {
        std::string key;
        std::string value;
        bool disabled = false;
    };
    std::string method;
    // The URL object as JavaScript text, and the URL text it was made from.
    std::string url;
    std::string created_url;
    std::vector<Header> headers;
    std::string body_mode;
    std::string body_text;
    std::string created_body;
};

// What the phases use of the Postman sandbox of one script run.
class PostmanSandbox {
public:
    virtual ~PostmanSandbox() = default;
    // The `PmObject` type and the Postman helper functions.
    virtual void register_functions(platform::rhai::Engine& engine) = 0;
    // Adds `pm`; the text lets the sandbox read the script's opening directive.
    virtual void push_pm(platform::rhai::Scope& scope, std::string_view script_text) = 0;
    // Once after a successful script body, before the event loop drains.
    virtual void complete() = 0;
    // None when the sandbox's request object is not the Postman one.
    virtual std::optional<PostmanRequestState> request_state() const = 0;
};
using SharedPostmanSandbox = std::shared_ptr<PostmanSandbox>;

struct PostmanSandboxInputs {
    SharedJournal journal;
    SharedTestResults results;
    ScriptRunState const& state;
    ScriptKind kind;
    event_loop::SharedEventLoop loop;
    SharedSender sender;
    request::RequestState const& request;
    response::ResponseRecord const* response = nullptr;
};

// The Bruno `req` object as a level left it, read under its own lock.
struct BrunoRequestState {
    std::string method;
    std::string url;
    // Lower-cased names with their script values, in order.
    std::vector<std::pair<std::string, platform::rhai::Value>> headers;
    std::vector<request::KeyValue> disabled_headers;
    platform::rhai::Value body;
    bool body_changed = false;
    // What setMaxRedirects asked for; 0 follows none.
    std::optional<std::uint32_t> max_redirects;
};

// The Bruno request object of one script run.
class BrunoRequest {
public:
    virtual ~BrunoRequest() = default;
    // The value scripts see as `req`.
    virtual platform::rhai::Value script_value() = 0;
    virtual BrunoRequestState state() const = 0;
    // The rows an object or array makes (as for form bodies).
    virtual std::vector<request::KeyValue> rows_of(platform::rhai::Value const& value) const = 0;
};
using SharedBrunoRequest = std::shared_ptr<BrunoRequest>;

struct EngineGroups {
    std::function<void(platform::rhai::Engine&, SharedJournal const&, ScriptRunState const&)> variables;
    std::function<void(platform::rhai::Engine&, ScriptRunState const&)> core;
    // The Rhai text of a JavaScript-dialect script; a script that cannot
    // be translated gives a text that fails when it runs.
    std::function<std::string(ScriptSyntax, ScriptKind, std::string_view)> translate;
    // None when the run gets no sandbox.
    std::function<SharedPostmanSandbox(PostmanSandboxInputs const&)> postman;
    // From the request, the request's name and the run's tags; none when
    // this build has no Bruno objects.
    std::function<SharedBrunoRequest(request::RequestState const&, std::string_view,
                                     std::vector<std::string> const&)>
        bruno_request;
};

// Replaces the process-wide groups; empty members take the defaults.
void install_engine_groups(EngineGroups groups);
EngineGroups installed_engine_groups();

// What this build has of each group: the variable functions, the cookie-jar
// functions with the JavaScript object model, the built-ins and the Bruno
// objects as the core, the cached translation, no sandbox and the Bruno
// request object.
EngineGroups default_engine_groups();

// The completion step of a level: the sandbox's, or nothing without one.
CompletionHook sandbox_completion_hook(SharedPostmanSandbox const& sandbox);

}  // namespace domain::script
