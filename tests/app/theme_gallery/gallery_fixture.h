// Shared pieces of the gallery tests: gzip-compressed tar archives made in
// memory, theme file texts, a loopback HTTPS extension server whose clients
// trust its own certificate, and a host that records what the gallery asks
// of the application and runs its background jobs when the test says so.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/theme_gallery/gallery.h"
#include "domain/opencollection/temp_folder.h"
#include "platform/http/loopback_server.h"

namespace gallery_test {

// One member of a test archive. `kind` decides which fields count: `content` is written for File,
// `target` for the two link kinds, and Folder uses the path alone. Path and target are stored as
// given.
struct ArchiveEntry {
    std::string path;
    std::string content;
    enum class Kind { File, Folder, Symlink, Hardlink } kind = Kind::File;
    std::string target = {};  // of a link
};

// Builds a gzip-compressed tar in a string. Filter and format are set before opening, then each
// entry gets its header and data, and closing finishes the stream. Entries keep the order of the
// vector, so a file that a hard link refers to should come before the link.
inline std::string make_archive(std::vector<ArchiveEntry> const& entries) {
    std::string out;
    struct archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    // A value of 1 leaves the last block unpadded. Padding would put extra bytes after the end of
    // the gzip stream.
    archive_write_set_bytes_in_last_block(a, 1);
    archive_write_open(
        a, &out, nullptr,
        [](struct archive*, void* sink, void const* data, size_t n) -> la_ssize_t {
            // The lambda has to convert to a C function pointer and so cannot capture; the output
            // string arrives through `sink` instead. Returning `n` reports the whole block as
            // taken.
            static_cast<std::string*>(sink)->append(static_cast<char const*>(data), n);
            return static_cast<la_ssize_t>(n);
        },
        nullptr);
    for (auto const& e : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_perm(entry, 0644);
        switch (e.kind) {
            case ArchiveEntry::Kind::File:
                archive_entry_set_filetype(entry, AE_IFREG);
                // The tar header comes before the data and holds the size, so it must be known
                // here. Libarchive drops data beyond the size that was announced.
                archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
                break;
            case ArchiveEntry::Kind::Folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
            case ArchiveEntry::Kind::Symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, e.target.c_str());
                break;
            case ArchiveEntry::Kind::Hardlink:
                // A hard link is a regular file entry that also names a link target. It gets no
                // size and no data, as the contents are those of the target.
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, e.target.c_str());
                break;
        }
        archive_write_header(a, entry);
        if (e.kind == ArchiveEntry::Kind::File) archive_write_data(a, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    // Closing pushes the end of the tar and the gzip trailer through the callback, so `out` is
    // complete only after this call and has to outlive it.
    archive_write_close(a);
    archive_write_free(a);
    return out;
}

// A theme family file with dark themes of the given names.
inline std::string family_text(std::string const& family, std::vector<std::string> const& themes,
                               std::string const& text_colour = "#eeeeee") {
    // Names and colour are pasted in without escaping, so a quote or a backslash in them would
    // break the JSON. Separators go before each theme but the first, and an empty list gives
    // `"themes": []`.
    std::string out = R"({"name": ")" + family + R"(", "themes": [)";
    for (std::size_t i = 0; i < themes.size(); ++i)
        out += (i ? ", " : "") + std::string(R"({"name": ")") + themes[i] +
               R"(", "appearance": "dark", "style": {"text": ")" + text_colour + R"("}})";
    return out + "]}";
}

// An HTTPS server on 127.0.0.1 answering by request target; unknown
// targets get 404.
class ExtensionServerPeer {
public:
    // The handler captures `this`, so the peer must stay where it was built. The mutex member
    // already rules out copying and moving.
    ExtensionServerPeer()
        : tls_(platform::http::testing::make_self_signed_context()),
          server_([this](platform::http::testing::WireRequest const& r) { return answer(r); }, tls_) {}
    ~ExtensionServerPeer() = default;

    // Sets or replaces the complete response for one target. The target includes the query string
    // and is compared exactly, without decoding.
    void on(std::string const& target, std::string response) {
        std::lock_guard lock(mutex_);
        answers_[target] = std::move(response);
    }
    void on_json(std::string const& target, std::string const& body) {
        // Leaves the locking to on(), because a std::mutex must not be locked twice by the same
        // thread.
        on(target, platform::http::testing::response(200, body, {{"Content-Type", "application/json"}}));
    }
    // Reads the loopback server's own request log, so targets without a registered answer are
    // listed too.
    std::vector<std::string> targets() const {
        std::vector<std::string> out;
        for (auto const& r : server_.requests()) out.push_back(r.target);
        return out;
    }
    // Pairs the peer's address with a function that builds a client trusting its certificate; a
    // client without that certificate would refuse the connection. The function holds its own copy
    // of the PEM text, so it does not refer back to the peer, but the address answers only while
    // the peer lives.
    app::theme_gallery::ExtensionServer server() const {
        std::string pem = platform::http::testing::certificate_pem(tls_);
        return {server_.url(""), [pem]() {
                    return platform::http::ClientBuilder()
                        .trusted_certificates(pem)
                        .redirect_limit(10)
                        .no_overall_timeout()
                        .build();
                }};
    }

private:
    // Called by the server, possibly while a test is still adding answers, hence the lock. The
    // answer is returned as a copy, so the map may change afterwards.
    std::string answer(platform::http::testing::WireRequest const& r) {
        std::lock_guard lock(mutex_);
        auto it = answers_.find(r.target);
        return it != answers_.end() ? it->second : platform::http::testing::response(404, "not here");
    }

