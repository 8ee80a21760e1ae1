// The application's own editing of the focused field: caret moves, selection,
// typing, pasting and deleting on the model string, whole-text undo and redo
// across fields and tabs, and the rules that keep the rest of the model in
// step with an edited field.
#include <algorithm>
#include <charconv>
#include <limits>

#include "app/editor/secret_fields.h"
#include "app/editor/text.h"
#include "app/kv_layout/bulk_text.h"
#include "app/response/search_copy.h"
#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "domain/curl/curl_command.h"
#include "domain/request_url/query.h"
#include "input/buffer.h"
#include "platform/text/white_space.h"
#include "platform/ui/app.h"

namespace app {

namespace editor {

using Tag = model::InputFieldTag;

// Tells whether an edit to the field belongs to the active tab's request; snapshot_tab uses the
// answer to tie an undo step to that tab. The test runs on raw tag numbers, so renumbering the
// tags changes the answer with no compile error. The gaps count: 21, 39 and 77 give false, while
// 84 stands alone and gives true.
bool is_request_bound(model::InputField field) {
    auto n = field.tag_number();
    // The proxy box edits the request's own `proxy_url` as well.
    return n == 0 || (n >= 11 && n <= 20) || (n >= 22 && n <= 38) || (n >= 40 && n <= 76) ||
           (n >= 78 && n <= 81) || n == 84 || (n >= 93 && n <= 96);
}

// Brings a stored offset into the given text and onto a character boundary. The clamp is done in
// 64 bits before the cast, so a caret of 12 kept from a longer text becomes 5 on a five-byte one.
// The other helpers here and the edits below go through it before they index a string.
std::size_t snap_offset(std::string_view text, std::uint64_t offset) {
    return input::normalize_offset(text,
                                   static_cast<std::size_t>(std::min<std::uint64_t>(offset, text.size())));
}

// Snaps before stepping, so the step starts from a real character boundary even when the stored
// caret lies inside a multi-byte character.
std::size_t char_end_after(std::string_view text, std::uint64_t offset) {
    return input::next_char_boundary(text, snap_offset(text, offset));
}

std::size_t char_start_before(std::string_view text, std::uint64_t offset) {
    return input::previous_char_boundary(text, snap_offset(text, offset));
}

namespace {

// Class of the character that ends at p. Callers test p > 0 first, since there is no character
// before the start.
input::CharClass class_before(std::string_view text, std::size_t p) {
    return input::char_class(input::char_at(text, input::previous_char_boundary(text, p)));
}

}  // namespace

// Skips white space backwards, then the run of one class before it. In "foo  bar" with the caret
// at 5, the two spaces take p to 3 and the letters take it to 0, so one word move crosses the gap
// and the word together.
std::size_t word_start_before(std::string_view text, std::uint64_t offset) {
    std::size_t p = snap_offset(text, offset);
    while (p > 0 && class_before(text, p) == input::CharClass::Whitespace)
        p = input::previous_char_boundary(text, p);
    if (p == 0) return 0;
    // The class is fixed from the first character met, so the run ends where the class changes and
    // not just at white space.
    auto cls = class_before(text, p);
    while (p > 0 && class_before(text, p) == cls) p = input::previous_char_boundary(text, p);
    return p;
}

// Mirror of word_start_before: in "foo  bar" a caret at 3 passes the spaces to 5 and then the
// letters to 8.
std::size_t word_end_after(std::string_view text, std::uint64_t offset) {
    std::size_t p = snap_offset(text, offset);
    auto class_at = [&](std::size_t q) { return input::char_class(input::char_at(text, q)); };
    while (p < text.size() && class_at(p) == input::CharClass::Whitespace)
        p = input::next_char_boundary(text, p);
    // With nothing but white space left, the end of the text is the answer; class_at must not be
    // asked for a character there.
    if (p >= text.size()) return text.size();
    auto cls = class_at(p);
    while (p < text.size() && class_at(p) == cls) p = input::next_char_boundary(text, p);
    return p;
}

bool looks_like_curl_command(std::string_view text) {
    // `rest` and `word` below are views into this string, so it has to stay a named local for the
    // whole function.
    std::string joined = domain::curl::join_line_continuations(text);
    std::string_view rest = platform::text::trim_start(joined);
    std::size_t end = 0;
    while (end < rest.size() && platform::text::white_space_length_at(rest, end) == 0) ++end;
    std::string_view word = rest.substr(0, end);
    // A command given with its path counts too: "/usr/bin/curl -X GET" is cut to "/usr/bin/curl"
    // at the space and then to "curl". The comparison is exact, so "Curl" and "curl.exe" do not
    // match.
    if (auto slash = word.rfind('/'); slash != std::string_view::npos) word = word.substr(slash + 1);
    return word == "curl";
}

bool is_word_char(char32_t c) { return input::char_class(c) == input::CharClass::Word; }

}  // namespace editor

using editor::EditKind;
using model::InputField;
using Tag = model::InputFieldTag;

namespace {

// Fields whose edits are saved at once: the collection and folder scripts,
// the environment panel and the request's variables.
bool saves_on_edit(InputField f) {
    // Numbers 93 to 96 also pass is_request_bound, so those fields are both saved at once and tied
    // to a tab in the undo history; 90 to 92 are saved but carry no tab.
    auto n = f.tag_number();
    return f.tag() == Tag::ScopeScript || (n >= 90 && n <= 96);
}

}  // namespace

// ---- caret and selection ----

void VelmorApp::move_left() {
    // The step is taken from the caret and not from the selection's edge: with ASCII text selected
    // from 2 to 6 and the caret at 6, the caret goes to 5 and the selection is gone. Without a
    // focused field the caret keeps its value.
    focus.field_selection.reset();
    if (auto const* text = focus.focused_field ? field_text(*focus.focused_field) : nullptr)
        focus.field_caret = editor::char_start_before(*text, focus.field_caret);
    update_completions();
}

void VelmorApp::move_right() {
    focus.field_selection.reset();
    if (auto const* text = focus.focused_field ? field_text(*focus.focused_field) : nullptr)
        focus.field_caret = editor::char_end_after(*text, focus.field_caret);
    update_completions();
}

void VelmorApp::move_word_left() {
    focus.field_selection.reset();
    if (auto const* text = focus.focused_field ? field_text(*focus.focused_field) : nullptr)
        focus.field_caret = editor::word_start_before(*text, focus.field_caret);
    update_completions();
}

void VelmorApp::move_word_right() {
    focus.field_selection.reset();
    if (auto const* text = focus.focused_field ? field_text(*focus.focused_field) : nullptr)
        focus.field_caret = editor::word_end_after(*text, focus.field_caret);
    update_completions();
}

// The caret counts bytes, so the end is the string's size. With no field or no text it goes to 0.
void VelmorApp::move_to_end() {
    focus.field_selection.reset();
    auto const* text = focus.focused_field ? field_text(*focus.focused_field) : nullptr;
    focus.field_caret = text ? text->size() : 0;
    update_completions();
}

namespace {

// Runs a caret move that drops the selection, then selects from where the
// selection (or the caret) was anchored.
template <class Move>
void extend(model::FocusState& focus, Move&& move) {
    // Read before move() runs, because the moves reset the selection. From caret 4, selecting
    // right twice over ASCII gives (4, 5) and then (4, 6): `first` stays the anchor and `second`
    // follows the caret, so `first` may be the larger of the two.
    std::uint64_t anchor = focus.field_selection ? focus.field_selection->first : focus.field_caret;
    move();
    // A caret that returns to its anchor leaves no selection, so an empty range is not stored.
    if (anchor != focus.field_caret)
        focus.field_selection = std::pair{anchor, focus.field_caret};
    else
        focus.field_selection.reset();
}

}  // namespace

void VelmorApp::select_left() {
    extend(focus, [&] { move_left(); });
}
void VelmorApp::select_right() {
    extend(focus, [&] { move_right(); });
}
void VelmorApp::select_word_left() {
    extend(focus, [&] { move_word_left(); });
}
void VelmorApp::select_word_right() {
    extend(focus, [&] { move_word_right(); });
}
void VelmorApp::select_line_up() {
    extend(focus, [&] { move_vertically(-1); });
}
void VelmorApp::select_line_down() {
    extend(focus, [&] { move_vertically(1); });
}
void VelmorApp::select_to_start() {
    // Offset 0 is valid in any text, so this move needs no look at the field.
    extend(focus, [&] {
        focus.field_selection.reset();
        focus.field_caret = 0;
        update_completions();
    });
}
void VelmorApp::select_to_end() {
    extend(focus, [&] { move_to_end(); });
}

// The anchor is 0 and the caret sits at the end, so a following select_left shrinks the range from
// the right: (0, 5) becomes (0, 4) in ASCII text. An empty or absent text gets no selection.
void VelmorApp::select_all() {
    auto const* text = focus.focused_field ? field_text(*focus.focused_field) : nullptr;
    std::uint64_t n = text ? text->size() : 0;
    focus.field_caret = n;
    if (n > 0)
        focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{0, n};
    else
        focus.field_selection.reset();
}

// The stored ends are snapped against the text as it is now. A selection of (9, 12) on a text that
// has shrunk to five bytes falls together at its end and yields nothing.
std::optional<std::string> VelmorApp::selected_text() const {
    if (!focus.focused_field || !focus.field_selection) return std::nullopt;
    auto const* text = field_text(*focus.focused_field);
    if (!text) return std::nullopt;
    std::size_t a = editor::snap_offset(*text, focus.field_selection->first);
    std::size_t b = editor::snap_offset(*text, focus.field_selection->second);
    if (a == b) return std::nullopt;
    // A selection made leftwards has its anchor on the right: (6, 2) is turned round to give the
    // four bytes from 2.
    if (b < a) std::swap(a, b);
    return text->substr(a, b - a);
}

// ---- edits ----

namespace {

// The taken selection as a snapped, ordered, non-empty range.
std::optional<std::pair<std::size_t, std::size_t>> snapped_range(
    std::string_view text, std::optional<std::pair<std::uint64_t, std::uint64_t>> const& sel) {
    if (!sel) return std::nullopt;
    std::size_t a = editor::snap_offset(text, sel->first), b = editor::snap_offset(text, sel->second);
    if (a == b) return std::nullopt;
    return std::pair{std::min(a, b), std::max(a, b)};
}

}  // namespace

// The common end of an edit of the focused field.
static bool finish_edit(VelmorApp& app, InputField f) {
    // Callers have already changed the string and set the caret when they come here, since the
    // steps below work from the model's new state.
    app.code_copied = false;
    // The two search boxes keep the sidebar highlight and skip the save below; a changed body
    // query also drops its current match.
    if (f.tag() == Tag::BodySearch) {
        app.body_search.match_active = false;
        app.apply_field_edit(f);
    } else if (f.tag() == Tag::ResponseSearch) {
        app.apply_field_edit(f);
    } else {
        if (!model::keeps_sidebar_highlight(f.tag())) app.sidebar_highlight.reset();
        app.apply_field_edit(f);
        // Saved after apply_field_edit, so that the values it derives from the edit are written
        // along with the text.
        if (saves_on_edit(f)) app.save();
    }
    app.update_completions();
    return true;
}

// Types the text at the caret or over the selection, and returns true when a field was changed or
// a curl command imported. The order is fixed: import, undo snapshot, taking the selection, change
// of the string, finish_edit.
bool VelmorApp::insert_text(std::string_view text) {
    // Empty text returns before the selection is touched, so it does not act as a deletion.
    if (text.empty()) return false;
    if (focus.focused_field && focus.focused_field->tag() == Tag::Url &&
        editor::looks_like_curl_command(text)) {
        // An import that fails leaves the text to be typed as it is.
        if (!paste_curl_command(text)) return true;
    }
    if (!focus.focused_field) {
        focus.field_selection.reset();
        update_completions();
        return false;
    }
    InputField f = *focus.focused_field;
    // Must come before the exchange below: the snapshot stores the selection, and a present
    // selection also starts a new undo step.
    if (field_text(f)) push_undo_snapshot(f, EditKind::Typing);
    auto taken = std::exchange(focus.field_selection, std::nullopt);
    std::string* s = field_text_mut(f);
    if (!s) {
        update_completions();
        return false;
    }
    // The caret's place counts only without a selection; otherwise the range's start replaces it,
    // as the erase may leave this offset past the end. Typing "you" over (6, 11) in "hello world"
    // erases five bytes, inserts at 6 and puts the caret at 9.
    std::size_t at = editor::snap_offset(*s, focus.field_caret);
    if (auto range = snapped_range(*s, taken)) {
        s->erase(range->first, range->second - range->first);
        at = range->first;
    }
    s->insert(at, text);
    focus.field_caret = at + text.size();
    return finish_edit(*this, f);
}

namespace {

// What goes when nothing is selected; a selection takes precedence over all three.
enum class Deletion { Backward, Forward, WordBackward };

}  // namespace

// Shared body of the three delete commands. It takes the snapshot, then the selection, works out a
// range [a, b) and erases it; the result says whether the text changed.
static bool delete_in_focus(VelmorApp& app, Deletion how) {
    auto& focus = app.focus;
    if (!focus.focused_field) {
        focus.field_selection.reset();
        app.update_completions();
        return false;
    }
    InputField f = *focus.focused_field;
    if (auto const* text = app.field_text(f)) {
        std::size_t caret = editor::snap_offset(*text, focus.field_caret);
        // A key press that would delete nothing takes no snapshot. A Backspace at offset 0 would
        // otherwise add an empty undo step and clear the redo stack.
        bool something = how == Deletion::Forward ? caret < text->size() : caret > 0;
        if (snapped_range(*text, focus.field_selection) || something)
            app.push_undo_snapshot(f, EditKind::Deleting);
    }
    auto taken = std::exchange(focus.field_selection, std::nullopt);
    std::string* s = app.field_text_mut(f);
    if (!s) {
        app.update_completions();
        return false;
    }
    std::size_t caret = editor::snap_offset(*s, focus.field_caret);
    // Both ends start at the caret and each direction moves one of them. In "a b" with the caret
    // at 3, a word deletion moves `a` to 2 and erases one byte.
    std::size_t a = caret, b = caret;
    if (auto range = snapped_range(*s, taken)) {
        std::tie(a, b) = *range;
    } else if (how == Deletion::Backward) {
        a = editor::char_start_before(*s, caret);
    } else if (how == Deletion::Forward) {
        b = editor::char_end_after(*s, caret);
    } else {
        a = editor::word_start_before(*s, caret);
    }
    // Nothing to erase: the snapped caret is stored, but finish_edit is skipped, so no rule runs
    // and nothing is saved.
    if (a == b) {
        focus.field_caret = caret;
        app.update_completions();
        return false;
    }
    s->erase(a, b - a);
    focus.field_caret = a;
    return finish_edit(app, f);
}

bool VelmorApp::delete_backward() { return delete_in_focus(*this, Deletion::Backward); }
bool VelmorApp::delete_forward() { return delete_in_focus(*this, Deletion::Forward); }
bool VelmorApp::delete_word_backward() { return delete_in_focus(*this, Deletion::WordBackward); }

// Tries the special readings of the clipboard first and falls back to insert_text.
bool VelmorApp::paste(platform::ui::App& ui) {
    auto clip = ui.platform().read_clipboard_to_paste();
    if (!clip || clip->empty()) return false;
    std::string text = std::move(*clip);
    auto field = focus.focused_field;
    // Unlike insert_text, a failed import here is reported on the tab and the text is not typed.
    // Both outcomes return false.
    if (field && field->tag() == Tag::Url && editor::looks_like_curl_command(text)) {
        if (auto failure = paste_curl_command(text)) set_tab_status(*failure, true);
        return false;
    }
    // Clipboard text that paste_variable_rows or paste_request_rows turns down goes on to plain
    // insertion.
    if (field && (field->tag() == Tag::EnvVarKey || field->tag() == Tag::EnvVarValue) &&
        paste_variable_rows(text))
        return true;
    if (field && (field->tag() == Tag::RequestVarKey || field->tag() == Tag::RequestVarValue) &&
        paste_request_rows(text))
        return true;
    if (field && field->tag() == Tag::Url) text = domain::curl::join_line_continuations(text);
    return insert_text(text);
}

// ---- undo ----

namespace {

// An empty result marks a field that belongs to no tab; restoring it then neither checks nor
// switches tabs.
std::optional<std::string> snapshot_tab(VelmorApp const& app, InputField f) {
    if (!editor::is_request_bound(f)) return std::nullopt;
    return app.tabs.active_id;
}

bool tab_exists(VelmorApp const& app, std::string const& id) {
    return std::any_of(app.tabs.tabs.begin(), app.tabs.tabs.end(), [&](auto const& t) { return t.id == id; });
}

}  // namespace

// Keeps the text as it stands before an edit, so callers run it before they touch the string.
void VelmorApp::push_undo_snapshot(InputField field, EditKind kind) {
    if (editor::keeps_no_history(field)) return;
    auto t = snapshot_tab(*this, field);
    auto const& g = editor.undo_group;
    // Edits of one kind in one field and tab share a step. Typing "abc" letter by letter stores
    // the text from before the "a", and the next two calls return here, so one undo removes all
    // three. Replacing a selection starts a step of its own.
    if (g && g->tab_id == t && g->field == field && g->kind == kind && !focus.field_selection) return;
    auto const* text = field_text(field);
    if (!text) return;
    editor.undo_stack.push_back({focus.field_selection, focus.field_caret, *text, t, field});
    editor.redo_stack.clear();
    editor.undo_group = editor::UndoGroup{t, field, kind};
}

// Installs the snapshot and pushes what it replaced onto `target`.
static void restore_snapshot(VelmorApp& app, editor::FieldSnapshot s,
                             std::vector<editor::FieldSnapshot>& target) {
    // The caller has already popped the snapshot, so a step whose tab is closed is dropped, and
    // the other stack gets no entry.
    if (s.tab_id && !tab_exists(app, *s.tab_id)) return;
    // Worked out before the tab and the focus change below, since it asks whether the user was
    // already where the snapshot leads.
    bool same_place = app.focus.focused_field == s.field && (!s.tab_id || s.tab_id == app.tabs.active_id);
    // field_text is given just the field and no tab, so the snapshot's tab has to be active before
    // the text is read or written.
    if (s.tab_id) app.tabs.active_id = s.tab_id;
    auto const* current = app.field_text(s.field);
    if (!current) return;
    std::string replaced = *current;
    auto previous_selection = app.focus.field_selection;
    auto previous_caret = app.focus.field_caret;
    if (auto* m = app.field_text_mut(s.field)) *m = s.text;
    app.focus.focused_field = s.field;
    app.focus.field_caret = s.caret;
    app.focus.field_selection = s.selection;
    // The restored text goes through the same rules as a typed one, so query rows and settings
    // follow an undo as well.
    app.apply_field_edit(s.field);
    if (saves_on_edit(s.field)) app.save();
    app.code_copied = false;
    // By default the way back puts the caret at the end of the replaced text, as the current caret
    // belongs to another field. Braced initialisers run left to right, so the size is read before
    // the string is moved from.
    editor::FieldSnapshot back{std::nullopt, replaced.size(), std::move(replaced), s.tab_id, s.field};
    if (same_place) {
        back.selection = previous_selection;
        back.caret = previous_caret;
    }
    target.push_back(std::move(back));
}

bool VelmorApp::undo() {
    if (editor.undo_stack.empty()) return false;
    auto s = std::move(editor.undo_stack.back());
    editor.undo_stack.pop_back();
    // Ends the group, so the next keystroke pushes a step and clears the redo stack. Otherwise
    // push_undo_snapshot would return early on the old group, and redo could overwrite the new
    // typing.
    editor.undo_group.reset();
    restore_snapshot(*this, std::move(s), editor.redo_stack);
    return true;
}

// The replaced text goes straight onto the undo stack and not through push_undo_snapshot, which
// would clear the redo steps still waiting.
bool VelmorApp::redo() {
    if (editor.redo_stack.empty()) return false;
    auto s = std::move(editor.redo_stack.back());
    editor.redo_stack.pop_back();
    editor.undo_group.reset();
    restore_snapshot(*this, std::move(s), editor.undo_stack);
    return true;
}

// ---- consistency after an edit ----

namespace {

// A box's text as a whole decimal number, nothing else around it but spaces.
std::optional<std::uint64_t> whole_number(std::string_view text) {
    // The digit test turns away signs and trailing text such as "30s", which from_chars alone
    // would read as 30.
    std::string_view t = platform::text::trim(text);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // All digits can still overflow: 99999999999999999999 does not fit 64 bits and counts as no
    // number.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

// Brings the rest of the model in step with a field whose text has already changed. finish_edit
// and restore_snapshot both call it, so a rule added here holds for typing, undo and redo.
void VelmorApp::apply_field_edit(InputField field) {
    Tag t = field.tag();
    // With this setting on, URL and query rows follow each other: a URL edit rebuilds the rows
    // from the old rows and the new URL, and a row edit rewrites the URL.
    if (settings.show_full_url_params) {
        if (t == Tag::Url) {
            auto& r = active_tab_mut().request;
            r.params = domain::request_url::rows_after_url_edit(r.params, r.url);
        } else if (t == Tag::ParamKey || t == Tag::ParamValue) {
            mirror_params_into_url();
        }
    }
    switch (t) {
        // The body moves to the matches as the query is typed.
        case Tag::ResponseSearch: response::follow_response_query(*this); break;
        case Tag::Url: sync_path_params(); break;
        case Tag::BulkEdit: {
            sync_path_params();
            if (!boxes.bulk_edit_target) break;
            auto& r = active_tab_mut().request;
            auto& table = *boxes.bulk_edit_target == model::BulkTarget::QueryParams ? r.params
                          : *boxes.bulk_edit_target == model::BulkTarget::Headers   ? r.headers
                                                                                    : r.form_params;
            // Lines left as they were keep their rows untouched.
            auto rows = kv_layout::apply_bulk_text(table, boxes.bulk_edit);
            // The rows are built in full before one is moved in, as apply_bulk_text reads the very
            // table that is replaced here.
            switch (*boxes.bulk_edit_target) {
                case model::BulkTarget::QueryParams:
                    r.params = std::move(rows);
                    mirror_params_into_url();
                    break;
                case model::BulkTarget::Headers: r.headers = std::move(rows); break;
                case model::BulkTarget::FormRows: r.form_params = std::move(rows); break;
            }
            break;
        }
        case Tag::PathParamValue: {
            auto const& rows = active_tab().request.path_params;
            // The row number comes from the field and is checked against the current list.
            // Blanking the value of key "id" in tab "t1" forgets the entry "t1\nid".
            if (field.row() < rows.size() && platform::text::is_blank(rows[field.row()].value))
                path_param_memory.erase(tabs.active_id.value_or("") + "\n" + rows[field.row()].key);
            break;
        }
        case Tag::SettingsMaxRedirects:
        case Tag::SettingsTimeout: {
            auto value = whole_number(t == Tag::SettingsTimeout ? boxes.settings_timeout
                                                                : boxes.settings_max_redirects);
            // Half-typed or empty text leaves the last good setting in place and saves nothing.
            if (!value) break;
            auto& s = active_tab_mut().request.settings;
            if (t == Tag::SettingsTimeout) {
                s.timeout_secs = *value;
            } else {
                // A count past what the setting holds is no count it can take.
                if (*value > std::numeric_limits<std::uint32_t>::max()) break;
                s.max_redirects = static_cast<std::uint32_t>(*value);
            }
            save();
            break;
        }
        case Tag::SettingsProxyUrl: save(); break;
        default: break;
    }
    if (t == Tag::BulkEdit || t == Tag::SettingsMaxRedirects || t == Tag::SettingsTimeout ||
        t == Tag::SettingsProxyUrl)
        code_copied = false;
}

}  // namespace app
