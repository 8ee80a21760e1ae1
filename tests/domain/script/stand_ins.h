// Stand-ins for what later parts of the script runtime provide, for the
// tests of the engines and phases: the variable functions over the journal
// (`set_var`, `get_var`, `set_env_var`, `unset_env_var`, `log`), a
// translation of JavaScript-dialect sources to hand-written Rhai, a Postman
// sandbox and a Bruno request object with just what the phases read, a
// request sender that keeps what it was sent, and run-request hooks.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "domain/script/engine_groups.h"
#include "domain/script/journal.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/phases.h"
#include "platform/rhai/format.h"
#include "platform/text/white_space.h"
#include "platform/thread/stack_thread.h"

namespace domain::script::testing {

namespace rhai = platform::rhai;
using Args = std::span<rhai::Value* const>;

// The most stack a script run used below the top of its thread's stack,
// as `note_stack()` saw it.
inline std::atomic<std::size_t> deepest_stack_use{0};

// Measures depth as the distance from a local variable to the top of the calling thread's stack,
// since the stack grows down from its highest address. With a lowest address of 0x1000, a size of
// 0x8000 and the local at 0x8F00, the top is 0x9000 and the result is 0x100, or 256 bytes. Returns
// 0 when the thread's attributes cannot be read, which a caller cannot tell from a measured depth
// of zero.
inline std::size_t stack_use_here() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    std::size_t size = 0;
    pthread_attr_getstack(&attr, &low, &size);
    // `pthread_getattr_np` initialised `attr`, so it has to be destroyed here; the address and
    // size were already copied out.
    pthread_attr_destroy(&attr);
    // Only the address of this local matters: it marks how deep the current frame lies.
    char here = 0;
    auto top = reinterpret_cast<std::uintptr_t>(low) + size;
    return top - reinterpret_cast<std::uintptr_t>(&here);
}

// Adds the script functions to `engine`. Those that touch the journal capture the shared handle by
// value, so they hold their own reference to it after this call returns. Of `state` only the
// starting variables are used. `InstalledStandIns` puts this function in the `variables` slot of
// the engine groups.
inline void register_variable_stand_ins(rhai::Engine& engine, SharedJournal const& journal,
                                        ScriptRunState const& state) {
    auto any = rhai::ParamType::any_value();
    auto text = rhai::ParamType::of(rhai::Kind::String);
    // A run without variables gets an empty set, so `get_var` can dereference `vars` without a
    // null check.
    auto vars = state.variables ? state.variables : std::make_shared<variables::ScriptVariables const>();
    engine.register_fn("set_var", {text, any}, [journal](rhai::CallContext&, Args a) -> rhai::NativeResult {
        // Members that are undefined are stripped from the value before it reaches the journal.
        journal->set(a[0]->deref().text(), strip_undefined_members(*a[1]));
        return rhai::Value();
    });
    engine.register_fn("get_var", {text}, [journal, vars](rhai::CallContext&, Args a) -> rhai::NativeResult {
        // The name is trimmed first, so `get_var(" a ")` looks up `a`. The lookup takes both the
        // journal and the variables the run started with.
        auto found = journal->get(*vars, platform::text::trim(a[0]->deref().text()));
        // A variable that is not found reads as an empty string, not as a script error.
        if (!found) return rhai::Value::string("");
        return js::var_value_to_js(found->first, found->second, false);
    });
    engine.register_fn(
        "set_env_var", {any, any}, [journal](rhai::CallContext&, Args a) -> rhai::NativeResult {
            // Both parameters are declared as any value, so a name that is not a string still gets
            // as far as `set_checked`. What that call rejects is passed on as the script's error.
            auto set = journal->set_checked("env variable", variables::VarScope::Environment, *a[0], *a[1]);
            if (!set) return platform::unexpected(std::move(set.error()));
            return rhai::Value();
        });
    engine.register_fn("unset_env_var", {text}, [journal](rhai::CallContext&, Args a) -> rhai::NativeResult {
        // An unset is recorded as a change with the `unset` flag and no value assigned, and it is
        // appended directly instead of through a journal method.
        variables::VariableChange change;
        change.name = a[0]->deref().text();
        change.unset = true;
        change.scope = variables::VarScope::Environment;
        // The change is built before the lock is taken, so the lock covers only the append. `log`
        // takes the same lock for the console lines.
        std::lock_guard lock(journal->journal_lock);
        journal->contents.changes.push_back(std::move(change));
        return rhai::Value();
    });
    engine.register_fn("log", {any}, [journal](rhai::CallContext&, Args a) -> rhai::NativeResult {
        std::lock_guard lock(journal->journal_lock);
        journal->contents.console_lines.push_back(js::to_plain_string(*a[0]));
        return rhai::Value();
    });
    engine.register_fn("note_stack", {}, [](rhai::CallContext&, Args) -> rhai::NativeResult {
        auto used = stack_use_here();
        auto seen = deepest_stack_use.load();
        // Keeps the maximum without a lock. A failed exchange reloads `seen`: with `used` at 300
        // and `seen` at 100, another thread storing 200 makes the exchange fail, and the retry
        // against 200 stores 300. Had the other thread stored 400, the loop would end and leave
        // 400 in place. The weak form may also fail for no reason, which the loop absorbs.
        while (used > seen && !deepest_stack_use.compare_exchange_weak(seen, used)) {}
        return rhai::Value();
    });
    engine.register_fn("stack_grant", {}, [](rhai::CallContext&, Args) -> rhai::NativeResult {
        return rhai::Value::integer(static_cast<std::int64_t>(platform::thread::current_stack_grant()));
    });
}

