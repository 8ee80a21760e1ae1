// How the sidebar's row building grows with the collection: 10,000 and
// 100,000 requests in expanded folders of 50, the rows the view builds for a
// list the first time and again after a change (`build_unfiltered_rows`,
// from the rows before), a search typed one key at a time over them
// (`filter_rows`, each key narrowing the last), and the rows built from
// scratch as the quick search does (`build_collection_rows`). Prints the
// cost per row and per request searched at each size, and the ratio between
// the sizes. Target: linear, the view's rebuild and search per row at
// 100,000 within 1.3x of their cost at 10,000. The instructions per row are
// the same at both sizes (callgrind: within 4%); what grows is the wait on
// memory, as each row reads its item once and an item is over a kilobyte
// (the bench prints how much the tree's items take).
//
// Then where the rest goes: a frame that changes nothing
// (`memo_collection_rows` and `splice_rows`, per row); the 10,000 list's
// rebuild and search again with the caches emptied before each run (and
// each key), the same work waiting on memory as a larger list's does, and
// how much of the growth to 100,000 that covers; what of the rebuild's
// growth is its reading of the tree's items (each item's kind, id and
// search text's place, the id hashed into the key, timed alone in turns
// with the rebuild at both sizes), the rest being our rows'; and the bytes
// of ours each row writes and reads beside the item.
//
//     sidebar_scale [requests]
//
// With a size, only that size's figures (for a profiler).
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/collection_menu/stable_hash.h"
#include "app/library/collection_rows_memo.h"
#include "app/library/sidebar_rows.h"
#include "domain/collection/tree.h"
#include "platform/ui/list.h"

using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

