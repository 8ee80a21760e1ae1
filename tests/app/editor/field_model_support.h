// A `VelmorApp` over a counting storage writer with one request tab whose
// lists each hold one row, an environment panel scope with one variable, a
// collection the scripts panel shows, and the boxes' dialogs open.
#pragma once

#include <memory>
#include <string>

#include "app/library/app_state.h"
#include "app/startup/startup_support.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/velmor_app.h"

namespace app::editor::testing {

using startup::testing::CountingWriter;

// Only the pointer from `get()` goes into the environment, so `w` has to outlive an app built from
// it. Declare the writer before the app, as the tests do.
inline AppEnvironment test_environment(CountingWriter& w) {
    AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-field-model-test";
    env.writer = w.writer.get();
    return env;
}

// One of everything a field can name.
inline void fill_model(VelmorApp& app) {
    using namespace domain;
    // Lists are filled with one row, so row 0 is valid and row 1 is the first index past the end;
    // the tests rely on both.
    model::RequestTab tab;
    tab.id = "request-tab-1";
    auto& r = tab.request;
    r.url = "https://example.com/:id";
    r.params = {{"p", "1", "pd", true}};
    r.headers = {{"h", "2", "hd", true}};
    r.path_params = {{"id", "7", "ppd", true}};
    r.form_params = {{"f", "3", "fd", true}};
    request::MultipartParam mp;
    mp.key = "m";
    mp.value = "4";
    mp.description = "md";
    r.multipart_params = {mp};
    auth::OAuth2Param op;
    op.name = "on";
    op.value = "ov";
    // `oauth2` is dereferenced without being set here, so a default request must already carry it.
    r.auth.oauth2->params = {op};
    // The assertion's `value` stays unset, which lets a test tell an absent value from an empty
    // one.
    opencollection::RuntimeAssertion a;
    a.expression = "res.status";
    a.operator_ = "eq";
    a.description = "ad";
    r.runtime.assertions = {a};
    // One script only: those for after the response and for the tests are missing until a write
    // makes them.
    r.runtime.scripts = {
        {opencollection::ScriptKind::before_request, "pre()", opencollection::ScriptSyntax::rhai}};
    request::EnvVar v;
    v.key = "rk";
    v.value = "rv";
    // A non-string kind, so that a test can see it being dropped when the value is written.
    v.kind = request::EnvVarKind::number;
    r.vars.pre_request = {v};
    request::PostResponseVar pv;
    pv.name = "cn";
    pv.expression = "ce";
    r.vars.post_response = {pv};
    app.tabs.tabs = {tab};
    app.tabs.active_id = "request-tab-1";

    variables::Environment env;
    env.id = "env-1";
    env.name = "Staging";
    request::EnvVar ev;
    ev.key = "ek";
    ev.value = "evv";
    ev.kind = request::EnvVarKind::json;
    env.variables = {ev};
    app.profile.environments.environments = {env};
    app.layout.env_editing_id = "env-1";

    collection::RequestCollection c;
    c.id = "col-1";
    c.name = "Col";
    // The list is held as pointer to const, so it is replaced whole instead of being edited in
    // place.
    app.profile.collections = std::make_shared<model::CollectionList const>(model::CollectionList{c});
    // Points at the collection itself, which has no script yet.
    app.boxes.scripts_scope = model::ScriptsScope{"col-1", std::nullopt};
    auto& imports = library::library_state(app).imports;
    imports.yaak_workspaces = {{.id = "ws-1", .name = "Yaak", .summary = {}, .encrypted = true}};
    imports.yaak_workspace_keys = {"yk"};
}

}  // namespace app::editor::testing