// A Postman sandbox that puts a map as `pm` with the request's method, URL
// and headers, which the script may change, and reads them back.
class SandboxStandIn final : public PostmanSandbox {
public:
    explicit SandboxStandIn(request::RequestState const& request) {
        state_.method = request.method;
        // Both URLs start equal. Only `url` is later overwritten from the script's map, so
        // `created_url` keeps the starting value; `body_text` and `created_body` work the same
        // way.
        state_.url = state_.created_url = request.url;
        state_.body_mode = "raw";
        state_.body_text = state_.created_body = request.body;
        // The third field is the negated enabled flag: a disabled header is kept and marked with
        // true, not dropped.
        for (auto const& h : request.headers) state_.headers.push_back({h.key, h.value, !h.enabled});
    }
    // The function captures `this`, so the sandbox has to live as long as scripts can call it. It
    // returns the count that `complete()` raises, which lets a script see whether completion has
    // happened yet.
    void register_functions(rhai::Engine& engine) override {
        engine.register_fn("pm_completed", {}, [this](rhai::CallContext&, Args) -> rhai::NativeResult {
            return rhai::Value::integer(completions);
        });
    }
    // Builds a fresh map from `state_` on each call. Reading the request back does not update
    // `state_`, so a second push starts again from the original method, URL and body, not from
    // what an earlier script left.
    void push_pm(rhai::Scope& scope, std::string_view text) override {
        ++pushes;
        last_text = std::string(text);
        rhai::Map pm;
        pm.set("method", rhai::Value::string(state_.method));
        pm.set("url", rhai::Value::string(state_.url));
        pm.set("body", rhai::Value::string(state_.body_text));
        scope.push("pm", rhai::Value::map(std::move(pm)));
        // The scope is remembered by address and not owned, so it must still exist when
        // `request_state()` is called.
        scope_ = &scope;
    }
    void complete() override { ++completions; }
    // Starts from a copy of the constructor's state and lays the script's method, URL and body
    // over it. Before the first push, or when `pm` is no longer a map, the copy is returned
    // unchanged. Headers come from the copy in either case.
    std::optional<PostmanRequestState> request_state() const override {
        auto state = state_;
        if (scope_)
            if (auto const* pm = scope_->get("pm"); pm && pm->deref().kind() == rhai::Kind::Map) {
                // Relies on the three keys pushed with the map still being there.
                auto const& m = pm->deref().entries();
                state.method = js::to_plain_string(*m.find("method"));
                state.url = js::to_plain_string(*m.find("url"));
                state.body_text = js::to_plain_string(*m.find("body"));
            }
        return state;
    }