    // Ties the lifetime of the raw TLS context to the peer, whose own destructor is defaulted.
    struct ContextOwner {
        SSL_CTX* ctx;
        ~ContextOwner() { SSL_CTX_free(ctx); }
    };
    // Has to stay ahead of `owner_` and `server_`, which are both initialised from it.
    SSL_CTX* tls_;
    ContextOwner owner_{tls_};
    mutable std::mutex mutex_;
    std::map<std::string, std::string> answers_;
    // Has to stay last. Members are destroyed in reverse order, so the server goes before the
    // answers, the mutex and the TLS context that it uses.
    platform::http::testing::LoopbackServer server_;
};

// Writes a listing body in the given order. The pair `{"b", "1.0"}` becomes a card with id `b`,
// name `Name b`, version `1.0`, one author and 5 downloads; no pairs give `{"data": []}`. Nothing
// is escaped.
inline std::string listing_json(std::vector<std::pair<std::string, std::string>> const& id_versions) {
    std::string out = R"({"data": [)";
    for (std::size_t i = 0; i < id_versions.size(); ++i)
        out += (i ? ", " : "") + std::string(R"({"id": ")") + id_versions[i].first + R"(", "name": "Name )" +
               id_versions[i].first + R"(", "version": ")" + id_versions[i].second +
               R"(", "authors": ["A"], "download_count": 5})";
    return out + "]}";
}

// Records every call; jobs wait in `jobs` until the test runs them.
class FakeHost : public app::theme_gallery::GalleryHost {
public:
    // Held through a pointer so that the folder object stays in one place when the host is moved.
    std::unique_ptr<collection_test::TempFolder> folder = std::make_unique<collection_test::TempFolder>();
    app::theme_gallery::GalleryState state;
    app::theme::ThemeRegistry registry;
    app::theme_gallery::ExtensionServer server_config;
    std::string search;
    std::vector<std::string> calls;
    std::string status;
    bool status_error = false;
    // Entries are never erased, and a job that has run leaves a null behind. An index therefore
    // always means the same job, counted in the order of queueing.
    std::vector<app::theme_gallery::GalleryJob> jobs;
    bool settings_open = false, selector_open = false, search_focused = false, field_focused = false;
    bool git_page = false;

    // Names the path only; the folder appears once a test writes something below it.
    std::filesystem::path root() const { return folder->path() / "themes"; }

    // Runs the job at `index` and its completion; jobs started meanwhile wait.
    void run_job(std::size_t index) {
        // The job is moved out and its slot cleared before it runs. A completion may queue another
        // job, and the vector could then reallocate under a reference into it.
        auto job = std::move(jobs.at(index));
        jobs.at(index) = nullptr;
        // The first call does the background part and returns the completion; the second call
        // applies that to this host. Both happen on the test's thread.
        job()(*this);
    }
    void run_all_jobs() {
        // The size is read again on each round, so jobs queued by a completion run as well.
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (jobs[i]) run_job(i);
    }

    app::theme_gallery::GalleryState& gallery() override { return state; }
    app::theme::ThemeRegistry& theme_registry() override { return registry; }
    std::filesystem::path themes_root() const override { return root(); }
    std::vector<std::filesystem::path> theme_folders() const override { return {root()}; }
    app::theme_gallery::ExtensionServer extension_server() const override { return server_config; }
    std::string gallery_search_text() const override { return search; }
    void show_status(std::string text, bool error) override {
        // Keeps the latest message only and adds nothing to `calls`, so status changes do not show
        // up in the compared sequences.
        status = std::move(text);
        status_error = error;
    }
    void save_app_state() override { calls.push_back("save"); }
    void request_redraw() override { calls.push_back("redraw"); }
    void spawn_gallery_job(app::theme_gallery::GalleryJob job) override { jobs.push_back(std::move(job)); }
    bool settings_window_open() const override { return settings_open; }
    void close_settings_window() override {
        calls.push_back("close settings");
        // A closed window cannot keep the focus, so any_field_focused() answers false from here
        // on.
        settings_open = false;
        field_focused = false;
    }
    bool theme_selector_open() const override { return selector_open; }
    void revert_theme_preview() override {
        calls.push_back("revert preview");
        selector_open = false;
    }
    void open_theme_selector(std::vector<std::string> names) override {
        // Puts the names into one line that tests can compare: `A` and `B` give `theme selector
        // [A] [B]`.
        std::string line = "theme selector";
        for (auto const& n : names) line += " [" + n + "]";
        calls.push_back(line);
    }
    std::uint64_t next_page_tab_order() override { return ++order; }
    std::size_t request_tab_count() const override { return 3; }
    void clear_git_pages() override { git_page = false; }
    // A Git page covers the gallery without clearing `page_active`, so both flags are needed to
    // tell what is in view.
    bool extensions_page_shown() const override { return state.page_active && !git_page; }
    bool reset_transient_ui() override {
        calls.push_back("reset transient");
        return false;
    }
    void scroll_active_tab_into_view() override { calls.push_back("scroll tab"); }
    void focus_active_page() override { calls.push_back("focus page"); }
    void on_active_tab_shown() override { calls.push_back("tab shown"); }
    void focus_gallery_search() override {
        calls.push_back("focus search");
        // The search box is one of the fields, so both flags are set and cleared together. A test
        // that sets `field_focused` alone stands for the focus being in some other field.
        search_focused = field_focused = true;
    }
    bool gallery_search_focused() const override { return search_focused; }
    bool any_field_focused() const override { return field_focused; }
    void blur_field() override {
        calls.push_back("blur");
        search_focused = field_focused = false;
    }

    std::uint64_t order = 0;
};

}  // namespace gallery_test
