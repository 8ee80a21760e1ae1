/*
 * Runs the collection scan on real temporary folders, from finding the candidates through walking
 * their trees and parsing the entries to the sorted result. Helpers write collections the way a
 * save does and gather the overlays it splits off, which the scan needs to put the secrets back.
 * The tests steer the scan through ScanOptions: a processor count sets the thread limits, and
 * replaced start, walk and read functions count threads or throw. Results and errors have to come
 * out in the same order however the work was spread.
 */
#include "app/storage/tree_read/scan.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/startup/trace.h"
#include "app/storage/root_temp_dir.h"
#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_write/collection_tree.h"
#include "app/storage/write_support.h"

namespace app::storage::tree_read {
namespace {

namespace fs = std::filesystem;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using testing::put_file;
using testing::TempDir;
using write_testing::request_with_secrets;
using write_testing::saved;
using write_testing::var;

// Kept in the order in which scan() hands them to scan_collections. A default-constructed value
// stands for a profile without overlay entries.
struct Overlays {
    OverlayMap request_secrets;
    OverlayMap environment_secrets;
    OverlayMap device_paths;
};

// Writes a profile-managed copy as a save does, into <collections>/<folder>;
// the overlays the save split off are added to `overlays`.
void write_managed(fs::path const& collections, std::string const& folder,
                   RequestCollection const& collection, std::int64_t order, Overlays& overlays) {
    // The plan only collects the writes; nothing is on disk until apply runs. The overlays come
    // back separately in `split`.
    root::TreeWritePlan plan;
    tree_write::SaveOverlays split;
    auto const place = collections / folder;
    tree_write::write_collection_tree(plan, collection, order, {place, place / ".velmor", false}, split);
    write_testing::apply(plan);
    // Merging lets several collections share one Overlays, as write_collections needs. A key that
    // is already present takes the later value.
    for (auto const& [k, v] : split.request_secrets.all_entries()) overlays.request_secrets[k] = v;
    for (auto const& [k, v] : split.environment_secrets.all_entries()) overlays.environment_secrets[k] = v;
    for (auto const& [k, v] : split.device_paths.all_entries()) overlays.device_paths[k] = v;
}

// Numbers ids, names and tokens alike, so a test can tell which request came back where. With id
// "api" and two requests it makes api-r0 with token t0 and api-r1 with token t1.
RequestCollection collection_of(std::string id, std::string name, std::size_t requests) {
    RequestCollection c;
    c.id = std::move(id);
    c.name = std::move(name);
    // Request ids are built from c.id, because the parameter id has been moved from by now.
    for (std::size_t i = 0; i < requests; ++i)
        c.items.emplace_back(saved(c.id + "-r" + std::to_string(i), "Request " + std::to_string(i),
                                   request_with_secrets("t" + std::to_string(i))));
    return c;
}

// Names of the item tree, folders with their children in braces.
std::string outline(std::vector<CollectionItem> const& items) {
    // The recursive call starts with its own empty string, so commas begin afresh inside each pair
    // of braces. A folder holding Inside, followed by a request, gives "Users{Inside},Request 0";
    // an empty folder gives "Sub{}".
    std::string out;
    for (auto const& item : items) {
        if (!out.empty()) out += ",";
        out += item.name();
        if (auto const* f = item.folder()) out += "{" + outline(f->children) + "}";
    }
    return out;
}

std::vector<std::string> collection_ids(std::vector<RequestCollection> const& collections) {
    std::vector<std::string> out;
    for (auto const& c : collections) out.push_back(c.id);
    return out;
}

// name_line is the whole info block with its final newline, or an empty string to leave the block
// out. It is put in front unchanged, so a missing newline would run into the extensions key.
std::string collection_file_text(std::string const& id, std::int64_t order, char const* name_line) {
    return std::string(name_line) + "extensions:\n  velmor:\n    id: " + id +
           "\n    order: " + std::to_string(order) + "\n";
}

std::vector<RequestCollection> scan(fs::path const& folder, Overlays const& o, LoadErrors& errors,
                                    ScanOptions const& options = {}) {
    return scan_collections(folder, o.request_secrets, o.environment_secrets, o.device_paths, errors,
                            options);
}

// Starts real worker threads, counts the starts by thread name and fails
// the ones chosen.
struct CountingStarter {
    // Held by shared_ptr so that the function returned by starter() and the test look at the same
    // counts, even though that function is copied into the options.
    struct Counts {
        std::mutex mutex;
        std::map<std::string, int> started;
        std::map<std::string, int> refused;
    };
    std::shared_ptr<Counts> counts = std::make_shared<Counts>();
    bool fail_all = false;

