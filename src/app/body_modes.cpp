// The body of the active request as the Body tab edits it: switching the
// body mode and the raw format (content of every mode is kept), form and
// multipart rows, attaching files through the system picker or a drop, the
// summary of what the body sends, and formatting the GraphQL variables.
#include <fmt/format.h>

#include <filesystem>

#include "app/body_labels.h"
#include "app/velmor_app.h"
#include "domain/request/body.h"
#include "domain/response/body_view.h"
#include "platform/json/scan.h"
#include "platform/text/white_space.h"
#include "platform/ui/path_prompt.h"

namespace app {

using domain::request::BodyMode;
using domain::request::MultipartKind;
using domain::request::RawFormat;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;
using Tag = model::InputFieldTag;

// What body_summary answers for a mode that has nothing to send; raw mode answers an empty text
// instead.
inline constexpr std::string_view kNothing = "nothing";
inline constexpr std::string_view kPathNotUtf8 = "That file's path isn't valid UTF-8, so it can't be stored";
inline constexpr std::string_view kVariablesNotJson = "Variables aren't valid JSON";
inline constexpr std::string_view kVariablesFormatted = "Variables formatted";
// What attaches a file where no file chooser answers.
inline constexpr std::string_view kWithoutChooserPart =
    "Drop the file on the part, or type its path into the part's box";
inline constexpr std::string_view kWithoutChooserBinary =
    "Drop the file on the path box, or type its path into it";

std::string_view body_mode_label(BodyMode mode) {
    switch (mode) {
        case BodyMode::raw: return "Raw";
        case BodyMode::form_url_encoded: return "Form URL Encoded";
        case BodyMode::multipart_form: return "Multipart Form";
        case BodyMode::graph_ql: return "GraphQL";
        case BodyMode::binary_file: return "Binary File";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a mode added without a label.
    return "Raw";
}

std::string_view raw_format_label(RawFormat format) {
    switch (format) {
        case RawFormat::text: return "Text";
        case RawFormat::json: return "JSON";
        case RawFormat::xml: return "XML";
        case RawFormat::sparql: return "SPARQL";
    }
    return "Text";
}

namespace {

// The part of a path after its last "/" or "\", trimmed.
std::string file_name_of(std::string_view path) {
    // Both separators count on every platform: "/home/a/pic.png" and "C:\a\pic.png" both give
    // "pic.png". A path that ends in a separator gives an empty name.
    auto cut = path.find_last_of("/\\");
    return std::string(platform::text::trim(cut == std::string_view::npos ? path : path.substr(cut + 1)));
}

// Adds a plain "s" for any count but 1: "1 file", "2 files", "0 files". It suits only words with a
// regular plural.
std::string counted(std::size_t n, std::string_view word) {
    return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
}

// Where a picked file goes: the tab active when the picker opened, and the
// multipart row it was opened for (none for the binary body).
struct PickTarget {
    // A copy of the id, not a reference to the tab, because tabs can be closed or reordered while
    // the picker is open.
    std::string tab_id;
    std::optional<std::size_t> row;
};

// Shared end of the picker and the drop. It looks everything up again from the target, since the
// tab or row may have changed since the target was made.
void apply_picked_file(VelmorApp& app, PickTarget const& target, std::string const& path) {
    auto& tabs = app.tabs.tabs;
    auto tab = std::find_if(tabs.begin(), tabs.end(), [&](auto const& t) { return t.id == target.tab_id; });
    // The tab was closed in the meantime, so the choice is dropped without a message.
    if (tab == tabs.end()) return;
    auto& request = tab->request;
    // The row is known by index only. If rows were removed, or this one was turned into text, the
    // path has nowhere to go. An index that still names a file row is accepted, even if it is a
    // different row by now.
    if (target.row && (*target.row >= request.multipart_params.size() ||
                       request.multipart_params[*target.row].kind != MultipartKind::file))
        return;
    // Stored paths are text; another spelling of this one would name another file.
    if (!platform::json::valid_utf8(path)) {
        app.set_tab_status(std::string(kPathNotUtf8), true, target.tab_id);
        return;
    }
    std::string const name = file_name_of(path);
    if (target.row) {
        auto& row = request.multipart_params[*target.row];
        row.value = path;
        // A name given for the old file would misname the new one.
        row.file_name.clear();
        app.set_tab_status("Attached " + name, false, target.tab_id);
    } else {
        request.binary_file = path;
        app.set_tab_status("Body set to " + name, false, target.tab_id);
    }
    // Reached only when a path was stored; the early returns leave the request, and so the copied
    // mark, as they were.
    app.code_copied = false;
}

// Runs across a suspension, so it holds the app weakly and takes the target by value. Nothing in
// the app's state is read until the picker has answered.
Task<void> pick_file_task(WeakEntity<VelmorApp> weak, App& ui, PickTarget target) {
    platform::ui::PathPromptOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = false;
    // The hint must match the control the user came from: a multipart part or the path box of the
    // binary body.
    options.without_chooser = std::string(target.row ? kWithoutChooserPart : kWithoutChooserBinary);
    // Named: g++ 12 mishandles temporaries that live across a suspension.
    platform::ui::PathPrompt prompt{&ui.platform(), options};
    auto chosen = co_await prompt;
    // Covers a cancelled picker as well as an empty list, so front() below always has an element.
    if (!chosen || chosen->empty()) co_return;
    std::string const path = chosen->front();
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        apply_picked_file(app, target, path);
        cx.notify();
    });
}

// A drop lands on what the window shows: the active tab's request.
void attach_dropped(VelmorApp& app, std::optional<std::size_t> row, std::vector<std::string> const& paths) {
    // Uses the first path alone. Unlike the picker, a drop can bring folders and several items, so
    // both cases are handled here before or after the shared step.
    if (paths.empty()) return;
    std::string const& path = paths.front();
    PickTarget const target{app.active_tab_mut().id, row};
    // A part or a body is the bytes of one file: a folder has none.
    std::error_code ec;
    // Checked first because the next message quotes the path, which must be valid text by then.
    // The error code overload makes a missing or unreadable path count as no file instead of
    // throwing.
    if (!platform::json::valid_utf8(path))
        app.set_tab_status(std::string(kPathNotUtf8), true, target.tab_id);
    else if (!std::filesystem::is_regular_file(path, ec))
        app.set_tab_status(fmt::format("Can't attach {}: it is not a file", path), true, target.tab_id);
    else
        apply_picked_file(app, target, path);
    // Must come last, as it extends the status set just above and keeps its error flag. Dropping
    // three files gives "Attached a.png (only the first of the 3 dropped items)".
    if (paths.size() > 1)
        app.set_tab_status(
            fmt::format("{} (only the first of the {} dropped items)", app.status.text, paths.size()),
            app.status.is_error, target.tab_id);
}

void start_pick(VelmorApp& app, Context<VelmorApp>& cx, std::optional<std::size_t> row) {
    // The tab is named by its id: the user may switch tabs while choosing.
    PickTarget target{app.active_tab().id, row};
    cx.app().spawn(pick_file_task(cx.weak_entity(), cx.app(), std::move(target))).detach();
}

}  // namespace

