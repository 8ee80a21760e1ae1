// Throughput of the JSON parser and pretty writer on a ~50 MB document, into
// a Value tree and into the compact document, next to simdjson's parse of the
// same bytes when it is available; the document's figures again with the
// process held to one processor. Targets: the document's parse and pretty
// form at least 1.0x simdjson's parse with every processor, 0.5x on one.
// On one processor it also prints where the time goes: the parse into kept
// storage, the kernel's clearing and mapping of new pages, the pretty form,
// and the share of the strings with escapes.
#include <sched.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/page_mapper.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

#if defined(VELMOR_HAVE_SIMDJSON)
#include <simdjson.h>
#endif

namespace json = platform::json;

namespace {

// Records shaped like stored responses and settings: nested objects, header
// pairs, texts with escapes and non-ASCII, integers and floats.
std::string build_document(std::size_t target_bytes) {
    std::mt19937_64 rng(42);
    std::string out;
    out.reserve(target_bytes + 4096);
    out += "[\n";
    char const* words[] = {"alpha",   "beta",          "gamma",      "délta",
                           "epsilon", "path/to/thing", "quote\\\"d", "tab\\tbed"};
    std::size_t n = 0;
    while (out.size() < target_bytes) {
        if (n++) out += ",\n";
        out += "  {\"id\": ";
        out += std::to_string(rng() % 1000000);
        out += ", \"name\": \"";
        out += words[rng() % 8];
        out += " ";
        out += words[rng() % 8];
        out += "\", \"score\": ";
        out += std::to_string(static_cast<double>(rng() % 100000) / 7.0);
        out += ", \"delta\": -";
        out += std::to_string(rng() % 5000);
        out += ", \"ok\": ";
        out += (rng() & 1) ? "true" : "false";
        out += ", \"note\": null, \"headers\": [[\"Content-Type\", \"application/json\"], [\"X-Trace\", \"";
        for (int i = 0; i < 16; ++i) out += "0123456789abcdef"[rng() % 16];
        out += "\"]], \"body\": \"";
        std::size_t len = 20 + rng() % 200;
        for (std::size_t i = 0; i < len; ++i) {
            auto r = rng() % 64;
            if (r == 0)
                out += "\\n";
            else if (r == 1)
                out += "\\u00e9";
            else
                out += static_cast<char>('a' + r % 26);
        }
        out += "\", \"nested\": {\"a\": [1, 2.5, 3e-7, {\"b\": []}], \"c\": {}}}";
    }
    out += "\n]\n";
    return out;
}

template <class F>
double best_seconds(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

struct TreeFigures {
    double parse_s, warm_s, pretty_s;
};

// The Value tree's parse and writers; leaves the pretty text in `pretty`.
std::optional<TreeFigures> tree_figures(std::string const& doc, std::string& pretty) {
    double const mb = static_cast<double>(doc.size()) / 1e6;
    // Each run parses into a fresh slot; freeing the trees is not timed.
    std::vector<platform::Result<json::Value>> parsed;
    parsed.reserve(3);
    double parse_s = best_seconds(3, [&] { parsed.push_back(json::parse(doc)); });
    if (!parsed.back()) {
        std::printf("parse failed: %s\n", parsed.back().error().message.c_str());
        return std::nullopt;
    }
    json::Value value = std::move(*parsed.back());
    parsed.clear();
    std::printf("parse:        %8.1f MB/s (fresh heap pages each run)\n", mb / parse_s);

    // Steady state, as in the application: the previous tree is freed (not
    // timed) before the next parse, so the heap's pages are reused.
    double warm_s = 1e30;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        auto t = json::parse(doc);
        auto t1 = std::chrono::steady_clock::now();
        warm_s = std::min(warm_s, std::chrono::duration<double>(t1 - t0).count());
    }
    std::printf("parse (warm): %8.1f MB/s\n", mb / warm_s);

    double bytes_s = best_seconds(3, [&] { parsed.push_back(json::parse_bytes(doc)); });
    if (!parsed.back()) return std::nullopt;
    parsed.clear();
    std::printf("parse_bytes:  %8.1f MB/s\n", mb / bytes_s);

    double pretty_s = best_seconds(3, [&] {
        pretty.clear();
        json::write_pretty(value, pretty);
    });
    std::printf("write_pretty: %8.1f MB/s (of input size; output %.1f MB)\n", mb / pretty_s,
                static_cast<double>(pretty.size()) / 1e6);

    std::string compact;
    double compact_s = best_seconds(3, [&] {
        compact.clear();
        json::write_compact(value, compact);
    });
    std::printf("write_compact:%8.1f MB/s (of input size)\n", mb / compact_s);

    return TreeFigures{parse_s, warm_s, pretty_s};
}

// The kernel's share of a parse into new storage, alone: new pages of
// `bytes` cleared and mapped through the parse's own calls, a chunk at a
// time as it asks for them.
double new_pages_seconds(std::size_t bytes) {
    double best = 1e30;
    for (int i = 0; i < 3; ++i) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) return 0;
        auto* const first = static_cast<char*>(block);
        auto t0 = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < bytes; at += json::map_ahead_bytes)
            json::map_pages(first + at, first + std::min(bytes, at + json::map_ahead_bytes));
        auto t1 = std::chrono::steady_clock::now();
        munmap(block, bytes);
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

