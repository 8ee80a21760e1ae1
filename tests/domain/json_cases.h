// Shared by the record tests: tables of (JSON text, expected outcome) run
// through a record's text reader, and a small random generator for the
// round-trip tests of each record family.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/records/read.h"
#include "platform/records/write.h"

namespace domain::testing {

// `expected` is "ok " and the record's compact form as the writer gives it,
// or "error " and the reader's whole message.
struct JsonCase {
    char const* name;
    std::string_view input;
    std::string_view expected;
};

template <class T>
std::string outcome(platform::Result<T> const& r) {
    if (!r) return "error " + r.error().message;
    return "ok " + platform::records::write_json_compact(*r);
}

template <class T>
void run_text_cases(std::span<JsonCase const> cases,
                    platform::json::Options options = platform::json::strict_options) {
    for (auto const& c : cases) {
        EXPECT_EQ(outcome(platform::records::read_json<T>(c.input, options)), c.expected) << c.name;
    }
}

// The same cases over a parsed value, where errors carry no position; only
// for inputs that parse as JSON.
template <class T>
void run_value_cases(std::span<JsonCase const> cases) {
    for (auto const& c : cases) {
        auto v = platform::json::parse(c.input);
        ASSERT_TRUE(v) << c.name;
        EXPECT_EQ(outcome(platform::records::from_json_value<T>(*v)), c.expected) << c.name;
    }
}

// Write then read gives the record back, through both text forms and the
// value form; reading what was written and writing again is stable.
template <class T>
void expect_round_trip(T const& record) {
    namespace rec = platform::records;
    auto pretty = rec::write_json_pretty(record);
    auto compact = rec::write_json_compact(record);
    auto from_pretty = rec::read_json<T>(pretty);
    ASSERT_TRUE(from_pretty) << from_pretty.error().message << "\n" << pretty;
    EXPECT_TRUE(*from_pretty == record) << pretty;
    auto from_compact = rec::read_json<T>(compact);
    ASSERT_TRUE(from_compact) << from_compact.error().message;
    EXPECT_TRUE(*from_compact == record) << compact;
    EXPECT_EQ(rec::write_json_compact(*from_compact), compact);
    auto from_value = rec::from_json_value<T>(rec::to_json_value(record));
    ASSERT_TRUE(from_value) << from_value.error().message;
    EXPECT_TRUE(*from_value == record) << compact;
    // The record writers and the value writers lay text out alike.
    EXPECT_EQ(platform::json::write_pretty(rec::to_json_value(record)), pretty);
    EXPECT_EQ(platform::json::write_compact(rec::to_json_value(record)), compact);
    auto reparsed = platform::json::parse(compact);
    ASSERT_TRUE(reparsed);
    EXPECT_TRUE(rec::to_json_value(record) == *reparsed)
        << compact << "\n"
        << platform::json::write_compact(rec::to_json_value(record));
}

// Random values that lean on the edges: empty texts, escapes, non-ASCII,
// integer limits.
struct Gen {
    std::mt19937_64 rng;
    explicit Gen(std::uint64_t seed) : rng(seed) {}

    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng() % n; }
    bool flag() { return below(2) == 1; }
    std::string text() {
        static constexpr std::string_view pieces[] = {"",   "a",  "GET",   "/",   "é",  "\t", "\x1f",
                                                      "\"", "\\", "{{v}}", "x y", "\n", "€😀", "0"};
        std::string s;
        auto n = below(4);
        for (std::uint64_t i = 0; i < n; ++i) s += pieces[below(std::size(pieces))];
        return s;
    }
    template <class I>
    I integer() {
        switch (below(4)) {
            case 0: return std::numeric_limits<I>::max();
            case 1: return std::numeric_limits<I>::min();
            case 2: return I{0};
            default: return static_cast<I>(rng());
        }
    }
    template <class E>
    E choice(std::size_t count) {
        return static_cast<E>(below(count));
    }
    template <class X, class F>
    std::optional<X> maybe(F make) {
        if (flag()) return std::nullopt;
        return make();
    }
    template <class X, class F>
    std::vector<X> list(F make, std::uint64_t most = 3) {
        std::vector<X> v;
        auto n = below(most + 1);
        for (std::uint64_t i = 0; i < n; ++i) v.push_back(make());
        return v;
    }
};

}  // namespace domain::testing