void VelmorApp::set_body_mode(BodyMode mode) {
    // Choosing the current mode changes nothing, so an open search, the focus and the copied mark
    // all survive it.
    if (active_tab().request.body_mode == mode) return;
    active_tab_mut().request.body_mode = mode;
    transient.body_mode_menu = false;
    transient.menu_cursor = 0;
    // The search belongs to the editor of the mode being left, so its match must not stay active
    // over other content.
    body_search.open = false;
    body_search.match_active = false;
    // The focus change's resets, then no field keeps the focus.
    focus_field(Tag::Body);
    focus.focused_field.reset();
    focus.field_selection.reset();
    code_copied = false;
    set_tab_status(fmt::format("Body mode: {}", body_mode_label(mode)));
}

void VelmorApp::set_raw_format(RawFormat format) {
    // The menu closes before the comparison, so picking the format already in use still dismisses
    // it.
    transient.body_mode_menu = false;
    transient.menu_cursor = 0;
    if (active_tab().request.raw_format == format) return;
    active_tab_mut().request.raw_format = format;
    set_tab_status(fmt::format("Body format: {}", raw_format_label(format)));
    code_copied = false;
}

void VelmorApp::add_form_row() {
    auto& rows = active_tab_mut().request.form_params;
    rows.push_back({});
    // The new row is the last one, so its index is the size less one: after adding a third row the
    // focus goes to row 2. This has to follow push_back.
    focus_field(model::InputField(Tag::FormKey, rows.size() - 1));
    code_copied = false;
}

void VelmorApp::add_multipart_row() {
    auto& rows = active_tab_mut().request.multipart_params;
    rows.push_back({});
    focus_field(model::InputField(Tag::MultipartKey, rows.size() - 1));
    code_copied = false;
}

namespace {

// A template because form and multipart rows are different types with the same removal steps.
template <class Rows>
void remove_body_row(VelmorApp& app, Rows& rows, std::size_t index) {
    if (index >= rows.size()) return;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    // Later rows move down by one. A focused field is named by its row index, so a kept focus
    // would point to the neighbour or past the end.
    app.focus.focused_field.reset();
    app.focus.field_selection.reset();
    app.code_copied = false;
}

}  // namespace