    int pushes = 0;
    int completions = 0;
    std::string last_text;

private:
    PostmanRequestState state_;
    rhai::Scope* scope_ = nullptr;
};

// A Bruno request object as a script map (`req` holds method, url,
// headers, body and body_changed) read back after the level.
class BrunoRequestStandIn final : public BrunoRequest {
public:
    // Builds the map the script sees as `req`. Only enabled headers go in, under lower-case names,
    // so `X-A` and `x-a` share one key.
    BrunoRequestStandIn(request::RequestState const& request, std::vector<std::string> tags)
        : tags(std::move(tags)) {
        rhai::Map headers;
        for (auto const& h : request.headers)
            if (h.enabled) headers.set(platform::ascii::lowered(h.key), rhai::Value::string(h.value));
        // The default content type is added only for a raw JSON body. A disabled Content-Type
        // header was left out above, so it does not hold the default back.
        if (!headers.contains("content-type") && request.body_mode == request::BodyMode::raw &&
            request.raw_format == request::RawFormat::json)
            headers.set("content-type", rhai::Value::string("application/json"));
        rhai::Map req;
        req.set("method", rhai::Value::string(request.method));
        req.set("url", rhai::Value::string(request.url));
        req.set("headers", rhai::Value::map(std::move(headers)));
        req.set("body", rhai::Value::string(request.body));
        req.set("body_changed", rhai::Value::boolean(false));
        // The map is made shared so that the value handed to the script and `value_` refer to the
        // same data. With a plain copy, `state()` would not see the script's changes.
        value_ = rhai::Value::shared(rhai::Value::map(std::move(req)));
    }
    rhai::Value script_value() override { return value_; }
    BrunoRequestState state() const override {
        BrunoRequestState s;
        auto const& m = value_.deref().entries();
        s.method = js::to_plain_string(*m.find("method"));
        s.url = js::to_plain_string(*m.find("url"));
        for (auto const& [k, v] : m.find("headers")->deref().entries().items()) s.headers.emplace_back(k, v);
        // The body stays a script value instead of becoming text, so an object assigned by the
        // script keeps its structure.
        s.body = *m.find("body");
        // Starts as false and changes only if a script sets it; this class does not compare
        // bodies.
        s.body_changed = m.find("body_changed")->deref().as_bool();
        return s;
    }
    // Turns a script map into enabled rows with plain-text values and an empty third field. A
    // value that is not a map, or cannot be read, gives no rows.
    std::vector<request::KeyValue> rows_of(rhai::Value const& value) const override {
        std::vector<request::KeyValue> rows;
        rhai::Value const* v = rhai::readable(value);
        if (v && v->kind() == rhai::Kind::Map)
            for (auto const& [k, item] : v->entries().items())
                rows.push_back({k, js::to_plain_string(item), "", true});
        return rows;
    }
    std::vector<std::string> tags;

private:
    rhai::Value value_;
};

// Installs the stand-ins for the life of the object and puts the defaults
// back after.
struct InstalledStandIns {
    // JavaScript source -> the Rhai a translation would give; other sources
    // get the real translation.
    std::map<std::string, std::string> translations;
    // Both flags are read when an engine asks for the object, not at installation, so a test can
    // set them after constructing this one. While a flag is off, its factory returns an empty
    // pointer.
    bool with_sandbox = false;
    bool with_bruno_objects = false;
    // Shared ownership keeps the latest object alive after its run so that a test can inspect it.
    // The next one created replaces it.
    std::shared_ptr<SandboxStandIn> last_sandbox;
    std::shared_ptr<BrunoRequestStandIn> last_bruno;

