/*
 * Keeps a record of the files a folder move writes and leaves, so that a move cut short can be
 * finished or undone later. Before writing, a save lists the folders it will make, builds the
 * record from its plan and stores it; afterwards it strikes the record. Settling reads the stored
 * records, judges by digest whether the new files are complete, and hands the files that must go
 * to the same removal routine that other callers can use directly. The public functions that touch
 * the record's file take one mutex; the internal readers and writers rely on it being held.
 */
#include "app/storage/root/folder_moves.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/guarded_removal.h"
#include "app/storage/root/paths.h"
#include "app/storage/root/record_fields.h"
#include "domain/opencollection/folder_files.h"
#include "platform/crypto/digest.h"

namespace app::storage::root {

namespace {

namespace fs = std::filesystem;

// Fifteen characters, the most Linux takes for a thread name.
constexpr char kMoveDigestThreadName[] = "velmor-mvdigest";

constexpr std::string_view kMovesMark = "velmor moving folders 1";
constexpr std::string_view kWriter = "writer";
constexpr std::string_view kFile = "file";
constexpr std::string_view kMade = "made";
constexpr std::string_view kLeft = "left";

// Guards the record's file among this process's saves and loads.
std::mutex& moving_folders_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Looks at the entry itself, so a symbolic link counts even when its target is gone.
bool is_on_disk(fs::path const& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Counts the root as a component too: "/a/b" has depth 3.
std::size_t depth(fs::path const& path) {
    return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

// A folder has to come before its parent, since a parent can be removed only once the child is
// gone. Sorting equal depths by path also puts duplicates side by side, which std::unique needs.
void deepest_first(std::vector<fs::path>& folders) {
    std::ranges::sort(folders, [](fs::path const& a, fs::path const& b) {
        auto const da = depth(a), db = depth(b);
        return da != db ? da > db : a < b;
    });
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
}

// Device and inode tell a file renamed into place from the one put there; the status time also
// shows a write whose modification time was set back.
bool still_as_placed(fs::path const& path, struct stat const& placed) {
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == placed.st_dev && now.st_ino == placed.st_ino &&
           now.st_size == placed.st_size && now.st_mtim.tv_sec == placed.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == placed.st_mtim.tv_nsec && now.st_ctim.tv_sec == placed.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == placed.st_ctim.tv_nsec;
}

bool holds_digest(fs::path const& path, std::string const& sha256) {
    auto const digest = file_digest(path);
    return digest && *digest == sha256;
}

// Writes a flat list in which the entries after a writer belong to it until the next writer. A
// record with one file, one made folder and one left folder takes 3 + 5 + 2 + 2 = 12 fields after
// the mark.
std::string records_text(std::vector<MoveRecord> const& records) {
    std::string out;
    append_field(out, kMovesMark);
    for (auto const& r : records) {
        append_field(out, kWriter);
        append_field(out, std::to_string(r.writer.pid));
        append_field(out, std::to_string(r.writer.nanoseconds));
        for (auto const& f : r.files) {
            append_field(out, kFile);
            append_field(out, f.from.native());
            append_field(out, f.from_sha256);
            append_field(out, f.to.native());
            append_field(out, f.to_sha256);
        }
        for (auto const& m : r.made) {
            append_field(out, kMade);
            append_field(out, m.native());
        }
        for (auto const& l : r.left) {
            append_field(out, kLeft);
            append_field(out, l.native());
        }
    }
    return out;
}

// A missing or unreadable file, or one with another mark, reads as no records. An unknown or
// cut-off entry ends the reading, and what came before it is kept.
std::vector<MoveRecord> read_records(fs::path const& data_root) {
    std::vector<MoveRecord> out;
    auto bytes = read_profile_file(folder_moves_file(data_root));
    if (!bytes) return out;
    auto const fields = record_fields(*bytes);
    if (fields.empty() || fields.front() != kMovesMark) return out;
    auto absolute = [](std::string_view text) {
        fs::path p{std::string(text)};
        return p.is_absolute() ? p.lexically_normal() : fs::path();
    };
    for (std::size_t i = 1; i < fields.size();) {
        if (fields[i] == kWriter && i + 2 < fields.size()) {
            // The stamp's text has three parts, the last a counter that the record does not store,
            // so a zero fills it: fields 12 and 345 are parsed as "12-345-0".
            auto stamp =
                parse_writer_stamp(std::string(fields[i + 1]) + "-" + std::string(fields[i + 2]) + "-0");
            if (!stamp) break;
            out.push_back({*stamp, {}, {}, {}});
            i += 3;
        } else if (fields[i] == kFile && i + 4 < fields.size() && !out.empty()) {
            auto to = absolute(fields[i + 3]);
            auto from = fields[i + 1].empty() ? fs::path() : absolute(fields[i + 1]);
            // An empty old place is valid and means a new file. An old place that is given but not
            // absolute drops the whole entry, so it cannot pass for a new file.
            if (!to.empty() && (fields[i + 1].empty() || !from.empty()))
                out.back().files.push_back(
                    {std::move(from), std::string(fields[i + 2]), std::move(to), std::string(fields[i + 4])});
            i += 5;
        } else if ((fields[i] == kMade || fields[i] == kLeft) && i + 1 < fields.size() && !out.empty()) {
            if (auto folder = absolute(fields[i + 1]); !folder.empty())
                (fields[i] == kMade ? out.back().made : out.back().left).push_back(std::move(folder));
            i += 2;
        } else {
            break;
        }
    }
    return out;
}

IoResult<void> write_records(fs::path const& data_root, std::vector<MoveRecord> const& records) {
    auto const file = folder_moves_file(data_root);
    if (records.empty()) {
        // No records means no file, and one that is already absent counts as success.
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            return io_fail(io_error_from_errno(errno).kind,
                           file.string() + ": " + io_error_from_errno(errno).message);
        return {};
    }
    if (auto written = write_managed_file(file, records_text(records), FileAccess::owner_only); !written)
        return io_fail(written.error().kind, file.string() + ": " + written.error().message);
    return {};
}

// Process ids are reused, so a matching one is not enough: a record left by a gone writer with the
// same id must stay for settling.
bool is_own(TemporaryName const& writer) { return writer.pid == ::getpid() && !writer_gone(writer); }

// The folder of the move that the user sees: the outermost one its files left.
std::string folder_shown(MoveRecord const& record) {
    if (record.left.empty())
        return record.files.empty() ? std::string()
                                    : record.files.front().to.parent_path().filename().string();
    // The list runs deepest first, so its last folder is the outermost: "/w/old/sub", "/w/old"
    // shows "old".
    return record.left.back().filename().string();
}

// The folders from the file's own up to, but not at, the one it shares
// with `other`.
void folders_up_to_common(fs::path const& file, fs::path const& other, std::vector<fs::path>& out) {
    // For "/w/old/a/x" and "/w/new/a/x" the set holds "/w/new/a", "/w/new" and "/w", so the climb
    // adds "/w/old/a" and "/w/old" and stops at "/w". Both loops end at the root, whose parent is
    // itself.
    auto a = file.parent_path(), b = other.parent_path();
    std::set<fs::path> above_other;
    for (auto up = b; up.has_relative_path(); up = up.parent_path()) above_other.insert(up);
    for (auto up = a; up.has_relative_path() && !above_other.contains(up); up = up.parent_path())
        out.push_back(up);
}

// Finishes or takes back one record; whether that is done.
bool settle(MoveRecord const& record, std::string& notice) {
    // A file the gone writer had taken aside to remove goes back first.
    for (auto const* folders : {&record.left, &record.made})
        for (auto const& folder : *folders) (void)remove_stale_temporary_files(folder);
    // Decided once, before files of the move are removed: a single new file that is missing or
    // differs turns the whole record to taking back.
    bool const whole =
        std::ranges::all_of(record.files, [](MovedFile const& f) { return holds_digest(f.to, f.to_sha256); });
    std::vector<MadeFile> going;
    for (auto const& f : record.files) {
        // When finishing, a file that had no old place leaves nothing to remove.
        if (whole && f.from.empty()) continue;
        auto const& sha = whole ? f.from_sha256 : f.to_sha256;
        // Finishing removes old files that still hold what was moved. Taking back removes new
        // files, but names the old place as well, so that a file whose old copy is already gone is
        // put back there instead. The check refers to the record's own digest string, so the
        // record must outlive this list.
        going.push_back(
            {whole ? &f.from : &f.to,
             [&sha](std::string_view bytes) { return platform::crypto::sha256_hex(bytes) == sha; },
             whole || f.from.empty() ? nullptr : &f.from, !whole});
    }
    auto const taken = take_back(going, whole ? record.left : record.made);
    auto const shown = folder_shown(record);
    // Only a failed removal or rename clears this flag. A file left alone because its content
    // changed does not, so such a record still counts as settled.
    if (!taken.whole) {
        notice = fmt::format(kMoveUnsettled, shown, "a file could not be removed");
        return false;
    }
    notice =
        whole ? fmt::format(kMoveFinished, record.files.size(), shown) : fmt::format(kMoveTakenBack, shown);
    return true;
}

}  // namespace

fs::path folder_moves_file(fs::path const& data_root) { return local_dir(data_root) / "moving-folders"; }

// Must run before the writes, as it looks for folders not yet on disk. It climbs from the folder
// of each write and stops at one already looked at, since that climb covered those above. With
// "/w" shared and present, "/w/a/b/x" adds "/w/a/b" and "/w/a"; "/w/a/b/y" then adds nothing.
std::vector<fs::path> folders_made_by(TreeWritePlan const& plan) {
    std::vector<fs::path> out;
    if (plan.shared_folders.empty()) return out;
    std::unordered_set<std::string> looked;
    for (auto const& [path, file] : plan.writes) {
        if (!plan.in_shared_folder(path)) continue;
        for (auto up = path.parent_path(); up.has_relative_path(); up = up.parent_path()) {
            if (!looked.insert(up.native()).second || is_on_disk(up)) break;
            // The shared folder itself is the user's, made or not.
            if (std::ranges::find(plan.shared_folders, up) != plan.shared_folders.end()) break;
            out.push_back(up);
        }
    }
    deepest_first(out);
    return out;
}

// Must run while the old files are still in place, because their digests are taken here.
MoveRecord move_record_of(TreeWritePlan const& plan, std::span<fs::path const> made) {
    MoveRecord out;
    struct Entry {
        fs::path const* from;
        fs::path const* to;
        std::string_view bytes;
    };
    std::vector<Entry> entries;
    bool moves = false;
    auto in_made = [&](fs::path const& path) {
        return std::ranges::any_of(made, [&](fs::path const& folder) {
            // Compares whole components, not text: against "/w/new", "/w/new/x" gives "x" and is
            // inside, while "/w/newer/x" gives "../newer/x" and is not.
            auto const relative = path.lexically_relative(folder);
            return !relative.empty() && *relative.begin() != "..";
        });
    };
    for (auto const& [path, file] : plan.writes) {
        if (!file.moved_from.empty()) {
            moves = true;
            entries.push_back({&file.moved_from, &path, file.bytes});
        } else if (file.new_at_move() || in_made(path)) {
            entries.push_back({nullptr, &path, file.bytes});
        }
    }
    // Without a moved file the record stays empty, and no digests are computed.
    if (!moves) return out;
    out.writer = {static_cast<long>(::getpid()), now_nanoseconds()};
    // Sized before the parallel run, so that each task fills only its own slot and needs no lock.
    // The entries point into the plan, which must stay unchanged meanwhile.
    out.files.resize(entries.size());
    domain::opencollection::files::run_parallel(entries.size(), kMoveDigestThreadName, [&](std::size_t i) {
        auto& f = out.files[i];
        f.to = *entries[i].to;
        f.to_sha256 = platform::crypto::sha256_hex(entries[i].bytes);
        if (!entries[i].from) return;
        f.from = *entries[i].from;
        // An old file without a digest gets an empty one, which no SHA-256 text equals, so
        // finishing the move leaves that file where it is.
        f.from_sha256 = file_digest(f.from).value_or(std::string());
    });
    out.made.assign(made.begin(), made.end());
    for (auto const& f : out.files)
        if (!f.from.empty()) folders_up_to_common(f.from, f.to, out.left);
    deepest_first(out.left);
    return out;
}

IoResult<void> record_moves(fs::path const& data_root, MoveRecord const& record) {
    std::lock_guard lock(moving_folders_mutex());
    auto records = read_records(data_root);
    // Keeps at most one record for this process, while those of other writers are carried over
    // unchanged.
    std::erase_if(records, [](MoveRecord const& r) { return is_own(r.writer); });
    records.push_back(record);
    return write_records(data_root, records);
}

void strike_moves(fs::path const& data_root) {
    std::lock_guard lock(moving_folders_mutex());
    auto records = read_records(data_root);
    auto const before = records.size();
    std::erase_if(records, [](MoveRecord const& r) { return is_own(r.writer); });
    if (records.size() != before) (void)write_records(data_root, records);
}

std::vector<MoveRecord> read_move_records(fs::path const& data_root) {
    std::lock_guard lock(moving_folders_mutex());
    return read_records(data_root);
}

// Goes from plain files to container files to folders, because each later step depends on what the
// earlier ones removed. Files that changed are passed over without counting as failures.
TakenBack take_back(std::span<MadeFile const> made, std::span<fs::path const> folders) {
    TakenBack out;
    auto one = [&](std::size_t i) {
        auto const& m = made[i];
        if (m.placed && !still_as_placed(*m.path, *m.placed)) return;
        // A moved file whose old place is empty is the only copy: it stays,
        // or goes back there whole.
        if (m.from && !is_on_disk(*m.from)) {
            if (!m.back_when_alone) return;
            // Something else written at the new place must not be moved to the old one.
            if (!file_still_as_read(*m.path, m.holds)) return;
            // If another file appears at the old place after the check above, it is not
            // overwritten; the rename fails and the result is no longer whole.
            if (rename_without_replacing(*m.path, *m.from))
                out.files.push_back(*m.path);
            else
                out.whole = false;
            return;
        }
        // A file found changed or already absent is neither listed as gone nor counted as a
        // failure.
        auto const done = remove_if_still_as_read(*m.path, m.holds);
        if (!done)
            out.whole = false;
        else if (*done == GuardedRemoval::removed)
            out.files.push_back(*m.path);
    };
    std::vector<std::size_t> containers;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (is_container_file(*made[i].path))
            containers.push_back(i);
        else
            one(i);
    }
    // Deepest first, each only once nothing else of its folder stays.
    std::ranges::sort(containers, [&](std::size_t a, std::size_t b) {
        return depth(*made[a].path) > depth(*made[b].path);
    });
    // The check looks through subfolders too, so the container file of "/w/new/sub" must go before
    // that of "/w/new", which would otherwise be held back by it. If another YAML file remains,
    // the container file stays with it.
    for (auto const i : containers)
        if (!folder_holds_a_file(folder_of(*made[i].path), *made[i].path)) one(i);
    remove_emptied_folders(folders);
    return out;
}

void remove_emptied_folders(std::span<fs::path const> folders) {
    // rmdir refuses a folder that holds something, so no check is needed first, and a refusal is
    // the expected way for a folder to stay.
    for (auto const& folder : folders) (void)::rmdir(folder.c_str());
}

SettledMoves settle_unfinished_moves(fs::path const& data_root, bool any_writer) {
    // Held until the records are rewritten, so that a save in this process cannot store or strike
    // one in between and have it overwritten.
    std::lock_guard lock(moving_folders_mutex());
    auto records = read_records(data_root);
    if (records.empty()) return {};
    SettledMoves out;
    std::vector<MoveRecord> kept;
    bool changed = false;
    for (auto& r : records) {
        // A writer still running may be in the middle of its move, so its record is kept unless
        // the caller asks for all writers.
        if (!any_writer && !writer_gone(r.writer)) {
            kept.push_back(std::move(r));
            continue;
        }
        std::string notice;
        if (settle(r, notice)) {
            changed = true;
        } else {
            out.failed = true;
            kept.push_back(std::move(r));
        }
        if (!out.notice.empty()) out.notice += "; ";
        out.notice += notice;
    }
    // Skipped when nothing was settled, since the file would only get the same records again. When
    // none are kept, this removes the file.
    if (changed) (void)write_records(data_root, kept);
    return out;
}

}  // namespace app::storage::root