    // fail_all is captured by value here, so it must be set before starter() is called; a later
    // change does not reach the returned function.
    platform::thread::ThreadStarter starter() const {
        return [counts = counts, fail_all = fail_all](
                   std::string_view name,
                   std::function<void()> body) -> platform::Result<platform::thread::WorkerThread> {
            std::lock_guard lock(counts->mutex);
            if (fail_all) {
                ++counts->refused[std::string(name)];
                return platform::fail("Resource temporarily unavailable");
            }
            // Counted before the thread is started, so the number is that of attempts passed on to
            // the real starter.
            ++counts->started[std::string(name)];
            return platform::thread::start_worker_thread(name, std::move(body));
        };
    }
    // Takes no lock, so call it after the scan has returned. A name that was not started is
    // inserted with 0, which lets tests expect zero without a special case.
    int started(char const* name) const { return counts->started[name]; }
};

TEST(ReadScan, ChunkingFollowsTheProcessorCount) {
    // The expected pair is files per chunk, then number of chunks. Both divisions round up: 100
    // files on 3 processors have a bound of 6 workers, 100/6 gives 17 files a chunk, and 100/17
    // gives 6 chunks. Fewer than 64 files, or a processor count of 0, gives the empty value,
    // meaning no pool.
    struct Case {
        std::size_t files;
        unsigned processors;
        ParseChunks expected;
    } const cases[] = {
        {0, 8, {}},           {63, 64, {}},         {64, 0, {}},       {100000, 0, {}},
        {64, 1, {32, 2}},     {65, 32, {3, 22}},    {64, 8, {4, 16}},  {1000, 8, {63, 16}},
        {1000, 16, {32, 32}}, {1000, 64, {32, 32}}, {100, 3, {17, 6}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.files) + " files, " + std::to_string(c.processors) + " processors");
        EXPECT_EQ(parse_chunks(c.files, c.processors), c.expected);
    }
    // The bound is twice the processor count, held between 1 and 32: 3 gives 6, 16 reaches 32 and
    // 1000 stays there. An unknown count of 0 still allows one worker.
    EXPECT_EQ(scan_worker_bound(0), 1u);
    EXPECT_EQ(scan_worker_bound(3), 6u);
    EXPECT_EQ(scan_worker_bound(16), 32u);
    EXPECT_EQ(scan_worker_bound(1000), 32u);
}

TEST(ReadScan, FindsCollectionsAndTheirTreeFolders) {
    TempDir dir;
    auto const root = dir.path() / "collections";
    put_file(root / "a/opencollection.yml", collection_file_text("a", 0, "info:\n  name: A\n"));
    fs::create_directories(root / "a/.velmor");
    put_file(root / "b/opencollection.yml", collection_file_text("b", 0, ""));
    put_file(root / "c/opencollection.yml", collection_file_text("c", 0, ""));
    // With a plain file in the place of the tree folder, the collection folder itself becomes the
    // tree, just as for "b" where nothing is there.
    put_file(root / "c/.velmor", "a file, not a folder");
    put_file(root / "d/readme.txt", "no collection file");
    // The collection file exists but does not parse, so "e" yields an error and no candidate.
    put_file(root / "e/opencollection.yml", "info: [unclosed\n");
    put_file(root / "f/opencollection.yml", collection_file_text("f", 0, ""));
    fs::create_directories(root / "g");
    // A link to a folder counts as a tree folder, and the candidate keeps the link's own path
    // instead of the target "g".
    fs::create_directory_symlink(root / "g", root / "f/.velmor");

    LoadErrors errors;
    auto const found = find_scan_candidates(root, errors);
    std::vector<std::pair<fs::path, fs::path>> seen;
    for (auto const& c : found) seen.emplace_back(c.collection_folder, c.tree_folder);
    std::vector<std::pair<fs::path, fs::path>> const expected = {{root / "a", root / "a/.velmor"},
                                                                 {root / "b", root / "b"},
                                                                 {root / "c", root / "c"},
                                                                 {root / "f", root / "f/.velmor"}};
    // "d" and "g" hold no collection file: "d" lost it and is reported, the
    // empty "g" is nothing.
    ASSERT_EQ(seen.size(), 4u);
    // Indexing is covered by the size assertion above. Comparing by position also pins the
    // candidates to folder name order.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(seen[i], expected[i]) << i;
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].path, root / "d/opencollection.yml");
    EXPECT_EQ(errors[0].message, kCollectionFileMissing);
    EXPECT_EQ(errors[1].path, root / "e/opencollection.yml");

    // A collections folder that does not exist is an ordinary empty result, with no error
    // recorded.
    LoadErrors missing_errors;
    Overlays none;
    EXPECT_TRUE(scan(dir.path() / "missing", none, missing_errors).empty());
    EXPECT_TRUE(missing_errors.empty());
}