// The same document with each escape in its strings written as plain
// letters of the same length: same shape and size, no decoding and no
// escaping.
std::string without_escapes(std::string doc) {
    for (std::size_t k = 0; k < doc.size(); ++k)
        if (doc[k] == '\\') {
            std::size_t const n = doc[k + 1] == 'u' ? 6 : 2;
            doc.replace(k, n, n, 'x');
            k += n - 1;
        }
    return doc;
}

// Best of three parses into one kept document and of three pretty forms.
std::pair<double, double> kept_parse_and_pretty(std::string const& doc) {
    json::Document kept;
    double const parse_s = best_seconds(3, [&] {
        if (!json::Document::parse_into(kept, doc)) std::exit(1);
    });
    std::string out;
    double const pretty_s = best_seconds(3, [&] {
        out.clear();
        json::write_pretty(kept.root(), out);
    });
    return {parse_s, pretty_s};
}

int usable_processors() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

struct DocFigures {
    bool ok = false;
    double simdjson_mb_s = 0;
};

// The compact document's parse and pretty form, beside simdjson's parse;
// with `pretty`, the pretty text must be the tree's.
DocFigures document_figures(std::string const& doc, std::string const* pretty) {
    double const mb = static_cast<double>(doc.size()) / 1e6;
    // The compact document: one node array, strings in place where they have
    // no escapes.
    std::vector<platform::Result<json::Document>> docs;
    docs.reserve(3);
    double doc_s = best_seconds(3, [&] { docs.push_back(json::Document::parse(doc)); });
    if (!docs.back()) return {};
    json::Document document = std::move(*docs.back());
    docs.clear();
    std::printf("doc parse:    %8.1f MB/s (fresh heap pages each run)\n", mb / doc_s);
    // The previous document is freed (not timed) before the next parse.
    double doc_warm_s = 1e30;
    for (int i = 0; i < 3; ++i) {
        document = json::Document();
        auto t0 = std::chrono::steady_clock::now();
        document = std::move(*json::Document::parse(doc));
        auto t1 = std::chrono::steady_clock::now();
        doc_warm_s = std::min(doc_warm_s, std::chrono::duration<double>(t1 - t0).count());
    }
    std::printf("doc parse (warm): %4.1f MB/s (%.1f MB of nodes and strings)\n", mb / doc_warm_s,
                static_cast<double>(document.used_bytes()) / 1e6);
    // One document parsed into again and again, as simdjson's parser is
    // below: its storage is kept, so its pages are touched once.
    json::Document reused;
    double doc_reused_s = best_seconds(3, [&] {
        if (!json::Document::parse_into(reused, doc)) std::exit(1);
    });
    std::printf("doc parse (reused): %3.1f MB/s\n", mb / doc_reused_s);
    std::string doc_pretty;
    double doc_pretty_s = best_seconds(3, [&] {
        doc_pretty.clear();
        json::write_pretty(document.root(), doc_pretty);
    });
    if (pretty && doc_pretty != *pretty) {
        std::printf("document pretty differs from the tree's\n");
        return {};
    }
    std::printf("doc pretty:   %8.1f MB/s (of input size)\n", mb / doc_pretty_s);
    double doc_both = mb / (doc_s + doc_pretty_s);
    double doc_both_warm = mb / (doc_warm_s + doc_pretty_s);
    double doc_both_reused = mb / (doc_reused_s + doc_pretty_s);
    std::printf("doc parse+pretty: %4.1f MB/s (warm: %.1f MB/s, reused: %.1f MB/s)\n", doc_both,
                doc_both_warm, doc_both_reused);
    DocFigures out{true, 0};
    double simd_new_s = 0;
#if defined(VELMOR_HAVE_SIMDJSON)
    simdjson::padded_string padded(doc);
    simdjson::dom::parser parser;
    double simd_s = best_seconds(3, [&] {
        auto r = parser.parse(padded);
        if (r.error()) {
            std::printf("simdjson failed\n");
            std::exit(1);
        }
    });
    out.simdjson_mb_s = mb / simd_s;
    std::printf("simdjson:     %8.1f MB/s\n", mb / simd_s);
    // simdjson's parser above keeps its storage, as a reused document does;
    // a new parser each run pays for fresh pages as a fresh document does.
    std::vector<simdjson::dom::parser> fresh_parsers(3);
    std::size_t next_parser = 0;
    double simd_fresh_s = best_seconds(3, [&] {
        if (fresh_parsers[next_parser++].parse(padded).error()) std::exit(1);
    });
    simd_new_s = simd_fresh_s;
    std::printf("simdjson (new parser each run): %.1f MB/s; doc parse+pretty fresh / this: %.2f\n",
                mb / simd_fresh_s, doc_both / (mb / simd_fresh_s));
    std::printf("doc parse+pretty / simdjson: %.2f (warm: %.2f, reused: %.2f; target: at least %.1f)\n",
                doc_both / out.simdjson_mb_s, doc_both_warm / out.simdjson_mb_s,
                doc_both_reused / out.simdjson_mb_s, usable_processors() > 1 ? 1.0 : 0.5);
#else
    std::printf("simdjson: not available\n");
#endif
    if (usable_processors() == 1) {
        // Where the fresh parse and the pretty form spend their time.
        double const pages_s = new_pages_seconds(document.used_bytes());
        auto const plain = kept_parse_and_pretty(without_escapes(doc));
        auto const ms = [](double s) { return s * 1e3; };
        std::printf("where the time goes on one processor (ms, best of 3):\n");
        std::printf("  parse, fresh pages:   %6.1f = %.1f into kept storage (%.2f bytes/ns) + %.1f more\n",
                    ms(doc_s), ms(doc_reused_s), mb * 1e-3 / doc_reused_s, ms(doc_s - doc_reused_s));
        std::printf("  new pages alone:      %6.1f (the kernel clearing and mapping %.1f MB, %.2f ms/MB)\n",
                    ms(pages_s), static_cast<double>(document.used_bytes()) / 1e6,
                    ms(pages_s) * 1e6 / static_cast<double>(document.used_bytes()));
        std::printf("  pretty:               %6.1f (%.2f bytes/ns of input)\n", ms(doc_pretty_s),
                    mb * 1e-3 / doc_pretty_s);
        std::printf(
            "  escapes' share:       %6.1f of the parse, %.1f of the pretty (the same document with "
            "each escape as plain letters: %.1f, %.1f)\n",
            ms(doc_reused_s - plain.first), ms(doc_pretty_s - plain.second), ms(plain.first),
            ms(plain.second));
#if defined(VELMOR_HAVE_SIMDJSON)
        double const budget_s = 2 * mb / out.simdjson_mb_s;
        std::printf(
            "  at 0.5 of simdjson's %.1f: %.1f for parse+pretty; taken %.1f = %.1f ours + %.1f kernel's "
            "pages\n",
            ms(mb / out.simdjson_mb_s), ms(budget_s), ms(doc_s + doc_pretty_s),
            ms(doc_reused_s + doc_pretty_s), ms(doc_s - doc_reused_s));
        std::printf("  simdjson's parse:     %6.1f kept storage, %.1f with a new parser's (%.1f more)\n",
                    ms(mb / out.simdjson_mb_s), ms(simd_new_s), ms(simd_new_s - mb / out.simdjson_mb_s));
#endif
    }
    return out;
}

}  // namespace

