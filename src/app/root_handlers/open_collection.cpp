/*
 * Works out what the open-collection chooser shows and applies its presses. Path helpers turn
 * stored paths into short names and lines, and the filter returns indexes into the candidate list.
 * Those indexes also address the picker's separate tick list, so candidates and ticks must stay in
 * the same order. The picker is an optional on the root host, and the search text lives in the
 * application's boxes. Confirming reaches the host only with something ticked; closing drops the
 * picker or, when there is none yet, cancels through the host.
 */
#include "app/root_handlers/open_collection.h"

#include <algorithm>

#include "domain/collection/names.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace app::root_handlers {

namespace {

constexpr std::string_view kVerbatim = R"(\\?\)";
// Both limits are in UTF-16 code units, not UTF-8 bytes, which is why lengths go through
// utf16_length.
constexpr std::size_t kMaxComponent = 255;
constexpr std::size_t kMaxPath = 260;

// UTF-16 code units of a UTF-8 text: one per character, two above U+FFFF.
std::size_t utf16_length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        // Continuation bytes add nothing; the lead byte counts for the whole character. C3 A9
        // gives 1, and F0 9F 98 80 gives 2, a surrogate pair.
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// Windows reserves device names whatever their case or extension, so only the part before the
// first dot is compared: "nul.txt" becomes "NUL" and is reserved. Spaces before the dot are
// ignored too. "com1" is reserved, while "com10" fails the length test.
bool reserved_device(std::string_view component) {
    std::string stem = platform::ascii::uppered(component.substr(0, component.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

bool ordinary_component(std::string_view c) {
    if (c.empty() || c == "." || c == "..") return false;
    if (utf16_length(c) > kMaxComponent) return false;
    // Reading bytes as unsigned keeps those of non-ASCII characters, 0x80 and above, from turning
    // negative and passing as control characters.
    for (unsigned char ch : c) {
        if (ch < 0x20 || ch == 0x7F) return false;
        if (std::string_view("\"*/:<>?\\|").find(static_cast<char>(ch)) != std::string_view::npos)
            return false;
    }
    // Windows drops trailing spaces and dots from a plain path but keeps them in a verbatim one,
    // so without the prefix such a name would mean another file.
    if (c.back() == ' ' || c.back() == '.') return false;
    return !reserved_device(c);
}

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string display_path(std::string_view path) {
    if (!path.starts_with(kVerbatim)) return std::string(path);
    std::string_view const plain = path.substr(kVerbatim.size());
    // The size test comes first because three characters are indexed after it. A verbatim network
    // path such as \\?\UNC\server\share has no drive letter here and is returned with its prefix.
    if (plain.size() < 3 || !is_drive_letter(plain[0]) || plain[1] != ':' || plain[2] != '\\')
        return std::string(path);
    if (utf16_length(plain) > kMaxPath) return std::string(path);
    std::string_view rest = plain.substr(3);
    while (!rest.empty()) {
        // Checks one component per turn; a single bad one keeps the prefix on the whole path.
        // C:\a\b passes, while C:\a\\b has an empty component in the middle and fails.
        auto const cut = rest.find('\\');
        auto const component = rest.substr(0, cut);
        // A trailing separator leaves an empty last component; that is fine.
        if (!(component.empty() && cut == std::string_view::npos) && !ordinary_component(component))
            return std::string(path);
        if (cut == std::string_view::npos) break;
        rest = rest.substr(cut + 1);
    }
    return std::string(plain);
}

std::string path_display_name(std::string_view path) {
    std::string_view p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.remove_suffix(1);
    auto const cut = p.find_last_of("/\\");
    std::string_view const last = cut == std::string_view::npos ? p : p.substr(cut + 1);
    // For "/" the separator is kept by the size test above, the last component is empty, and the
    // whole path is returned. "/work/api/" gives "api".
    if (last.empty() || last == "." || last == "..") return std::string(path);
    return std::string(last);
}

std::string candidate_name(OpenCollectionCandidate const& c) {
    return c.display_name ? *c.display_name : path_display_name(c.path);
}

std::string candidate_path_line(std::string_view root, std::string_view path) {
    std::string_view r = root;
    while (r.size() > 1 && (r.back() == '/' || r.back() == '\\')) r.remove_suffix(1);
    if (path == r || path == root) return ".";
    // The character after the root must be a separator, or "/work/api2" would pass as lying inside
    // "/work/api". With that root, "/work/api/users" gives "users".
    if (path.starts_with(r) && path.size() > r.size() && (path[r.size()] == '/' || path[r.size()] == '\\'))
        return display_path(path.substr(r.size() + 1));
    return display_path(path);
}

std::vector<std::size_t> filter_open_collection_entries(OpenCollectionPicker const& picker,
                                                        std::string_view filter) {
    using domain::collection::unicode_lower;
    std::string const f = unicode_lower(platform::text::trim(filter));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < picker.candidates.size(); ++i) {
        auto const& c = picker.candidates[i];
        // Paths are matched as stored, so the filter can hit a part that the shortened path line
        // does not show.
        if (f.empty() || unicode_lower(candidate_name(c)).find(f) != std::string::npos ||
            unicode_lower(c.path).find(f) != std::string::npos)
            out.push_back(i);
    }
    return out;
}

// Counts ticks on filtered-out candidates as well, so a selection can be confirmed while none of
// its rows are visible.
std::size_t ticked_count(OpenCollectionPicker const& picker) {
    return static_cast<std::size_t>(std::count(picker.ticked.begin(), picker.ticked.end(), true));
}

std::string open_collection_filter(VelmorApp const& app) {
    return app.boxes.open_collection_search.value_or(std::string());
}

void toggle_open_collection_tick(VelmorApp& app, std::size_t index, AppContext& cx) {
    auto& picker = app.root_host->open_collection_picker;
    // A press that arrives after the picker has gone, or with an index beyond the list, changes
    // nothing.
    if (picker && index < picker->ticked.size()) picker->ticked[index] = !picker->ticked[index];
    cx.notify();
}

void tick_visible_candidates(VelmorApp& app, bool ticked, AppContext& cx) {
    auto& picker = app.root_host->open_collection_picker;
    if (picker)
        for (auto i : filter_open_collection_entries(*picker, open_collection_filter(app)))
            if (i < picker->ticked.size()) picker->ticked[i] = ticked;
    cx.notify();
}

void close_open_collection(VelmorApp& app, AppContext& cx) {
    auto& host = *app.root_host;
    if (host.open_collection_picker) {
        host.open_collection_picker.reset();
        // Reset leaves the box unset, which open_collection_filter reads as an empty filter, so
        // the next chooser starts with every candidate shown.
        app.boxes.open_collection_search.reset();
        app.clear_focus_in({model::InputFieldTag::OpenCollectionSearch});
        app.set_status(std::string(kOpenCollectionCancelled));
    } else {
        // No chooser yet: the scan that would show it is cancelled.
        host.close_open_collection_overlay(app);
    }
    cx.notify();
}

void confirm_open_collection(VelmorApp& app, AppContext& cx) {
    auto const& picker = app.root_host->open_collection_picker;
    if (!picker) return;
    if (ticked_count(*picker) == 0) {
        app.set_error_status(std::string(kSelectAtLeastOne));
        cx.notify();
        return;
    }
    // picker refers to the host's own optional, which this call may reset, so it must not be read
    // afterwards.
    app.root_host->confirm_open_collection_selection(app);
    cx.notify();
}

}  // namespace app::root_handlers