TEST(ReadScan, NamesOrdersAndSortsCollections) {
    TempDir dir;
    auto const root = dir.path();
    // Rows are deliberately out of order. Sorting goes by order first and by id among equals, so
    // the three ids with order 0 come out as zero-ab, zero-abc, zero-b. A missing, empty or blank
    // name becomes "Collection", while a name with other characters keeps its surrounding spaces.
    struct Entry {
        char const* folder;
        char const* id;
        std::int64_t order;
        char const* name_line;
        char const* name;
    } const entries[] = {
        {"1", "three", 3, "info:\n  name: Three\n", "Three"},
        {"2", "zero-b", 0, "info:\n  name: '  spaced  '\n", "  spaced  "},
        {"3", "minus", -5, "", "Collection"},
        {"4", "zero-abc", 0, "info:\n  name: '   '\n", "Collection"},
        {"5", "zero-ab", 0, "info:\n  name: ''\n", "Collection"},
        // One id in two folders is one collection: the file written last.
        {"6", "zero-ab", 0, "info:\n  name: Second ab\n", "Second ab"},
    };
    for (auto const& e : entries)
        put_file(root / e.folder / "opencollection.yml", collection_file_text(e.id, e.order, e.name_line));
    // Files written back to back can carry the same modification time. Setting the times apart
    // gives the duplicate id zero-ab a definite winner.
    write_testing::set_modified_later(root / "6" / "opencollection.yml", root / "5" / "opencollection.yml");
    LoadErrors errors;
    auto const got = scan(root, {}, errors);
    // Their own collection files are not taken for requests.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(collection_ids(got),
              (std::vector<std::string>{"minus", "zero-ab", "zero-abc", "zero-b", "three"}));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].name, "Collection");
    EXPECT_EQ(got[1].name, "Second ab");
    EXPECT_EQ(got[2].name, "Collection");
    EXPECT_EQ(got[3].name, "  spaced  ");
    EXPECT_EQ(got[4].name, "Three");
    EXPECT_EQ(got[0].order, -5);
    EXPECT_EQ(got[4].order, 3);
    for (auto const& c : got) {
        // These copies belong to the profile, so no source folder is filled in, and an active
        // environment is not read from the collection file.
        EXPECT_FALSE(c.source_folder.has_value());
        EXPECT_FALSE(c.active_environment_id.has_value());
        EXPECT_FALSE(c.unreachable);
    }
}

