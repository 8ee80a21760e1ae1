#include "app/storage/coordinator/unchanged_files.h"

#include <time.h>

#include <algorithm>
#include <map>
#include <utility>

#include "app/storage/coordinator/pending_saves.h"
#include "domain/opencollection/folder_files.h"
#include "domain/opencollection_write/document.h"
#include "domain/opencollection_write/patch.h"
#include "platform/json/parse.h"

namespace app::storage::coordinator {

namespace {

// How old a file's modification time must be before it is trusted to show
// a later change: a write within the same tick of the file system's clock
// would leave it as it is.
constexpr time_t kSettledSeconds = 2;

constexpr char kRememberThreadName[] = "velmor-known";

// Larger files are left to the byte comparison of the write itself.
constexpr std::uintmax_t kLargestComparedDocument = 1 << 20;

// Whether the file on disk holds other bytes that read as the same JSON
// value or YAML mapping as `bytes`.
bool reads_the_same(std::filesystem::path const& path, std::string_view bytes) {
    auto const ext = path.extension();
    bool const json = ext == ".json";
    if (!json && ext != ".yml") return false;
    std::error_code ec;
    auto const size = std::filesystem::file_size(path, ec);
    if (ec || size > kLargestComparedDocument) return false;
    auto old = domain::opencollection::files::read_text(path);
    if (!old || *old == bytes) return false;
    if (json) {
        auto a = platform::json::parse(*old);
        auto b = platform::json::parse(bytes);
        return a && b && *a == *b;
    }
    auto planned = domain::opencollection_write::read_existing_yaml(bytes);
    return planned && !planned->empty() && domain::opencollection_write::reads_as(*old, *planned);
}

// Looks at the planned writes on a few threads and takes out those that
// `same_file` says would leave their file as it reads. A staged file's
// write must stay: it replaces what was staged.
template <class Same>
void drop_writes_where(root::TreeWritePlan& plan, Same const& same_file) {
    std::vector<std::map<std::filesystem::path, root::PlannedFile>::iterator> candidates;
    for (auto it = plan.writes.begin(); it != plan.writes.end(); ++it)
        if (!plan.staged.contains(it->first)) candidates.push_back(it);
    std::vector<char> same(candidates.size(), 0);
    domain::opencollection::files::run_parallel(candidates.size(), kRememberThreadName, [&](std::size_t i) {
        same[i] = same_file(candidates[i]->first, std::string_view(candidates[i]->second.bytes));
    });
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (same[i]) plan.writes.erase(candidates[i]);
}

bool same_timespec(timespec const& a, timespec const& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool UnchangedFiles::unchanged(std::filesystem::path const& path, State const& k) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == k.device &&
           st.st_ino == k.inode && st.st_size == k.size && same_timespec(st.st_mtim, k.mtime) &&
           same_timespec(st.st_ctim, k.ctime);
}

bool UnchangedFiles::holds(std::filesystem::path const& path, std::string_view bytes) const {
    auto known = files_.find(path.native());
    if (known == files_.end()) return false;
    auto const& k = known->second;
    return static_cast<std::size_t>(k.size) == bytes.size() && unchanged(path, k) &&
           digest_of(bytes) == k.digest;
}

bool UnchangedFiles::holds_digest(std::filesystem::path const& path, std::size_t size,
                                  TextDigest const& digest) const {
    auto known = files_.find(path.native());
    if (known == files_.end()) return false;
    auto const& k = known->second;
    return static_cast<std::size_t>(k.size) == size && k.digest == digest && unchanged(path, k);
}

void UnchangedFiles::note_read(std::filesystem::path const& path, std::string const& bytes,
                               struct stat const& before) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    note(path, bytes, PackedText(bytes), before, now);
}

bool UnchangedFiles::note(std::filesystem::path const& path, std::string_view bytes, PackedText text,
                          struct stat const& before, timespec const& read_at) {
    struct stat after {};
    if (::lstat(path.c_str(), &after) != 0 || !S_ISREG(after.st_mode) || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino || after.st_size != before.st_size ||
        static_cast<std::size_t>(after.st_size) != bytes.size() ||
        !same_timespec(after.st_mtim, before.st_mtim) || !same_timespec(after.st_ctim, before.st_ctim))
        return false;
    if (read_at.tv_sec - after.st_mtim.tv_sec < kSettledSeconds) return false;
    files_.insert_or_assign(path.native(), State{digest_of(bytes), std::move(text), after.st_dev,
                                                 after.st_ino, after.st_size, after.st_mtim, after.st_ctim});
    return true;
}

void UnchangedFiles::add_loaded(std::vector<LoadedFile> files) {
    for (auto& f : files) {
        // The key alone keeps the path.
        auto key = std::exchange(f.path, {});
        loaded_.insert_or_assign(std::move(key), std::move(f));
    }
}

std::optional<std::string> UnchangedFiles::known_text(std::filesystem::path const& path) {
    if (auto loaded = loaded_.find(path.native()); loaded != loaded_.end()) {
        auto file = std::move(loaded->second);
        loaded_.erase(loaded);
        // Noted, the load's text is the file's as the status just taken
        // shows it.
        auto text = file.text.unpack();
        if (text && note(path, *text, std::move(file.text), file.before, file.read_at)) return text;
    }
    auto known = files_.find(path.native());
    if (known == files_.end() || !known->second.text || !unchanged(path, known->second)) return std::nullopt;
    return known->second.text->unpack();
}

void UnchangedFiles::drop_unchanged(root::TreeWritePlan& plan) const {
    if (files_.empty()) return;
    drop_writes_where(plan, [&](auto const& path, auto const& bytes) { return holds(path, bytes); });
}

void UnchangedFiles::drop_same_documents(root::TreeWritePlan& plan) {
    drop_writes_where(plan, reads_the_same);
}

void UnchangedFiles::remember(root::TreeWritePlan&& plan,
                              std::vector<std::filesystem::path> const& merged_folders) {
    // The statuses and digests of a batch on a few threads, then into the
    // map in order; each planned file is let go once it is known, so that
    // the plan and what is known of it are never both held whole.
    struct Written {
        decltype(plan.writes)::node_type file;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec mtime{};
        timespec ctime{};
        bool regular = false;
        TextDigest digest{};
        // Only where a save may merge into the file: packed on the same
        // threads as the digests.
        std::optional<PackedText> text;
    };
    constexpr std::size_t kBatch = 4096;
    files_.reserve(files_.size() + plan.writes.size());
    std::vector<Written> written;
    written.reserve(std::min(kBatch, plan.writes.size()));
    while (!plan.writes.empty()) {
        written.clear();
        while (written.size() < kBatch && !plan.writes.empty())
            written.push_back({plan.writes.extract(plan.writes.begin())});
        domain::opencollection::files::run_parallel(written.size(), kRememberThreadName, [&](std::size_t i) {
            auto& w = written[i];
            auto const& bytes = w.file.mapped().bytes;
            struct stat st {};
            w.regular = ::lstat(w.file.key().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                        static_cast<std::size_t>(st.st_size) == bytes.size();
            if (!w.regular) return;
            w.device = st.st_dev;
            w.inode = st.st_ino;
            w.size = st.st_size;
            w.mtime = st.st_mtim;
            w.ctime = st.st_ctim;
            w.digest = digest_of(bytes);
            if (below_any_folder(w.file.key().native(), merged_folders)) w.text.emplace(bytes);
        });
        // Files this save did not write stay known as they were.
        for (auto& w : written) {
            auto const& path = w.file.key();
            if (!w.regular) {
                files_.erase(path.native());
                continue;
            }
            files_.insert_or_assign(path.native(), State{w.digest, std::move(w.text), w.device, w.inode,
                                                         w.size, w.mtime, w.ctime});
        }
    }
    for (auto const& removed : plan.removals) files_.erase(removed.native());
}

}  // namespace app::storage::coordinator
