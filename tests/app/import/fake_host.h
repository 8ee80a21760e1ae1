// The import tests' application: a host that keeps the state the import
// operations change and records what they ask of the shell, readers whose
// findings and results the test sets, and a fixture that runs the host as
// an entity of a headless UI app under virtual time.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/import/entity_host.h"
#include "app/import/host.h"
#include "domain/opencollection/temp_folder.h"
#include "platform/ui/harness.h"

namespace app::import::testing {

using domain::opencollection::ScriptSyntax;

// The defaulted comparison lets a test check text and error flag in one EXPECT_EQ.
struct Status {
    std::string text;
    bool error = false;
    bool operator==(Status const&) const = default;
};

// Used by the test framework to print a mismatch; an error shows as "error: " followed by its
// text.
inline std::ostream& operator<<(std::ostream& os, Status const& s) {
    return os << (s.error ? "error: " : "") << s.text;
}

// Answers each reader call from a public field and does not touch the disk. Lookups by path or id
// fail when the test has set nothing for that key, so a forgotten setup shows up as a failed read
// with a message, not as an empty result.
class FakeReaders : public ImportReaders {
public:
    std::map<std::filesystem::path, NativeStore> stores;
    // Starts as a failure, so a test that imports a native store must set a result first. The list
    // of Yaak workspaces below starts as an empty success instead.
    platform::Result<ImportResult> store_result = platform::fail("no store result");
    PostmanScan postman;
    Detection bruno_search;
    std::optional<std::filesystem::path> bruno_data;
    std::vector<BrunoFolderEntry> bruno_folders;
    Detection yaak_search;
    std::optional<std::filesystem::path> yaak_database;
    platform::Result<std::vector<YaakWorkspaceEntry>> yaak_workspaces = std::vector<YaakWorkspaceEntry>{};
    InsomniaScan insomnia;
    // Keyed by file path, workspace id or "<id>" for the readers below.
    std::map<std::string, platform::Result<ImportResult>> results;
    std::map<std::string, platform::Result<std::vector<SavedRequest>>> histories;
    std::map<std::string, platform::Result<platform::json::Value>> insomnia_documents;
    // What the Yaak reader was asked for: "<id>:<key or ->".
    mutable std::vector<std::string> yaak_reads;

    // Matches the exact path only: a parent, a child or another spelling of the same folder finds
    // nothing.
    std::optional<NativeStore> probe_folder(std::filesystem::path const& path) const override {
        auto it = stores.find(path);
        if (it == stores.end()) return std::nullopt;
        return it->second;
    }
    // The store passed in is ignored, so every store gives the same result.
    platform::Result<ImportResult> import_workspace(NativeStore const&) const override {
        return store_result;
    }
    PostmanScan find_postman_data() const override { return postman; }
    // Puts the number of the source into the path, for instance "/looked/2" for the source with
    // value 2, so a test can tell which source was asked about.
    domain::onboarding::SearchPlaces search_places(ImportSource source) const override {
        return {{std::filesystem::path("/looked") / std::to_string(static_cast<int>(source))}, {}};
    }
    Detection find_bruno_install() const override { return bruno_search; }
    std::optional<std::filesystem::path> bruno_data_folder() const override { return bruno_data; }
    std::vector<BrunoFolderEntry> find_bruno_collections(std::filesystem::path const&) const override {
        return bruno_folders;
    }
    Detection find_yaak_install() const override { return yaak_search; }
    std::optional<std::filesystem::path> yaak_database_path() const override { return yaak_database; }
    platform::Result<std::vector<YaakWorkspaceEntry>> list_yaak_workspaces(
        std::filesystem::path const&) const override {
        return yaak_workspaces;
    }
    InsomniaScan scan_insomnia() const override { return insomnia; }
    platform::Result<std::vector<SavedRequest>> import_postman_history(
        std::filesystem::path const& file) const override {
        auto it = histories.find(file.string());
        return it == histories.end() ? platform::fail("no history") : it->second;
    }
    // The item kind is ignored; the result depends on the file path alone.
    platform::Result<ImportResult> import_postman_item(std::filesystem::path const& file,
                                                       PostmanItemKind) const override {
        return result_for(file.string());
    }
    platform::Result<ImportResult> read_yaak_workspace(std::filesystem::path const&, std::string const& id,
                                                       std::optional<std::string_view> key) const override {
        // Recorded before the lookup, so reads that fail are listed as well. Workspace "w1" gives
        // "w1:-" without a key and "w1:k" with the key "k". The list is mutable because the
        // interface makes this method const.
        yaak_reads.push_back(id + ":" + std::string(key.value_or("-")));
        return result_for(id);
    }
    platform::Result<platform::json::Value> read_insomnia_workspace(std::filesystem::path const&,
                                                                    std::string const& id) const override {
        auto it = insomnia_documents.find(id);
        return it == insomnia_documents.end() ? platform::fail("no workspace " + id) : it->second;
    }

private:
    // Serves both Postman files and Yaak workspaces, so paths and workspace ids share one map and
    // must not collide within a test.
    platform::Result<ImportResult> result_for(std::string const& key) const {
        auto it = results.find(key);
        return it == results.end() ? platform::fail("no result for " + key) : it->second;
    }
};

// Keeps the application state in plain public fields. Some calls hand out references that the
// import code edits in place, others only record or count what was asked, so a test inspects the
// fields afterwards instead of setting expectations beforehand.
class FakeHost : public ImportHost {
public:
    ImportState state;
    std::vector<RequestCollection> library;
    std::vector<std::string> expanded;
    domain::collection::EntryList history_entries;
    std::vector<Environment> environments;
    domain::variables::EnvRows globals;
    std::optional<std::string> active_environment;
    std::optional<std::string> selected_environment;
    bool sidebar_on_collections = false;
    ScriptSyntax syntax = ScriptSyntax::rhai;
    std::filesystem::path root;
    std::vector<Status> statuses;
    int resets = 0;
    int saves = 0;
    std::vector<std::size_t> focused_keys;
    bool collection_operation = false;
    // Returned for every link request whatever the folders are; the folders themselves are
    // recorded in linked.
    LinkSummary link_answer{"Opened linked collection", 1, 0, 0};
    std::vector<std::vector<std::filesystem::path>> linked;
    // Shared with the import code, which receives the same object as a pointer to const and can
    // hold on to it after the call. A change the test makes here is therefore seen by an import
    // already under way.
    std::shared_ptr<FakeReaders> readers = std::make_shared<FakeReaders>();