TEST(ReadScan, ReadsBackWhatASaveWroteWithItsSecrets) {
    TempDir dir;
    auto const root = dir.path() / "collections";
    // The four kinds of secret (collection variable, folder variable, request token, environment
    // variable) get different values, so one restored in the wrong place would show.
    auto c = collection_of("api", "My API", 2);
    c.variables = {var("base", "https://x"), var("key", "SECRET", true)};
    CollectionFolder folder;
    folder.id = "f1";
    folder.name = "Users";
    folder.variables = {var("fkey", "FOLDER-SECRET", true)};
    folder.children.emplace_back(saved("f1-r", "Inside", request_with_secrets("INNER")));
    // Inserting the folder at the front shifts the requests: items[0] is Users, items[1] is api-r0
    // and items[2] is api-r1 with token t1.
    c.items.insert(c.items.begin(), CollectionItem(std::move(folder)));
    c.environments = {{"api/dev", "Dev", {var("token", "ENV-SECRET", true)}, 0}};
    Overlays overlays;
    write_managed(root, "api", c, 1000, overlays);
    // Proves that the save really split secrets off. Otherwise the values checked below might
    // simply have come from the shared files.
    ASSERT_FALSE(overlays.request_secrets.empty());

    LoadErrors errors;
    auto const got = scan(root, overlays, errors);
    // The streamed text is evaluated only when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(errors.empty()) << errors[0].path << ": " << errors[0].message;
    ASSERT_EQ(got.size(), 1u);
    auto const& back = got[0];
    EXPECT_EQ(back.id, "api");
    EXPECT_EQ(back.name, "My API");
    EXPECT_EQ(back.order, 1000);
    EXPECT_EQ(outline(back.items), "Users{Inside},Request 0,Request 1");
    ASSERT_EQ(back.variables.size(), 2u);
    EXPECT_EQ(back.variables[1].value, "SECRET");
    // Filling in a secret from the overlay must not turn the shared variable into a local one.
    EXPECT_FALSE(back.variables[1].local);
    auto const* users = back.items[0].folder();
    ASSERT_NE(users, nullptr);
    ASSERT_EQ(users->variables.size(), 1u);
    EXPECT_EQ(users->variables[0].value, "FOLDER-SECRET");
    EXPECT_EQ(users->children[0].request()->request.auth.token, "INNER");
    EXPECT_EQ(back.items[2].request()->request.auth.token, "t1");
    EXPECT_EQ(back.items[2].request()->id, "api-r1");
    ASSERT_EQ(back.environments.size(), 1u);
    EXPECT_EQ(back.environments[0].variables[0].value, "ENV-SECRET");

    // Without the overlays the shared files alone hold no secret.
    LoadErrors bare_errors;
    // The same files are read again with empty overlays. The variable and the request are still
    // there, but their secret values are empty.
    auto const bare = scan(root, {}, bare_errors);
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].variables[1].value, "");
    EXPECT_EQ(bare[0].items[2].request()->request.auth.token, "");
}

// Collections of the given request counts, folders "c0", "c1", ... in order.
Overlays write_collections(fs::path const& root, std::vector<std::size_t> const& counts) {
    Overlays overlays;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        auto const id = "c" + std::to_string(i);
        // The index doubles as the sort order, so the scan returns collection i at position i and
        // tests can compare got[i] with counts[i]. A count of 0 writes a collection without
        // requests.
        write_managed(root, id, collection_of(id, "C" + std::to_string(i), counts[i]),
                      static_cast<std::int64_t>(i), overlays);
    }
    return overlays;
}

TEST(ReadScan, WithoutAnItemsFolderTheCollectionFolderIsTheTree) {
    for (bool velmor_file : {false, true}) {
        SCOPED_TRACE(velmor_file ? "\".velmor\" is a file" : "no \".velmor\"");
        TempDir dir;
        auto const overlays = write_collections(dir.path(), {2});
        auto const folder = dir.path() / "c0";
        // Moves the tree's files up beside opencollection.yml. The folder has to be emptied first,
        // because fs::remove does not delete a folder with contents.
        for (auto const& e : fs::directory_iterator(folder / ".velmor"))
            fs::rename(e.path(), folder / e.path().filename());
        fs::remove(folder / ".velmor");
        if (velmor_file) put_file(folder / ".velmor", "not a folder");
        LoadErrors errors;
        auto const got = scan(dir.path(), overlays, errors);
        // An error here would mean that opencollection.yml or the ".velmor" file, now lying among
        // the requests, was taken for a request. Each one is reported with its path.
        for (auto const& e : errors) ADD_FAILURE() << e.path << ": " << e.message;
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(outline(got[0].items), "Request 0,Request 1");
    }
}

