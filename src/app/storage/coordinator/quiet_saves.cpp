#include "app/storage/coordinator/quiet_saves.h"

#include <dirent.h>
#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "app/storage/root/paths.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_write/profile_tree.h"
#include "domain/opencollection/folder_files.h"

namespace app::storage::coordinator {

namespace {

namespace fs = std::filesystem;
using domain::collection::RequestCollection;
using Kind = InputStamp::Kind;

constexpr char kStatThreadName[] = "velmor-stat";

bool same_time(timespec const& a, timespec const& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

std::string joined(std::string const& folder, std::string_view name) {
    std::string out = folder;
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// Whether a sub-folder of `folder` is stamped as itself, without what it holds.
using SkipFolder = std::function<bool(std::string const& folder, std::string_view name)>;

// A folder with this many sub-folders has them walked side by side.
constexpr std::size_t kSpreadFrom = 4;

struct Stamper {
    std::vector<InputStamp> out;
    // Each folder once: links and bind mounts can make a tree loop. A walk
    // side by side with others also sees, without copying it, what the walk
    // that started it had visited.
    std::set<std::pair<dev_t, ino_t>> visited;
    Stamper const* started_by = nullptr;
    // Until a level of many folders (a workspace's collections) has been
    // spread over threads; below that each walk goes on alone.
    bool spread = true;

    void push(std::string path, struct stat const& st) {
        InputStamp s;
        s.path = std::move(path);
        if (S_ISDIR(st.st_mode)) {
            s.kind = Kind::folder;
        } else {
            s.kind = S_ISREG(st.st_mode) ? Kind::file : Kind::other;
            s.device = st.st_dev;
            s.inode = st.st_ino;
            s.size = st.st_size;
            s.mtime = st.st_mtim;
            s.ctime = st.st_ctim;
        }
        out.push_back(std::move(s));
    }

    // A path whose target is gone (a dangling link) is stamped by the link.
    void file(fs::path const& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 || ::lstat(path.c_str(), &st) == 0) push(path.native(), st);
    }

    void tree(fs::path const& top, SkipFolder const& skip = {}) {
        struct stat st {};
        if (::stat(top.c_str(), &st) != 0) return;
        push(top.native(), st);
        if (S_ISDIR(st.st_mode) && first_visit(st)) below(top.native(), skip);
    }

    bool seen(std::pair<dev_t, ino_t> const& folder) const {
        return visited.contains(folder) || (started_by && started_by->seen(folder));
    }
    bool first_visit(struct stat const& st) {
        std::pair<dev_t, ino_t> const folder{st.st_dev, st.st_ino};
        return !seen(folder) && visited.insert(folder).second;
    }

    void below(std::string const& folder, SkipFolder const& skip) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) {
            // What a save cannot list it leaves; once listed, it may not.
            out.push_back({joined(folder, ""), Kind::unlisted});
            return;
        }
        int const fd = ::dirfd(dir);
        std::vector<std::string> folders;
        while (dirent* d = ::readdir(dir)) {
            std::string_view const name = d->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (::fstatat(fd, d->d_name, &st, 0) != 0 &&
                ::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            auto path = joined(folder, name);
            bool const descend = S_ISDIR(st.st_mode) && !(skip && skip(folder, name)) && first_visit(st);
            if (descend) folders.push_back(path);
            push(std::move(path), st);
        }
        ::closedir(dir);
        if (spread && folders.size() >= kSpreadFrom) {
            side_by_side(folders.size(), [&](Stamper& walk, std::size_t i) {
                walk.spread = false;
                walk.below(folders[i], skip);
            });
            return;
        }
        for (auto const& sub : folders) below(sub, skip);
    }

    // `count` walks on a few threads, each from what this one has visited;
    // their stamps follow in order, and what they visited is added.
    void side_by_side(std::size_t count, std::function<void(Stamper&, std::size_t)> const& walk) {
        std::vector<Stamper> walks(count);
        domain::opencollection::files::run_each_parallel(count, kStatThreadName, [&](std::size_t i) {
            walks[i].started_by = this;
            walk(walks[i], i);
        });
        for (auto& w : walks) {
            std::move(w.out.begin(), w.out.end(), std::back_inserter(out));
            visited.merge(w.visited);
        }
    }
};

// Large folders of other tools that neither the reader nor a save enters.
bool tool_folder(std::string const&, std::string_view name) {
    return name == "node_modules" || name == ".git";
}

}  // namespace

bool operator==(InputStamp const& a, InputStamp const& b) {
    return a.path == b.path && a.kind == b.kind && a.device == b.device && a.inode == b.inode &&
           a.size == b.size && same_time(a.mtime, b.mtime) && same_time(a.ctime, b.ctime);
}

std::vector<InputStamp> stamp_save_inputs(fs::path const& root, ProfileSnapshot const& snapshot) {
    auto const active = tree_write::saved_workspace_id(snapshot);
    std::vector<std::string> others;
    std::set<std::string> other_folders;
    for (auto const& w : snapshot.workspaces)
        if (w.id != active) {
            others.push_back(w.id);
            other_folders.insert(root::workspace_dir(root, w.id).filename().native());
        }
    auto const workspaces = root::workspaces_dir(root).native();

    Stamper s;
    // Another listed workspace's folder is only read for its document; the
    // folders of workspaces no longer listed are the pruning's.
    s.tree(root::profile_dir(root), [&](std::string const& folder, std::string_view name) {
        return folder == workspaces && other_folders.contains(std::string(name));
    });
    for (auto const& id : others) s.file(root::workspace_document_file(root, id));
    // Of the machine-local files only those the save writes: what else it
    // reads there (other workspaces' sessions and references, the response
    // records) only tells it what to prune, and a quiet save prunes nothing.
    s.file(root::session_file_path(root, active));
    s.file(root::response_refs_file(root, active));
    s.tree(root::secrets_dir(root));
    if (snapshot.collections) {
        std::vector<fs::path const*> linked;
        for (auto const& c : *snapshot.collections)
            if (c.source_folder && !c.unreachable) linked.push_back(&*c.source_folder);
        // Each linked folder is walked on its own, side by side; one that
        // lies in another is then stamped twice, and the copies go below.
        s.side_by_side(linked.size(), [&](Stamper& walk, std::size_t i) {
            walk.spread = linked.size() == 1;
            walk.tree(*linked[i], tool_folder);
        });
    }

    auto& out = s.out;
    std::sort(out.begin(), out.end(), [](auto const& a, auto const& b) { return a.path < b.path; });
    // Linked folders may lie in one another.
    out.erase(
        std::unique(out.begin(), out.end(), [](auto const& a, auto const& b) { return a.path == b.path; }),
        out.end());
    return std::move(out);
}

std::optional<InputStamp> stamp_layout_file(fs::path const& root) {
    Stamper s;
    s.file(root::ui_file(root));
    if (s.out.empty()) return std::nullopt;
    return std::move(s.out.front());
}

TextDigest stamp_digest(std::span<InputStamp const> stamps) {
    platform::crypto::Sha256Hasher hasher;
    for (auto const& s : stamps) {
        hasher.update(s.path);
        std::array<std::int64_t, 8> fields{static_cast<std::int64_t>(s.kind),
                                           static_cast<std::int64_t>(s.device),
                                           static_cast<std::int64_t>(s.inode),
                                           static_cast<std::int64_t>(s.size),
                                           s.mtime.tv_sec,
                                           s.mtime.tv_nsec,
                                           s.ctime.tv_sec,
                                           s.ctime.tv_nsec};
        // The path's end is marked, so "a" + fields never reads as "ab" + others.
        hasher.update(std::string_view("\0", 1));
        hasher.update(std::string_view(reinterpret_cast<char const*>(fields.data()), sizeof fields));
    }
    return hasher.finish();
}

namespace {

// The folder's text of an absolute, lexically normal file path; empty for
// any other path, whose folder only `parent_path` tells.
std::string_view plain_parent_text(std::string const& file) {
    if (file.size() < 2 || file.front() != '/' || file.back() == '/' || !root::is_lexically_normal(file))
        return {};
    auto const slash = file.rfind('/');
    return slash == 0 ? std::string_view() : std::string_view(file).substr(0, slash);
}

}  // namespace

void restamp_planned_files(std::vector<InputStamp>& stamps, root::TreeWritePlan const& plan) {
    auto const by_path = [](InputStamp const& a, InputStamp const& b) { return a.path < b.path; };
    auto find = [&](std::string_view path) {
        auto it = std::lower_bound(stamps.begin(), stamps.end(), path,
                                   [](InputStamp const& s, std::string_view p) { return s.path < p; });
        return it != stamps.end() && it->path == path ? it : stamps.end();
    };
    auto stamp_of = [](std::string const& path, struct stat const& st) {
        Stamper one;
        one.push(path, st);
        return std::move(one.out.front());
    };
    // The statuses first, on a few threads: one per written file.
    std::vector<fs::path const*> written;
    written.reserve(plan.writes.size());
    for (auto const& [path, file] : plan.writes) written.push_back(&path);
    std::vector<struct stat> statuses(written.size());
    std::vector<char> present(written.size(), 0);
    domain::opencollection::files::run_parallel(written.size(), kStatThreadName, [&](std::size_t i) {
        present[i] = ::stat(written[i]->c_str(), &statuses[i]) == 0;
    });
    std::vector<InputStamp> added;
    std::unordered_set<std::string> added_folders;
    // The files of one folder come one after another, and the walk up from
    // the first tells for the rest: kept while no stamp changed since.
    std::string_view last_parent;
    bool last_parent_stamped = false;
    for (std::size_t i = 0; i < written.size(); ++i) {
        auto const& path = *written[i];
        auto const& text = path.native();
        auto const it = find(text);
        struct stat const& st = statuses[i];
        if (!present[i]) {
            // Gone right after its write: no stamp taken later can match.
            if (it != stamps.end()) {
                *it = {text, Kind::unlisted};
                last_parent = {};
            }
            continue;
        }
        if (it != stamps.end()) {
            *it = stamp_of(text, st);
            last_parent = {};
            continue;
        }
        auto const parent = plain_parent_text(text);
        if (!parent.empty() && parent == last_parent) {
            if (last_parent_stamped) added.push_back(stamp_of(text, st));
            continue;
        }
        last_parent = parent;
        last_parent_stamped = false;
        // New below a folder the stamp lists, with the folders the apply
        // made for it; anything else lies outside what is stamped.
        std::vector<fs::path> made;
        auto up = path.parent_path();
        for (; up.has_relative_path(); up = up.parent_path()) {
            if (auto const listed = find(up.native()); listed != stamps.end()) break;
            if (added_folders.contains(up.native())) break;
            made.push_back(up);
        }
        auto const listed = find(up.native());
        if (!(listed != stamps.end() && listed->kind == Kind::folder) && !added_folders.contains(up.native()))
            continue;
        bool all_made = true;
        for (auto const& folder : made) {
            struct stat fst {};
            if (::stat(folder.c_str(), &fst) != 0) {
                all_made = false;
                break;
            }
            added.push_back(stamp_of(folder.native(), fst));
            added_folders.insert(folder.native());
        }
        added.push_back(stamp_of(text, st));
        if (all_made)
            last_parent_stamped = true;
        else
            last_parent = {};
    }
    std::unordered_set<std::string_view> removed;
    for (auto const& path : plan.removals) removed.insert(path.native());
    if (!removed.empty())
        std::erase_if(
            stamps, [&](InputStamp const& s) { return s.kind != Kind::folder && removed.contains(s.path); });
    if (added.empty()) return;
    auto const middle = static_cast<std::ptrdiff_t>(stamps.size());
    stamps.insert(stamps.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    std::sort(stamps.begin() + middle, stamps.end(), by_path);
    std::inplace_merge(stamps.begin(), stamps.begin() + middle, stamps.end(), by_path);
}

namespace {

// What tells two collections apart most often, before the whole trees.
bool may_be_equal(RequestCollection const& a, RequestCollection const& b) {
    return a.id == b.id && a.order == b.order && a.items.size() == b.items.size() && a.name == b.name &&
           a.source_folder == b.source_folder;
}

bool same_collections(std::vector<RequestCollection> const& a, std::vector<RequestCollection> const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!may_be_equal(a[i], b[i])) return false;
    return a == b;
}

}  // namespace

bool same_saved_state(ProfileSnapshot const& a, ProfileSnapshot const& b) {
    if (a.collections != b.collections && !same_collections(*a.collections, *b.collections)) return false;
    // The rest compared with the lists made one; entries and tabs are
    // shared pointers and small records, so the copy is cheap.
    ProfileSnapshot rest = a;
    rest.collections = b.collections;
    rest.collections_version = b.collections_version;
    return rest == b;
}

SavedState keep_saved_state(ProfileSnapshot const& snapshot) {
    // Held by this snapshot alone, no one else can reach the list to edit it.
    if (!snapshot.collections_version || snapshot.collections.use_count() <= 1) return {snapshot};
    SavedState kept{snapshot};
    kept.watched = snapshot.collections;
    kept.watched_version = *snapshot.collections_version;
    kept.watching = true;
    kept.snapshot.collections = std::make_shared<SharedCollections::element_type const>();
    return kept;
}

bool holds_saved_state(SavedState const& kept, ProfileSnapshot const& snapshot) {
    if (!kept.watching) return same_saved_state(kept.snapshot, snapshot);
    auto const& list = snapshot.collections;
    bool const same_list = !kept.watched.owner_before(list) && !list.owner_before(kept.watched) &&
                           !kept.watched.expired() && snapshot.collections_version == kept.watched_version;
    if (!same_list) return false;
    ProfileSnapshot rest = kept.snapshot;
    rest.collections = list;
    rest.collections_version = snapshot.collections_version;
    return rest == snapshot;
}

bool holds_saved_state_but_layout(SavedState const& kept, ProfileSnapshot const& snapshot) {
    ProfileSnapshot relaid = snapshot;
    tree_read::apply_layout(tree_write::ui_document(kept.snapshot), relaid);
    return holds_saved_state(kept, relaid);
}

}  // namespace app::storage::coordinator
