// Table-driven cases for the collection file readers: one YAML input read on
// the text path and, parsed into a value first, on the value path, each with
// its expected record or exact error.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "platform/records/read.h"
#include "platform/yaml/parse.h"

// Expected records name only the fields a case sets; the rest keep their
// defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace domain::opencollection::testing {

template <class T>
struct Outcome {
    std::optional<T> record;
    std::string error;
};

template <class T>
Outcome<T> ok(T record) {
    return Outcome<T>{std::move(record), {}};
}

template <class T>
Outcome<T> err(std::string message) {
    return Outcome<T>{std::nullopt, std::move(message)};
}

// `value` left empty: the value path gives what the text path gives.
template <class T>
struct Case {
    char const* name;
    char const* yaml;
    Outcome<T> text;
    std::optional<Outcome<T>> value = std::nullopt;
};

template <class T>
void expect_outcome(platform::Result<T> const& got, Outcome<T> const& want, char const* path) {
    if (want.record) {
        ASSERT_TRUE(got.has_value()) << path << " path failed: " << got.error().message;
        EXPECT_TRUE(*got == *want.record) << path << " path gave another record";
    } else {
        ASSERT_FALSE(got.has_value()) << path << " path read, expected: " << want.error;
        EXPECT_EQ(got.error().message, want.error) << path << " path";
    }
}

// A parse failure on the value path counts as that path's error.
template <class T>
platform::Result<T> through_value(std::string_view text) {
    auto parsed = platform::yaml::parse(text);
    if (!parsed) return platform::unexpected(parsed.error());
    return platform::records::from_yaml_value<T>(*parsed);
}

template <class T>
void run_both(std::span<Case<T> const> cases) {
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "\n" + c.yaml);
        expect_outcome(platform::records::read_yaml<T>(c.yaml), c.text, "text");
        expect_outcome(through_value<T>(c.yaml), c.value ? *c.value : c.text, "value");
    }
}

// Records read from document text only.
template <class T>
void run_text(std::span<Case<T> const> cases) {
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "\n" + c.yaml);
        expect_outcome(platform::records::read_yaml<T>(c.yaml), c.text, "text");
    }
}

}  // namespace domain::opencollection::testing