// The worker counts follow from the total over all collections. 50+50+50 is 150 files; with 8
// processors the bound is 16, 150/16 rounds up to 10 files a chunk, and that leaves 15 chunks, one
// fewer than the bound. 30+33 is 63 files, one short of what a pool needs.
TEST(ReadScan, ParsesOnTheCallingThreadOrABoundedPool) {
    struct Case {
        char const* name;
        std::vector<std::size_t> counts;
        unsigned processors;
        int parse_workers;
    } const cases[] = {
        {"63 files with many processors", {30, 33}, 64, 0},
        {"64 files with one processor", {64}, 1, 2},
        {"processor count unknown", {40, 40}, 0, 0},
        {"8 processors", {50, 50, 60}, 8, 16},  // chunks of 10
        {"fewer chunks than workers", {50, 50, 50}, 8, 15},
        {"16 processors", {64, 64}, 16, 32},  // chunks of 4
        {"64 processors", {70, 70}, 64, 28},  // chunks of 5
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto const overlays = write_collections(dir.path(), c.counts);
        CountingStarter counting;
        ScanOptions options;
        options.processors = c.processors;
        options.start_thread = counting.starter();
        std::mutex m;
        std::set<std::string> reader_names;
        // Runs on several parse threads at once, hence the mutex around the set. The lock is
        // released before the entry is parsed, so the workers still overlap.
        options.read_entry = [&](OverlayMap const& s, OverlayMap const& d, TreeFileEntry const& e) {
            // Linux limits a thread name to 16 bytes with its terminator, so 32 bytes hold it
            // whole.
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            {
                std::lock_guard lock(m);
                reader_names.insert(name);
            }
            return read_tree_entry(s, d, e);
        };
        LoadErrors errors;
        auto const got = scan(dir.path(), overlays, errors, options);
        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(counting.started(kParseThreadName), c.parse_workers);
        if (c.parse_workers > 0) {
            // The set holding just this one name shows that the calling thread read no entry
            // itself once the pool was running.
            EXPECT_EQ(reader_names, (std::set<std::string>{kParseThreadName}));
        } else {
            // Without a pool the reading thread bears whatever name the test process has, so the
            // check is merely that no parse worker took part.
            EXPECT_EQ(reader_names.count(kParseThreadName), 0u);
        }
        // Walking has its own limit, the smaller of the collection count and the bound. Two
        // collections with an unknown processor count get one walker, although nothing is parsed
        // on a pool.
        EXPECT_EQ(counting.started(kWalkThreadName),
                  static_cast<int>(std::min(c.counts.size(), scan_worker_bound(c.processors))));
        ASSERT_EQ(got.size(), c.counts.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].items.size(), c.counts[i]);
            // Request r has to sit at index r with its own token, whichever chunk it was parsed in
            // and whichever worker finished first.
            for (std::size_t r = 0; r < c.counts[i]; ++r) {
                auto const* req = got[i].items[r].request();
                ASSERT_NE(req, nullptr);
                EXPECT_EQ(req->request.auth.token, "t" + std::to_string(r));
            }
        }
    }
}

