#include "domain/script/body_text.h"

#include <gtest/gtest.h>

namespace domain::script {
namespace {

// A UTF-16 body's order by its byte-order mark, else by its label; the
// label "utf-16" means little-endian, as the Encoding standard reads it.
TEST(ScriptBodyText, Utf16LabelsReadInTheirByteOrder) {
    std::string const little("h\0\xE9\0", 4), big("\0h\0\xE9", 4);
    struct Case {
        char const* content_type;
        std::string bytes;
        char const* text;
    } const cases[] = {
        {"text/plain; charset=utf-16", little, "h\xC3\xA9"},
        {"text/plain; charset=UTF-16LE", little, "h\xC3\xA9"},
        {"text/plain; charset=\"utf-16\"", little, "h\xC3\xA9"},
        {"text/plain; charset=utf-16be", big, "h\xC3\xA9"},
        {"text/plain;charset=utf-16 ; format=flowed", little, "h\xC3\xA9"},
        {"text/plain; charset=utf-16", std::string("\xFE\xFF", 2) + big, "h\xC3\xA9"},
    };
    for (auto const& c : cases) {
        response::ResponseRecord record;
        record.headers = {{"Content-Type", c.content_type}};
        record.view.body = c.bytes;
        record.view.raw = response::RawBytes::same_as_body();
        EXPECT_EQ(std::string(script_body_text(record).view()), c.text) << c.content_type;
    }
}

}  // namespace
}  // namespace domain::script