void VelmorApp::remove_form_row(std::size_t index) {
    remove_body_row(*this, active_tab_mut().request.form_params, index);
}

void VelmorApp::remove_multipart_row(std::size_t index) {
    remove_body_row(*this, active_tab_mut().request.multipart_params, index);
}

void VelmorApp::set_multipart_row_kind(std::size_t index, MultipartKind kind) {
    auto const& rows = active_tab().request.multipart_params;
    // Setting the kind a row already has returns early, which keeps its value from being cleared
    // below.
    if (index >= rows.size() || rows[index].kind == kind) return;
    auto& row = active_tab_mut().request.multipart_params[index];
    row.kind = kind;
    // A path is no text, and a text no path.
    row.value.clear();
    row.file_name.clear();
    code_copied = false;
}

void VelmorApp::choose_multipart_file(std::size_t index, Context<VelmorApp>& cx) {
    auto const& rows = active_tab().request.multipart_params;
    // Only a file row opens the picker. The same test runs again when the answer arrives, because
    // the row can change in between.
    if (index >= rows.size() || rows[index].kind != MultipartKind::file) return;
    start_pick(*this, cx, index);
}

void VelmorApp::choose_binary_file(Context<VelmorApp>& cx) { start_pick(*this, cx, std::nullopt); }

void VelmorApp::drop_multipart_file(std::size_t index, std::vector<std::string> const& paths) {
    auto const& rows = active_tab().request.multipart_params;
    if (index >= rows.size() || rows[index].kind != MultipartKind::file) return;
    attach_dropped(*this, index, paths);
}

void VelmorApp::drop_binary_file(std::vector<std::string> const& paths) {
    attach_dropped(*this, std::nullopt, paths);
}

// Describes what would be sent, built from the same domain functions that make the body, so
// disabled rows do not count. Raw mode has no summary.
std::string VelmorApp::body_summary() const {
    auto const& r = active_tab().request;
    switch (r.body_mode) {
        case BodyMode::raw: return {};
        case BodyMode::form_url_encoded: {
            auto body = domain::request::form_urlencoded_body(r);
            return body.empty() ? std::string(kNothing) : body;
        }
        case BodyMode::multipart_form: {
            auto rows = domain::request::enabled_multipart_params(r);
            if (rows.empty()) return std::string(kNothing);
            // Every enabled row is either a file or counted as text. Three rows with one file give
            // "2 fields, 1 file"; a single file row gives "1 file" without the comma.
            auto files = static_cast<std::size_t>(std::count_if(
                rows.begin(), rows.end(), [](auto const* p) { return p->kind == MultipartKind::file; }));
            std::size_t texts = rows.size() - files;
            std::string out;
            if (texts > 0) out = counted(texts, "field");
            if (files > 0) out += (out.empty() ? "" : ", ") + counted(files, "file");
            return out;
        }
        case BodyMode::graph_ql: {
            // A blank query is reported as nothing before the payload is built, so an error in the
            // variables shows only once there is a query.
            if (platform::text::is_blank(r.graphql.query)) return std::string(kNothing);
            auto payload = domain::request::graphql_body_json(r);
            // The payload is built in full to get its true size in bytes; when it can't be built,
            // the summary is the error text.
            if (!payload) return payload.error().message;
            return fmt::format("{} bytes of application/json", payload->size());
        }
        case BodyMode::binary_file: {
            auto path = platform::text::trim(r.binary_file);
            if (path.empty()) return std::string(kNothing);
            // The type is derived from the file name alone. The file is not opened, so a path to a
            // missing file still gets a summary.
            auto name = file_name_of(path);
            return name + " as " + domain::request::mime_type_for_path(name);
        }
    }
    return {};
}

std::optional<std::string> VelmorApp::graphql_body_error() const {
    // Builds the payload on each call and keeps only the error. Unlike body_summary it has no test
    // for a blank query.
    auto payload = domain::request::graphql_body_json(active_tab().request);
    if (payload) return std::nullopt;
    return payload.error().message;
}

void VelmorApp::format_graphql_variables() {
    auto const& v = active_tab().request.graphql.variables;
    if (platform::text::is_blank(v)) return;
    code_copied = false;
    auto pretty = domain::response::parse_body_json(v);
    // Text that does not parse stays exactly as typed, so the user can correct it.
    if (!pretty) {
        set_tab_status(std::string(kVariablesNotJson), true);
        return;
    }
    // The result is a separate value, so replacing the text that v refers to is fine here; v must
    // not be used for the old text afterwards.
    active_tab_mut().request.graphql.variables = std::move(*pretty);
    set_tab_status(std::string(kVariablesFormatted));
}

}  // namespace app
