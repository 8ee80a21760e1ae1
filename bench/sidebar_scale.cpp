// How the sidebar's row building grows with the collection: 10,000 and
// 100,000 requests in expanded folders of 50, the rows the view builds for a
// new list (`build_unfiltered_rows`), the rows built from scratch
// (`build_collection_rows`), and a search typed one key at a time over them
// (`filter_rows`, each key narrowing the last). Prints the cost per row and
// per request searched at each size, and the ratio between the sizes.
// Target: linear, each per-row cost at 100,000 within 1.3x of its cost at
// 10,000.
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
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
    double unfiltered_ns = 0, scratch_ns = 0, search_ns = 0;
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
    f.unfiltered_ns = best_ms([&] { (void)app::library::build_unfiltered_rows(in); }) * 1e6 / rows;
    f.scratch_ns = best_ms([&] { (void)app::library::build_collection_rows(in); }) * 1e6 / rows;
    auto const unfiltered = app::library::build_unfiltered_rows(in);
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

}  // namespace

int main() {
    auto const small = measure(10000);
    auto const large = measure(100000);
    for (auto const& [n, f] : {std::pair{10000, small}, std::pair{100000, large}})
        fmt::print(
            "sidebar_scale: {} requests, {} rows: unfiltered rows {:.0f} ns/row, rows from scratch {:.0f} "
            "ns/row, search {:.1f} ns/request a key\n",
            n, f.rows, f.unfiltered_ns, f.scratch_ns, f.search_ns);
    double const r1 = large.unfiltered_ns / small.unfiltered_ns, r2 = large.scratch_ns / small.scratch_ns,
                 r3 = large.search_ns / small.search_ns;
    fmt::print("sidebar_scale: 100,000 against 10,000 per row: unfiltered {:.2f}x, from scratch {:.2f}x, search {:.2f}x\n",
               r1, r2, r3);
    fmt::print("sidebar_scale: target: each within 1.3x (linear): {}\n",
               r1 < 1.3 && r2 < 1.3 && r3 < 1.3 ? "met" : "NOT met");
    return 0;
}