    ImportState& import_state() override { return state; }
    std::span<RequestCollection const> collections() const override { return library; }
    // Appends after what is already there and does not check ids, so repeated ids stay visible to
    // the test.
    void add_collections(std::vector<RequestCollection> collections) override {
        for (auto& c : collections) library.push_back(std::move(c));
    }
    void expand_collection(std::string const& id) override { expanded.push_back(id); }
    domain::collection::EntryList& history() override { return history_entries; }
    std::vector<Environment>& workspace_environments() override { return environments; }
    domain::variables::EnvRows& global_variables() override { return globals; }
    std::optional<std::string> active_environment_id() const override { return active_environment; }
    void set_active_environment_id(std::optional<std::string> id) override {
        active_environment = std::move(id);
    }
    void set_selected_environment(std::optional<std::string> id) override {
        selected_environment = std::move(id);
    }
    void show_collections_in_sidebar() override { sidebar_on_collections = true; }
    ScriptSyntax script_syntax() const override { return syntax; }
    std::filesystem::path data_root() const override { return root; }
    // Keeps every message in order, so a test can check intermediate ones as well as the last.
    void set_status(std::string text, bool is_error) override {
        statuses.push_back({std::move(text), is_error});
    }
    void reset_transient_ui() override { ++resets; }
    void save_app_state() override { ++saves; }
    void focus_yaak_key_field(std::size_t index) override { focused_keys.push_back(index); }
    bool collection_operation_running() const override { return collection_operation; }
    LinkSummary link_collection_folders(std::vector<std::filesystem::path> const& folders) override {
        linked.push_back(folders);
        return link_answer;
    }
    std::shared_ptr<ImportReaders const> import_readers() const override { return readers; }

    // Gives the latest message, or an empty one that is not an error when none was set.
    Status status() const { return statuses.empty() ? Status{} : statuses.back(); }
};

// The host as an entity of a headless app, with a data root of its own.
class HostFixture {
public:
    // Creating the host needs a running app, so ui must stay declared before host_: members are
    // built in declaration order and destroyed in reverse, which also releases the host before the
    // app goes away.
    HostFixture() : host_(ui.app->create<FakeHost>([](auto&) { return FakeHost{}; })) {
        edit([&](FakeHost& h) { h.root = data_root.path(); });
    }

    // Runs `fn(host, context)` inside an update, as a handler would.
    template <class F>
    void run(F&& fn) {
        host_.update(*ui.app,
                     [&](FakeHost& h, platform::ui::Context<FakeHost>& cx) { fn(h, import_context(cx)); });
    }
    // Like run, but without the import context, for setting up or changing the host's fields
    // directly.
    template <class F>
    void edit(F&& fn) {
        host_.update(*ui.app, [&](FakeHost& h, platform::ui::Context<FakeHost>&) { fn(h); });
    }
    // Needs a live handle, so it must not be called after drop_host; the same goes for run, edit
    // and readers.
    FakeHost const& host() const { return host_.read(*ui.app); }
    // The pointer is carried out of the update. The reference stays valid because the readers live
    // behind the host's shared pointer and do not move with the host; it ends when that pointer is
    // replaced or the last owner is gone.
    FakeReaders& readers() {
        FakeReaders* r = nullptr;
        edit([&](FakeHost& h) { r = h.readers.get(); });
        return *r;
    }
    // Runs the queued work but leaves the clock alone, so anything waiting on a timer is still
    // pending afterwards.
    void settle() { ui.run_until_parked(); }
    // Runs queued work and moves virtual time until nothing is left to do.
    void finish() {
        // The limit of 100 rounds, 1.6 seconds of virtual time at 16 ms each, stops a timer that
        // keeps renewing itself from hanging the test.
        for (int i = 0; i < 100 && (ui.dispatcher->has_pending_work() || ui.dispatcher->pending_timers());
             ++i) {
            ui.run_until_parked();
            ui.advance_clock(std::chrono::milliseconds(16));
        }
    }
    // Assigning an empty entity releases the fixture's handle, so work still queued continues
    // without it.
    void drop_host() { host_ = {}; }

    platform::ui::TestApp ui;
    collection_test::TempFolder data_root;

private:
    platform::ui::Entity<FakeHost> host_;
};

}  // namespace app::import::testing
