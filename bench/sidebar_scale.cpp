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
//     sidebar_scale [requests]
//
// With a size, only that size's figures (for a profiler).
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/library/collection_rows_memo.h"
#include "app/library/sidebar_rows.h"

using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

namespace {

using Ms = std::chrono::duration<double, std::milli>;

struct Profile {
    std::vector<RequestCollection> collections;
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
        p->collections.push_back(std::move(col));
    }
    return p;
}

// The best of five runs of `fn`, in ms.
template <class Fn>
double best_ms(Fn&& fn) {
    double best = 1e18;
    for (int i = 0; i < 5; ++i) {
        auto const t0 = std::chrono::steady_clock::now();
        fn();
        best = std::min(best, Ms(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

struct Figures {
    std::size_t rows = 0;
    double first_ns = 0, rebuilt_ns = 0, scratch_ns = 0, search_ns = 0;
};

Figures measure(int requests) {
    auto const p = profile(requests);
    app::library::RowInputs in;
    in.favorites = &p->favorites;
    in.collections = &p->collections;
    in.expanded = &p->expanded;
    Figures f;
    f.rows = app::library::build_collection_rows(in).rows.size();
    double const rows = static_cast<double>(f.rows);
    f.first_ns = best_ms([&] { (void)app::library::build_unfiltered_rows(in); }) * 1e6 / rows;
    auto const unfiltered = app::library::build_unfiltered_rows(in);
    f.rebuilt_ns = best_ms([&] { (void)app::library::build_unfiltered_rows(in, &unfiltered); }) * 1e6 / rows;
    f.scratch_ns = best_ms([&] { (void)app::library::build_collection_rows(in); }) * 1e6 / rows;
    std::string const typed = "request 12";
    f.search_ns = best_ms([&] {
                      app::library::FilteredRows last;
                      for (std::size_t i = 1; i <= typed.size(); ++i) {
                          auto const q = typed.substr(0, i);
                          in.query = q;
                          last = app::library::filter_rows(unfiltered, in, i > 1 ? &last : nullptr);
                      }
                      in.query = {};
                  }) *
                  1e6 / (static_cast<double>(requests) * static_cast<double>(typed.size()));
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
    return 0;
}