// Runs every figure; "document" as the argument runs only the compact
// document's, for profiling it alone.
int main(int argc, char** argv) {
    bool const only_document = argc > 1 && std::string_view(argv[1]) == "document";
    std::string const doc = build_document(50u << 20);
    double const mb = static_cast<double>(doc.size()) / 1e6;
    std::printf("document: %.1f MB\n", mb);

    double both = 0, both_warm = 0;
    std::string pretty;
    if (!only_document) {
        auto tree = tree_figures(doc, pretty);
        if (!tree) return 1;
        both = mb / (tree->parse_s + tree->pretty_s);
        both_warm = mb / (tree->warm_s + tree->pretty_s);
        std::printf("parse+pretty: %8.1f MB/s (warm: %.1f MB/s)\n", both, both_warm);
    }

    DocFigures const threaded = document_figures(doc, only_document ? nullptr : &pretty);
    if (!threaded.ok) return 1;
#if defined(VELMOR_HAVE_SIMDJSON)
    if (!only_document)
        std::printf("parse+pretty / simdjson: %.2f (warm: %.2f)\n", both / threaded.simdjson_mb_s,
                    both_warm / threaded.simdjson_mb_s);
#endif
    // Again on one processor, as on a laptop whose other cores are busy.
    cpu_set_t all;
    if (sched_getaffinity(0, sizeof all, &all) == 0 && CPU_COUNT(&all) > 1) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof one, &one) == 0) {
            std::printf("on one processor:\n");
            if (!document_figures(doc, nullptr).ok) return 1;
            sched_setaffinity(0, sizeof all, &all);
        }
    }
    return 0;
}