namespace {

using Ms = std::chrono::duration<double, std::milli>;

struct Profile {
    // Shared as the application holds it: the memo knows a list by identity.
    std::shared_ptr<std::vector<RequestCollection>> collections =
        std::make_shared<std::vector<RequestCollection>>();
    std::set<std::string> expanded;
    domain::collection::EntryList favorites;
};

// Ten collections of folders of 50 requests, every folder expanded.
std::unique_ptr<Profile> profile(int requests) {
    auto p = std::make_unique<Profile>();
    int made = 0;
    for (int c = 0; c < 10; ++c) {
        RequestCollection col;
        col.id = fmt::format("c-{}", c);
        col.name = fmt::format("Collection {}", c);
        p->expanded.insert(col.id);
        for (int f = 0; made < requests * (c + 1) / 10; ++f) {
            CollectionFolder folder;
            folder.id = fmt::format("f-{}-{}", c, f);
            folder.name = fmt::format("Folder {}", f);
            p->expanded.insert(folder.id);
            for (int r = 0; r < 50 && made < requests * (c + 1) / 10; ++r, ++made) {
                domain::request::RequestState state;
                state.method = made % 3 ? "GET" : "POST";
                state.url = fmt::format("https://api.example.com/v1/items/{}/details", made);
                folder.children.emplace_back(
                    SavedRequest::make(fmt::format("r-{}", made), fmt::format("Request {}", made), state, 0));
            }
            col.items.emplace_back(std::move(folder));
        }
        p->collections->push_back(std::move(col));
    }
    return p;
}

// Writes and reads a buffer three times the size of the last-level cache,
// so that the next run finds none of its data in the caches.
void empty_caches() {
    static std::vector<std::uint64_t> junk((96u << 20) / sizeof(std::uint64_t));
    std::uint64_t sum = 0;
    for (auto& w : junk) sum += ++w;
    asm volatile("" : : "r"(sum) : "memory");
}

// What the rebuild does with the tree's items alone, in its order: each
// item's kind, its id hashed into the row's key and where its search text
// is. Its growth per row is the share of the rebuild's that the items take.
std::uint64_t read_items(std::vector<domain::collection::CollectionItem> const& items) {
    std::uint64_t sum = 0;
    for (auto const i : domain::collection::listing_order(items)) {
        if (auto const* f = items[i].folder())
            sum += app::collection_menu::stable_hash("folder", f->id) + read_items(f->children);
        else if (auto const* r = items[i].request())
            sum += app::collection_menu::stable_hash("request", r->id) + r->search_text.size();
    }
    return sum;
}

// The best of five runs of `fn`, in ms; `before` runs untimed before each.
template <class Fn, class Before>
double best_ms(Fn&& fn, Before&& before) {
    double best = 1e18;
    for (int i = 0; i < 5; ++i) {
        before();
        auto const t0 = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, Ms(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

template <class Fn>
double best_ms(Fn&& fn) {
    return best_ms(fn, [] {});
}

struct Figures {
    std::size_t rows = 0;
    double first_ns = 0, rebuilt_ns = 0, scratch_ns = 0, search_ns = 0;
    // A frame that changes nothing, per row.
    double frame_ns = 0;
    // The rebuild and search with the caches emptied before each run (and
    // before each key).
    double cold_rebuilt_ns = 0, cold_search_ns = 0;
    // The rebuild's reading of the tree's items alone (`read_items`), and
    // the rebuild timed in turns with it.
    double items_ns = 0, beside_items_rebuilt_ns = 0;
    // Per row: path bytes and search text bytes.
    double path_bytes = 0, text_bytes = 0;
};

// A search typed one key at a time, each key narrowing the last; per
// request and key, in ns.
double search_ns(app::library::UnfilteredRows const& unfiltered, app::library::RowInputs in, int requests,
                 bool cold) {
    std::string const typed = "request 12";
    double best = 1e18;
    for (int round = 0; round < 5; ++round) {
        double total = 0;
        app::library::FilteredRows last;
        for (std::size_t i = 1; i <= typed.size(); ++i) {
            auto const q = typed.substr(0, i);
            in.query = q;
            if (cold) empty_caches();
            auto const t0 = std::chrono::steady_clock::now();
            last = app::library::filter_rows(unfiltered, in, i > 1 ? &last : nullptr);
            total += Ms(std::chrono::steady_clock::now() - t0).count();
        }
        best = std::min(best, total);
    }
    return best * 1e6 / (static_cast<double>(requests) * static_cast<double>(typed.size()));
}

Figures measure(int requests) {
    auto const p = profile(requests);
    app::library::RowInputs in;
    in.favorites = &p->favorites;
    in.collections = p->collections.get();
    in.expanded = &p->expanded;
    Figures f;
    f.rows = app::library::build_collection_rows(in).rows.size();
    double const rows = static_cast<double>(f.rows);
    f.first_ns = best_ms([&] { (void)app::library::build_unfiltered_rows(in); }) * 1e6 / rows;
    auto const unfiltered = app::library::build_unfiltered_rows(in);
    auto rebuild = [&] { (void)app::library::build_unfiltered_rows(in, &unfiltered); };
    f.rebuilt_ns = best_ms(rebuild) * 1e6 / rows;
    f.scratch_ns = best_ms([&] { (void)app::library::build_collection_rows(in); }) * 1e6 / rows;
    f.search_ns = search_ns(unfiltered, in, requests, false);
    f.cold_rebuilt_ns = best_ms(rebuild, empty_caches) * 1e6 / rows;
    // The rebuild and its reading of the items alone, taken in turns so that
    // both meet the same load on the machine.
    auto items = [&] {
        std::uint64_t sum = 0;
        for (auto const& c : *p->collections) sum += read_items(c.items);
        asm volatile("" : : "r"(sum) : "memory");
    };
    f.beside_items_rebuilt_ns = f.items_ns = 1e18;
    for (int i = 0; i < 3; ++i) {
        f.beside_items_rebuilt_ns = std::min(f.beside_items_rebuilt_ns, best_ms(rebuild) * 1e6 / rows);
        f.items_ns = std::min(f.items_ns, best_ms(items) * 1e6 / rows);
    }
    f.cold_search_ns = search_ns(unfiltered, in, requests, true);

    app::library::CollectionRowsMemo memo;
    platform::ui::ListState state;
    std::vector<std::uint64_t> keys;
    std::uint64_t const version = 1;
    auto frame = [&] {
        auto const shown = app::library::memo_collection_rows(memo, in, p->collections, version);
        app::library::splice_rows(state, keys, shown->keys);
    };
    frame();
    constexpr int kFrames = 20;
    f.frame_ns = best_ms([&] {
                     for (int i = 0; i < kFrames; ++i) frame();
                 }) *
                 1e6 / (rows * kFrames);

    f.path_bytes =
        static_cast<double>(unfiltered.rows.paths.size() * sizeof(unfiltered.rows.paths[0])) / rows;
    std::size_t text = 0;
    for (auto const t : unfiltered.texts) text += t.size();
    f.text_bytes = static_cast<double>(text) / rows;
    return f;
}

void print(int requests, Figures const& f) {
    fmt::print(
        "sidebar_scale: {} requests, {} rows: first build {:.0f} ns/row, rebuilt {:.0f} ns/row, search "
        "{:.1f} "
        "ns/request a key, from scratch {:.0f} ns/row\n",
        requests, f.rows, f.first_ns, f.rebuilt_ns, f.search_ns, f.scratch_ns);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        int const n = std::atoi(argv[1]);
        print(n, measure(n));
        return 0;
    }
    auto const small = measure(10000);
    auto const large = measure(100000);
    print(10000, small);
    print(100000, large);
    auto ratio = [&](double Figures::*field) { return large.*field / small.*field; };
    double const rebuilt = ratio(&Figures::rebuilt_ns), search = ratio(&Figures::search_ns);
    fmt::print(
        "sidebar_scale: 100,000 against 10,000 per row: first build {:.2f}x, rebuilt {:.2f}x, search "
        "{:.2f}x, "
        "from scratch {:.2f}x\n",
        ratio(&Figures::first_ns), rebuilt, search, ratio(&Figures::scratch_ns));
    fmt::print(
        "sidebar_scale: the items take {} bytes each, {:.0f} MB at 100,000 requests, read once per row\n",
        sizeof(domain::collection::CollectionItem),
        static_cast<double>(sizeof(domain::collection::CollectionItem)) * 100000 / 1e6);
    fmt::print("sidebar_scale: target: the view's rebuild and search within 1.3x (linear): {}\n",
               rebuilt < 1.3 && search < 1.3 ? "met" : "NOT met");

    // Where the rest goes.
    fmt::print(
        "sidebar_scale: a frame that changes nothing: {:.2f} ns/row at 10,000, {:.2f} at 100,000 ({:.2f}x)\n",
        small.frame_ns, large.frame_ns, ratio(&Figures::frame_ns));
    // How much of the growth from 10,000 to 100,000 a change at one size
    // accounts for, in %.
    auto share = [&](double Figures::*field, double from, double to) {
        double const growth = large.*field - small.*field;
        return growth > 0 ? std::min(100.0, 100 * (to - from) / growth) : 0.0;
    };
    fmt::print(
        "sidebar_scale: the same work at 10,000 with the caches emptied first: rebuilt {:.0f} ns/row, search "
        "{:.1f} ns/request a key (warm {:.0f} and {:.1f}; 100,000: {:.0f} and {:.1f}); it covers {:.0f}% of "
        "the rebuild's growth and {:.0f}% of the search's (100: the growth is all the wait on memory)\n",
        small.cold_rebuilt_ns, small.cold_search_ns, small.rebuilt_ns, small.search_ns, large.rebuilt_ns,
        large.search_ns, share(&Figures::rebuilt_ns, small.rebuilt_ns, small.cold_rebuilt_ns),
        share(&Figures::search_ns, small.search_ns, small.cold_search_ns));
    double const rebuild_growth = large.beside_items_rebuilt_ns - small.beside_items_rebuilt_ns;
    double const items_growth = large.items_ns - small.items_ns;
    fmt::print(
        "sidebar_scale: the rebuild timed in turns with its reading of the tree's items alone (kind, id "
        "hashed "
        "into the key, search text's place): {:.0f} and {:.0f} ns/row at 10,000, {:.0f} and {:.0f} at "
        "100,000; of the rebuild's growth of {:.0f} ns/row the items take {:.0f} ns ({:.0f}%), our rows the "
        "rest ({:.0f} ns)\n",
        small.beside_items_rebuilt_ns, small.items_ns, large.beside_items_rebuilt_ns, large.items_ns,
        rebuild_growth, items_growth, rebuild_growth > 0 ? 100 * items_growth / rebuild_growth : 0.0,
        rebuild_growth - items_growth);
    using app::library::UnfilteredRows;
    std::size_t const test_bytes = sizeof(UnfilteredRows::Test) + sizeof(std::string_view);
    std::size_t const row_bytes = sizeof(app::library::SidebarRow) + sizeof(std::uint64_t);
    fmt::print(
        "sidebar_scale: bytes per row at 100,000: the rebuild writes {:.0f} of ours (row and key {}, path "
        "{:.0f}, test and text view {}) and reads its item, three cache lines of {} bytes (kind, id, search "
        "text); a search reads {} of ours and {:.0f} of search text, and writes {:.0f} a row shown\n",
        static_cast<double>(row_bytes + test_bytes) + large.path_bytes, row_bytes, large.path_bytes,
        test_bytes, sizeof(domain::collection::CollectionItem), test_bytes, large.text_bytes,
        static_cast<double>(row_bytes) + large.path_bytes);
    return 0;
}