TEST(ReadScan, WalkersAreBoundedAndKeepCandidateOrder) {
    TempDir dir;
    // Seven files in total are too few for a parse pool, so the walkers are the part under test.
    // With two of them for seven folders, at least one has to take several, and the results must
    // still line up with their collections.
    std::vector<std::size_t> counts(7, 1);
    auto const overlays = write_collections(dir.path(), counts);
    CountingStarter counting;
    ScanOptions options;
    options.processors = 1;  // two walkers for seven collections
    options.start_thread = counting.starter();
    LoadErrors errors;
    auto const got = scan(dir.path(), overlays, errors, options);
    EXPECT_EQ(counting.started(kWalkThreadName), 2);
    EXPECT_EQ(collection_ids(got), (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5", "c6"}));
    for (auto const& c : got) EXPECT_EQ(outline(c.items), "Request 0");
}

TEST(ReadScan, ThreadsThatCannotStartLeaveTheWorkToTheCallingThread) {
    TempDir dir;
    auto const overlays = write_collections(dir.path(), {40, 40});
    // The reference result comes from the same files with parsing on the calling thread.
    // Everything the refused run returns is compared with it.
    LoadErrors expected_errors;
    ScanOptions sequential;
    sequential.processors = 0;
    auto const expected = scan(dir.path(), overlays, expected_errors, sequential);

    CountingStarter refusing;
    // Set before starter() is called below, since that call copies the flag.
    refusing.fail_all = true;
    std::mutex m;
    std::set<std::thread::id> readers;
    ScanOptions options;
    // 80 files on 4 processors are enough for a pool: the bound is 8, which makes 8 chunks of 10.
    // The scan therefore does try to start parse workers and is refused.
    options.processors = 4;
    options.start_thread = refusing.starter();
    options.read_entry = [&](OverlayMap const& s, OverlayMap const& d, TreeFileEntry const& e) {
        {
            std::lock_guard lock(m);
            readers.insert(std::this_thread::get_id());
        }
        return read_tree_entry(s, d, e);
    };
    LoadErrors errors;
    auto const got = scan(dir.path(), overlays, errors, options);
    EXPECT_GT(refusing.counts->refused[kParseThreadName], 0);
    EXPECT_GT(refusing.counts->refused[kWalkThreadName], 0);
    // One thread id, the test's own, means that every entry was read by the caller after the
    // refusals.
    EXPECT_EQ(readers, (std::set<std::thread::id>{std::this_thread::get_id()}));
    // A refused thread is not a load error: the error lists match, and the collections are equal
    // in full.
    EXPECT_EQ(errors, expected_errors);
    EXPECT_EQ(got, expected);
}

// An exception in the reader costs the whole chunk, including files parsed before it. With 64
// requests on one processor the chunks are entries 0 to 31 and 32 to 63; entry 5 throws, so 32
// files fail and 32 are kept. With 10 requests on the calling thread the list is a single chunk
// and nothing is kept.
TEST(ReadScan, ALostParseChunkFailsEachOfItsFilesInPlace) {
    struct Case {
        char const* name;
        std::size_t requests;
        unsigned processors;
        std::size_t kept;  // the other chunk's files
    } const cases[] = {
        {"one processor: the first of two chunks of 32", 64, 1, 32},
        {"calling thread: the whole list", 10, 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto const overlays = write_collections(dir.path(), {c.requests});
        // The entries in list order, to poison the sixth.
        std::mutex m;
        std::vector<fs::path> order;
        ScanOptions recording;
        // Zero processors keep the reads on the calling thread, one after another, so the recorded
        // order is the order of the entry list.
        recording.processors = 0;
        recording.read_entry = [&](OverlayMap const& s, OverlayMap const& d, TreeFileEntry const& e) {
            std::lock_guard lock(m);
            order.push_back(e.path);
            return read_tree_entry(s, d, e);
        };
        LoadErrors ignored;
        scan(dir.path(), overlays, ignored, recording);
        ASSERT_EQ(order.size(), c.requests);

        ScanOptions options;
        options.processors = c.processors;
        options.read_entry = [&](OverlayMap const& s, OverlayMap const& d, TreeFileEntry const& e) {
            // order[5] exists in both cases, as the smaller one has 10 entries. The exception must
            // end up as load errors and not leave scan().
            if (e.path == order[5]) throw std::runtime_error("broken reader");
            return read_tree_entry(s, d, e);
        };
        LoadErrors errors;
        auto const got = scan(dir.path(), overlays, errors, options);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].items.size(), c.kept);
        ASSERT_EQ(errors.size(), c.requests - c.kept);
        // The lost chunk starts at entry 0, so error i belongs to order[i]. The message repeats
        // the path in front of the shared failure text.
        for (std::size_t i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].path, order[i]);
            EXPECT_EQ(errors[i].message, order[i].string() + ": " + std::string(kScanWorkerFailed));
        }
    }
}

TEST(ReadScan, ALostWalkLeavesOnlyItsCollectionEmpty) {
    TempDir dir;
    auto const overlays = write_collections(dir.path(), {2, 2, 2});
    ScanOptions options;
    options.processors = 2;
    options.walk = [&](fs::path const& folder, std::vector<TreeFileEntry>& entries, LoadErrors& errs) {
        // The real walk runs first and fills `entries` before the exception. Those entries must be
        // dropped with the walk, or c1's requests would still be parsed.
        auto nodes = walk_tree_folder(folder, entries, errs);
        if (folder == dir.path() / "c1/.velmor") throw std::runtime_error("walker broke");
        return nodes;
    };
    LoadErrors errors;
    auto const got = scan(dir.path(), overlays, errors, options);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(outline(got[0].items), "Request 0,Request 1");
    // The collection survives its lost walk because its own file was read earlier, when the
    // candidates were found. Only its items are missing.
    EXPECT_EQ(got[1].id, "c1");
    EXPECT_TRUE(got[1].items.empty());
    EXPECT_EQ(outline(got[2].items), "Request 0,Request 1");
}

