// The per-run Postman sandbox: the shared state every pm object and pm
// function of one run holds (`PmSandboxState`), `build_pm_sandbox`, which
// makes the object graph behind `pm` with the sandbox globals, and the steps
// script execution drives: pushing `pm` into a script's scope, turning the
// legacy `tests` entries into results, and tearing the graph down at run end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/event_loop/event_loop.h"
#include "domain/script/journal.h"
#include "domain/script/postman/host_object.h"
#include "domain/script/run_state.h"
#include "domain/script/script_http.h"
#include "domain/script/test_results.h"

namespace domain::script::postman {

// 0 before-request, 1 after-response, 2 tests.
enum class PmScriptKind : std::uint8_t { before_request = 0, after_response = 1, tests = 2 };
PmScriptKind pm_script_kind(ScriptKind kind);

// A package `pm.require` can load: its code, or why it is not available.
struct PmPackageSource {
    std::optional<std::string> source;
    std::optional<std::string> error;
};

// Vault secrets a run shares with other runs, in insertion order.
struct PmVaultStore {
    std::mutex vault_lock;  // guards `entries`; held for one read or change
    std::vector<std::pair<std::string, std::string>> entries;
};

enum class PmSkipPolicy : std::uint8_t { never = 0, always = 1, before_request_only = 2 };

// The sandbox's own copy of what the run gives it.
struct PmRunContext {
    ScriptRunState state;
    // "use sandbox2" for every script of the run.
    bool legacy_sandbox_off = false;
    // The run has a package library (`pm.require`).
    bool package_library = false;
    // `pm` members the run hides.
    std::vector<std::string> disabled_apis;
    // Where the running script sits in the collection.
    std::vector<std::string> location_path;
    std::optional<std::string> location_current;
    // When `pm.execution.skipRequest` is there.
    PmSkipPolicy skip_policy = PmSkipPolicy::before_request_only;
    // The packages `pm.require` loads, by name.
    std::map<std::string, PmPackageSource> packages;
    // Absent: the vault lives in the "vault:<key>" globals.
    std::shared_ptr<PmVaultStore> vault_store;
};

// Insertion-ordered names and values.
using PmGlobals = std::vector<std::pair<std::string, rhai::Value>>;

struct PmSandboxState {
    PmRunContext context;
    SharedTestResults results;
    event_loop::SharedEventLoop loop;
    // Where next-request choices and console lines go.
    SharedJournal journal;
    SharedSender sender;
    PmScriptKind kind = PmScriptKind::before_request;
    // Written by the legacy `tests` object, in order of assignment.
    std::vector<std::pair<std::string, rhai::Value>> legacy_tests;
    std::uint64_t test_counter = 0;
    PmGlobals globals;
    // The globals this script assigned or the run's earlier scripts handed
    // on, which its later scripts see.
    std::vector<std::string> run_global_names;
    bool legacy = false;
    // Packages loaded so far, in load order.
    std::vector<std::pair<std::string, HostHandle>> module_cache;
    // Legacy globals already warned about.
    std::vector<std::string> legacy_warned;

    rhai::Value const* global(std::string_view name) const;
    void set_global(std::string_view name, rhai::Value value);
};
using SharedPmState = std::shared_ptr<PmSandboxState>;

class PmRoot;
class PmRequest;

struct PmSandboxInputs {
    SharedTestResults results;
    PmRunContext context;
    PmScriptKind kind = PmScriptKind::before_request;
    event_loop::SharedEventLoop loop;
    SharedJournal journal;
    SharedSender sender;
    request::RequestState request;
    // Null before the response exists; read while the sandbox is built.
    response::ResponseRecord const* response = nullptr;
};

struct PmSandbox {
    SharedPmState state;
    std::shared_ptr<PmRoot> root;
    std::shared_ptr<PmRequest> request;

    // Adds `pm` to the scope and installs the legacy globals unless the
    // script opens with the sandbox2 directive.
    void push_pm(rhai::Scope& scope, std::string_view script_text) const;
    // Drops every value the sandbox holds, so cycles a script made through
    // `pm`, the globals or the legacy entries cannot keep the run alive.
    void teardown();
};

PmSandbox build_pm_sandbox(PmSandboxInputs inputs);

// The legacy entries as results, once, when the legacy flag is set.
void flush_legacy_tests(PmSandboxState& state);

// Appends under the results lock.
void record_test_result(TestResultList& results, TestResult result);

// Whether the text opens with "use sandbox2"; in either quote, at the very start.
bool opens_with_sandbox2(std::string_view text);

// A random version 4 UUID in lower-case hyphenated form.
std::string random_uuid_v4();

}  // namespace domain::script::postman
