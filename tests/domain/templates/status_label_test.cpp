/*
 * Joins a status code and its text into one label, with white space trimmed from the text.
 */
#include "domain/templates/status_label.h"

#include <gtest/gtest.h>

namespace domain::templates {
namespace {

TEST(ExampleStatusLabel, Table) {
    struct Case {
        std::uint16_t status;
        char const* text;
        char const* expected;
    } const cases[] = {
        {200, " OK ", "200 OK"},
        {404, "", "404"},
        {404, " \t\xC2\xA0", "404"},
        {0, "Moved", "Moved"},
        {0, "", ""},
        {0, "  spaced  ", "spaced"},
        {7, "Odd", "7 Odd"},
        {65535, "x", "65535 x"},
    };
    // Code 0 means no number is shown, and blank text leaves no trailing space: 404 with only
    // white space gives "404".
    for (auto const& k : cases)
        EXPECT_EQ(example_status_label(k.status, k.text), k.expected) << k.status << k.text;
}

}  // namespace
}  // namespace domain::templates