TEST(ReadScan, FailuresInOneCollectionDoNotShiftTheNext) {
    TempDir dir;
    auto const root = dir.path();
    // c0 starts with no requests and receives the broken files; c1 and c2 have different sizes, so
    // a result landing one place off would change an outline or an id.
    auto overlays = write_collections(root, {0, 3, 2});
    // c0: broken files of its own and a broken environment; c1 and c2 stay
    // whole.
    put_file(root / "c0/.velmor/a-broken.yml", "name: [unclosed\n");
    // Valid YAML, but without the velmor block that a saved request carries. It is reported like a
    // file that does not parse.
    put_file(root / "c0/.velmor/b-foreign.yml", "info:\n  name: No block\n");
    put_file(root / "c0/.velmor/sub/folder.yml",
             "info: {name: Sub}\nextensions: {velmor: {id: s, order: 1}}\n");
    // The only file inside a sound folder. The folder itself is kept and appears as "Sub{}".
    put_file(root / "c0/.velmor/sub/inner.yml", "::: not yaml [\n");
    put_file(root / "c0/environments/dev.yml", "name: [unclosed\n");
    // An unlistable place in c1's tree, seen by the walker.
    ScanOptions options;
    options.walk = [&](fs::path const& folder, std::vector<TreeFileEntry>& entries, LoadErrors& errs) {
        auto nodes = walk_tree_folder(folder, entries, errs);
        // Adds an error after a complete walk, so c1 keeps its three requests and also reports a
        // place that could not be listed.
        if (folder == root / "c1/.velmor") errs.push_back({folder / "locked", "listing failed"});
        return nodes;
    };
    // Its collection file does not parse, so c9 adds an error but is not among the three results.
    put_file(root / "c9/opencollection.yml", "info: [unclosed\n");
    // The few files are parsed on the calling thread in both rounds. What changes is the number of
    // walkers, one for 0 processors and three for 3, and the outcome has to be identical.
    for (unsigned processors : {0u, 3u}) {
        SCOPED_TRACE(processors);
        options.processors = processors;
        LoadErrors errors;
        auto const got = scan(root, overlays, errors, options);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(outline(got[0].items), "Sub{}");
        EXPECT_EQ(outline(got[1].items), "Request 0,Request 1,Request 2");
        EXPECT_EQ(outline(got[2].items), "Request 0,Request 1");
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_EQ(got[1].items[r].request()->id, "c1-r" + std::to_string(r));
        std::vector<fs::path> paths;
        for (auto const& e : errors) paths.push_back(e.path);
        // Errors are grouped by phase before collection: candidates, then walks, then parsing.
        // That is why c9 comes first and c1's walk error precedes those of c0.
        EXPECT_EQ(paths, (std::vector<fs::path>{
                             root / "c9/opencollection.yml",    // phase 1
                             root / "c1/.velmor/locked",        // walks
                             root / "c0/environments/dev.yml",  // c0: environments, then items
                             root / "c0/.velmor/a-broken.yml",
                             root / "c0/.velmor/b-foreign.yml",
                             root / "c0/.velmor/sub/inner.yml",
                         }));
    }
}

TEST(ReadScan, WritesBothTraceMarks) {
    TempDir dir;
    // Lies beside the collections folder, not inside it, so the scan does not meet the trace file.
    auto const trace = dir.path() / "trace.log";
    auto const overlays = write_collections(dir.path() / "collections", {1});
    ::setenv("VELMOR_STARTUP_TRACE", trace.c_str(), 1);
    LoadErrors errors;
    scan(dir.path() / "collections", overlays, errors);
    ::unsetenv("VELMOR_STARTUP_TRACE");
    // The variable is already unset at this point, which keeps later tests in the same process
    // from adding to this trace.
    auto const text = testing::file_text(trace);
    auto const scanned = text.find(std::string(kCollectionsScannedMark));
    auto const parsed = text.find(std::string(kCollectionsParsedMark));
    ASSERT_NE(scanned, std::string::npos) << text;
    ASSERT_NE(parsed, std::string::npos) << text;
    // The scanned mark has to come first in the file, since parsing follows the finding of the
    // collections.
    EXPECT_LT(scanned, parsed);
}

}  // namespace
}  // namespace app::storage::tree_read