    InstalledStandIns() {
        EngineGroups groups;
        groups.variables = register_variable_stand_ins;
        // The default translation is fetched and captured before anything is installed, so a
        // fallback goes to it and not back into this function.
        groups.translate = [this, real = default_engine_groups().translate](
                               ScriptSyntax syntax, ScriptKind kind, std::string_view source) {
            // The whole source text must match exactly, and a match is used whatever the syntax
            // and kind.
            auto it = translations.find(std::string(source));
            return it != translations.end() ? it->second : real(syntax, kind, source);
        };
        groups.postman = [this](PostmanSandboxInputs const& in) -> SharedPostmanSandbox {
            if (!with_sandbox) return {};
            last_sandbox = std::make_shared<SandboxStandIn>(in.request);
            return last_sandbox;
        };
        groups.bruno_request = [this](request::RequestState const& request, std::string_view,
                                      std::vector<std::string> const& tags) -> SharedBrunoRequest {
            if (!with_bruno_objects) return {};
            last_bruno = std::make_shared<BrunoRequestStandIn>(request, tags);
            return last_bruno;
        };
        install_engine_groups(std::move(groups));
    }
    // Puts back the defaults, not the groups installed before this object, so two of these with
    // overlapping lifetimes would disturb each other.
    ~InstalledStandIns() { install_engine_groups({}); }
    // The installed functions hold `this`. Deleting the copy constructor also suppresses the
    // implicit move, so the object stays at the address they captured.
    InstalledStandIns(InstalledStandIns const&) = delete;
};

// Keeps every request it is given and answers with `answer`.
struct SenderStandIn {
    // Shared with each sender, so requests sent through a sender remain visible here.
    std::shared_ptr<std::vector<request::RequestState>> sent =
        std::make_shared<std::vector<request::RequestState>>();
    std::function<response::ResponseRecord(request::RequestState const&)> answer =
        [](request::RequestState const&) {
            response::ResponseRecord record;
            record.status = 200;
            record.status_text = "OK";
            record.view.body = "{}";
            // The length of the two-byte body `{}`; an `answer` with another body sets its own
            // size.
            record.size = 2;
            return record;
        };
    SharedSender sender() const {
        // `answer` is copied at this point, so replacing it later affects only senders made
        // afterwards. `sent` is a shared pointer, so its list is common to them.
        return std::make_shared<SendCallback const>([sent = sent, answer = answer](request::RequestState r) {
            sent->push_back(r);
            return answer(r);
        });
    }
};

inline opencollection::RequestRuntime level(std::vector<opencollection::RuntimeScript> scripts) {
    opencollection::RequestRuntime runtime;
    runtime.scripts = std::move(scripts);
    return runtime;
}

inline opencollection::RuntimeScript script(ScriptKind kind, std::string code,
                                            ScriptSyntax syntax = ScriptSyntax::rhai) {
    return opencollection::RuntimeScript{kind, std::move(code), syntax};
}

inline opencollection::RuntimeScript before(std::string code, ScriptSyntax syntax = ScriptSyntax::rhai) {
    return script(ScriptKind::before_request, std::move(code), syntax);
}
inline opencollection::RuntimeScript after(std::string code, ScriptSyntax syntax = ScriptSyntax::rhai) {
    return script(ScriptKind::after_response, std::move(code), syntax);
}
inline opencollection::RuntimeScript tests(std::string code, ScriptSyntax syntax = ScriptSyntax::rhai) {
    return script(ScriptKind::tests, std::move(code), syntax);
}

inline response::ResponseRecord ok_record(std::string body = "{}",
                                          std::vector<response::HeaderPair> headers = {}) {
    response::ResponseRecord record;
    record.status = 200;
    record.status_text = "OK";
    record.ok = true;
    record.headers = std::move(headers);
    // The size and the raw bytes are taken from `body` before the move below, which leaves it with
    // unspecified content.
    record.size = body.size();
    record.view.raw = response::RawBytes(body);
    record.view.body = std::move(body);
    return record;
}

// Flattens results for comparison as text: a passed row `a` becomes `a ok`, and a failed one with
// the error `boom` becomes `a FAIL: boom`. An error is shown on a passed row too.
inline std::vector<std::string> row_texts(std::vector<response::TestResult> const& rows) {
    std::vector<std::string> out;
    for (auto const& r : rows)
        out.push_back(r.name + (r.passed ? " ok" : " FAIL") + (r.error ? ": " + *r.error : std::string()));
    return out;
}

}  // namespace domain::script::testing
