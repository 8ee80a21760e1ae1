// Reads arbitrary bytes as typed records on every path. None may crash or
// hang, and a JSON record read from text must read the same from its parsed
// value.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/json/parse.h"
#include "platform/records/record.h"
#include "platform/yaml/parse.h"

namespace fuzzing {

// The enumerator has a trailing underscore because auto is a C++ keyword; the text form is plain
// "auto".
enum class Mode { on, off, auto_ };

struct Inner {
    std::optional<std::string> name;
    std::optional<std::int64_t> seq;
    bool disabled = false;
    // Outer's defaulted equality needs this one, as it compares items and inner through it.
    friend bool operator==(Inner const&, Inner const&) = default;
};

struct Outer {
    std::string text;
    // Unsigned and 32 bits wide, so -1 and 4294967296 are numbers in the input that this member
    // cannot hold.
    std::uint32_t count = 0;
    double ratio = 0;
    std::vector<Inner> items;
    std::map<std::string, std::string> map;
    std::optional<Inner> inner;
    Mode mode = Mode::on;
    // Compares member by member, so a member added here joins the text-against-value check without
    // further edits.
    friend bool operator==(Outer const&, Outer const&) = default;
};

// A type of its own rather than an alias of the variant, so that the Choice trait below can be
// specialised for it. Default-constructed, it holds an empty string, the first alternative.
struct Choice : std::variant<std::string, Inner> {
    using variant::variant;
};

// Has no equality: its results are discarded, and only the YAML reads use it.
struct Holder {
    Outer outer;
    std::optional<Choice> choice;
    std::optional<platform::yaml::Value> kept;
};

}  // namespace fuzzing

namespace platform::records {

// Names pair with enumerators by position, so both lists must keep the same order: "off" is
// second, as Mode::off is.
template <>
struct Enum<fuzzing::Mode> {
    static constexpr std::string_view names[] = {"on", "off", "auto"};
};
template <>
struct Record<fuzzing::Inner> {
    static constexpr std::string_view name = "Inner";
    static constexpr FieldInfo fields[] = {
        field<&fuzzing::Inner::name>("name").also("title"),
        field<&fuzzing::Inner::seq>("seq"),
        field<&fuzzing::Inner::disabled>("disabled"),
    };
};
template <>
struct Record<fuzzing::Outer> {
    static constexpr std::string_view name = "Outer";
    static constexpr FieldInfo fields[] = {
        field<&fuzzing::Outer::text>("text").required(),
        field<&fuzzing::Outer::count>("count"),
        field<&fuzzing::Outer::ratio>("ratio"),
        field<&fuzzing::Outer::items>("items"),
        field<&fuzzing::Outer::map>("map"),
        field<&fuzzing::Outer::inner>("inner"),
        field<&fuzzing::Outer::mode>("mode"),
    };
};
template <>
struct Choice<fuzzing::Choice> {
    static constexpr std::string_view name = "Choice";
};
template <>
struct Record<fuzzing::Holder> {
    static constexpr std::string_view name = "Holder";
    static constexpr FieldInfo fields[] = {
        field<&fuzzing::Holder::outer>("outer"),
        field<&fuzzing::Holder::choice>("choice"),
        field<&fuzzing::Holder::kept>("kept"),
    };
};

}  // namespace platform::records

namespace records = platform::records;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);

    // Kept for the comparison below; the lenient result is dropped, as its options differ.
    auto from_text = records::read_json_bytes<fuzzing::Outer>(text);
    (void)records::read_json<fuzzing::Outer>(text, platform::json::lenient_options);
    if (auto value = platform::json::parse_bytes(text)) {
        auto from_value = records::from_json_value<fuzzing::Outer>(*value);
        // The check runs one way: text that reads must also read from the parsed value and be
        // equal, while a value that reads where the text failed is accepted.
        if (from_text && (!from_value || !(*from_value == *from_text))) std::abort();
    }

    (void)records::read_yaml<fuzzing::Holder>(text);
    if (auto value = platform::yaml::parse(text)) {
        (void)records::from_yaml_value<fuzzing::Holder>(*value);
        (void)records::from_yaml_content<fuzzing::Outer>(*value);
    }
    return 0;
}
