/*
 * Keeps the variables a command defines and replaces their placeholders in option values.
 * Definitions are stored first, either as content or as a name left to the environment, and a name
 * is held in one of the two sets at a time. Expansion then scans a text once, looks up each name,
 * runs its functions over the content and copies the result out. Since it sees just what has been
 * stored so far, a definition has to be set before the text that uses it is expanded. Problems
 * become notes instead of stopping the work.
 */
#include "domain/curl/curl_variables.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/encoding/base64.h"
#include "platform/json/writer.h"
#include "platform/url/percent.h"

namespace domain::curl {

namespace {

// curl's limit: a name is shorter than this.
constexpr std::size_t kMaxNameLength = 128;

constexpr bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// curl's ISSPACE.
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A note once, however many times the command earns it.
void add_note(std::vector<std::string>& notes, std::string note) {
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(std::move(note));
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// JSON string escaping without the quotes, as curl writes it.
std::string json_escaped(std::string_view text) {
    std::string quoted;
    platform::json::append_escaped(quoted, text);
    // The writer puts quotes around the text; they are cut off because the value lands inside a
    // string the user wrote.
    return quoted.substr(1, quoted.size() - 2);
}

// The content after the ":"-separated functions, left to right; none when
// one of them is not curl's.
std::optional<std::string> applied(std::string content, std::string_view functions) {
    while (!functions.empty()) {
        // The list is empty or starts with a colon, as in ":trim:b64". A bare ":" yields an empty
        // name, which matches no function.
        functions.remove_prefix(1);  // the ':'
        auto const name = functions.substr(0, functions.find(':'));
        functions.remove_prefix(name.size());
        if (name == "trim")
            content = trimmed(content);
        else if (name == "json")
            content = json_escaped(content);
        else if (name == "url")
            content = platform::url::percent_encode_unreserved(content);
        else if (name == "b64")
            content = platform::encoding::base64_encode(content);
        else
            return std::nullopt;
    }
    return content;
}

}  // namespace

void set_variable(CurlVariables& variables, std::string_view argument, ReadFile const& read,
                  std::vector<std::string>& notes) {
    bool const imported = argument.starts_with('%');
    if (imported) argument.remove_prefix(1);
    auto const name_end = std::find_if_not(argument.begin(), argument.end(), is_name_char) - argument.begin();
    std::string name(argument.substr(0, static_cast<std::size_t>(name_end)));
    auto rest = argument.substr(name.size());
    // After the name comes nothing, "=" or "@"; another character, as in "my-var=1", makes the
    // argument invalid. Names of 127 characters still pass.
    if (name.empty() || name.size() >= kMaxNameLength ||
        (!rest.empty() && rest[0] != '=' && rest[0] != '@')) {
        // The name as far as it goes, never the content, which may be a secret.
        auto const shown = argument.substr(0, argument.find_first_of("=@"));
        notes.push_back(fmt::format(kBadVariableNote, shown));
        return;
    }
    if (imported) {
        // The shell curl would run in is not the program's own.
        if (rest.empty()) {
            // The later definition wins: a content set earlier is dropped, so the name expands to
            // its placeholder.
            variables.values.erase(name);
            variables.from_environment.insert(name);
            add_note(notes, fmt::format(kEnvironmentVariableNote, name));
            return;
        }
        add_note(notes, fmt::format(kEnvironmentDefaultNote, name));
    } else if (rest.empty()) {
        notes.push_back(fmt::format(kBadVariableNote, name));
        return;
    }
    std::string content;
    if (rest[0] == '=') {
        content = std::string(rest.substr(1));
    } else {
        std::string const path(rest.substr(1));
        // "-" is standard input, which a pasted command has not.
        auto file = path == "-" || !read ? std::nullopt : read(path);
        // An unreadable file still sets the variable, to empty content, so expanding it later adds
        // no note about an unset name.
        if (file)
            content = std::move(*file);
        else
            notes.push_back(fmt::format(kUnreadVariableFileNote, path, name));
    }
    // Has to come before the next line, which moves the name away.
    variables.from_environment.erase(name);
    variables.values.insert_or_assign(std::move(name), std::move(content));
}

std::string expand_variables(CurlVariables const& variables, std::string_view text,
                             std::vector<std::string>& notes) {
    std::string out;
    bool expanded = false;
    std::string_view rest = text;
    // With a = " 7 ", "id={{a:trim}}" opens at 3 and closes at 11; the inner text "a:trim" splits
    // into "a" and ":trim", and the output is "id=7".
    for (auto open = rest.find("{{"); open != std::string_view::npos; open = rest.find("{{")) {
        // The backslash is dropped and the braces are copied, but this does not count as an
        // expansion.
        if (open > 0 && rest[open - 1] == '\\') {
            out.append(rest.substr(0, open - 1));
            out += "{{";
            rest.remove_prefix(open + 2);
            continue;
        }
        auto const close = rest.find("}}", open);
        // Unbalanced braces: the rest stays as written.
        if (close == std::string_view::npos) break;
        // A view into the caller's text, so it stays valid when the prefix is removed below.
        auto const placeholder = rest.substr(open, close + 2 - open);
        auto const inner = rest.substr(open + 2, close - open - 2);
        auto const name = inner.substr(0, inner.find(':'));
        if (name.empty() || name.size() >= kMaxNameLength) {
            out.append(rest.substr(0, close + 2));
            rest.remove_prefix(close + 2);
            continue;
        }
        out.append(rest.substr(0, open));
        rest.remove_prefix(close + 2);
        if (!std::all_of(name.begin(), name.end(), is_name_char)) {
            out.append(placeholder);
            continue;
        }
        if (variables.from_environment.contains(name)) {
            out += "{{" + std::string(name) + "}}";
            // Counts as expanded although the placeholder stays, so "\{{" elsewhere in the text
            // loses its backslash.
            expanded = true;
            continue;
        }
        auto const found = variables.values.find(name);
        if (found == variables.values.end()) add_note(notes, fmt::format(kUnsetVariableNote, name));
        // An unset name goes through the functions as empty text, so an unknown function is still
        // noticed.
        auto value = applied(found == variables.values.end() ? std::string() : found->second,
                             inner.substr(name.size()));
        if (!value) {
            add_note(notes, fmt::format(kUnknownVariableFunctionNote, placeholder));
            out.append(placeholder);
            continue;
        }
        // Tested after the functions: content with a zero byte passes when "b64" has turned it
        // into plain characters.
        if (value->find('\0') != std::string::npos) {
            add_note(notes, fmt::format(kZeroByteVariableNote, name));
            value->clear();
        }
        // The value goes straight to the output and is not scanned again, so braces inside it stay
        // as they are.
        out += *value;
        expanded = true;
    }
    // curl keeps the text as it was, its "\{{" too, when nothing expanded.
    if (!expanded) return std::string(text);
    // The tail after the last placeholder, or everything from an unclosed "{{" on.
    out.append(rest);
    return out;
}

}  // namespace domain::curl
