// The Body tab's form and multipart tables: tick boxes, deletes and their
// ids after a removal, the Text/File switch, "Choose…", the empty notes,
// "Add field"/"Add part" and the bulk editor in place of the rows.
#include "ui/body/body_rows.h"

#include <gtest/gtest.h>

#include "ui/body/body_tab.h"
#include "ui/body/table_services.h"
#include "ui/fields/fields_support.h"

namespace ui::testing {
namespace {

using domain::request::BodyMode;
using domain::request::KeyValue;
using domain::request::MultipartKind;
using domain::request::MultipartParam;
using platform::ui::ElementId;

// Draws the Body tab on its own and reads the mode from the active tab at each render, so a change
// made through `with` shows in the next frame. `TableServices` supplies the plain header, bulk
// editor and add button whose ids the tests look up.
struct RowsHost : Host {
    explicit RowsHost(BodyMode mode)
        : Host([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              return platform::ui::div()
                  .size_full()
                  .flex_col()
                  .p(12)
                  .child(body::render_body_tab(a, p, cx, a.active_tab().request.body_mode))
                  .into_any();
          }) {
        with([mode](VelmorApp& v) {
            v.services = std::make_shared<TableServices>();
            v.tabs.tabs.front().request.body_mode = mode;
        });
    }
    // Looked up again on each call, so it shows what the last press left behind.
    domain::request::RequestState const& request() { return model().tabs.tabs.front().request; }
};

TEST(BodyTabRows, FormRowsToggleAndDelete) {
    RowsHost h(BodyMode::form_url_encoded);
    h.with([](VelmorApp& v) {
        v.tabs.tabs.front().request.form_params = {
            {"a", "1", "", true}, {"b", "2", "", false}, {"c", "3", "", true}};
        // Turning a row on or off changes the request, so the press below has to clear this flag,
        // while the status text has to stay as it is.
        v.code_copied = true;
        v.set_status("before");
    });
    h.draw();
    EXPECT_TRUE(h.painted("Fields"));
    // The preview leaves out the disabled row: of a=1, b=2 and c=3 only the first and last are
    // joined.
    EXPECT_TRUE(h.painted("a=1&c=3"));
    EXPECT_TRUE(h.bounds(ElementId("add-form-param-button", 0)));
    EXPECT_FALSE(h.painted("No form fields yet."));

    // The disabled row's box has no check mark and a press enables it.
    h.press(ElementId("form-enabled", 1));
    EXPECT_TRUE(h.request().form_params[1].enabled);
    EXPECT_FALSE(h.model().code_copied);
    EXPECT_EQ(h.model().status.text, "before");
    // A second press undoes the first, so row b is disabled again before it is deleted.
    h.press(ElementId("form-enabled", 1));
    EXPECT_FALSE(h.request().form_params[1].enabled);

    // Deleting the middle row: the others keep their order and move up.
    h.with([](VelmorApp& v) { v.focus_field(InputField(Tag::FormValue, 2)); });
    h.press(ElementId("form-delete", 1));
    ASSERT_EQ(h.request().form_params.size(), 2u);
    EXPECT_EQ(h.request().form_params[0].key, "a");
    EXPECT_EQ(h.request().form_params[1].key, "c");
    // The focus was on the value at index 2. With two rows left that index is past the end, so the
    // deletion has to drop the focus.
    EXPECT_FALSE(h.model().focus.focused_field);
    // Row ids follow the position, not the row: c was drawn with id 2 and now has id 1.
    EXPECT_TRUE(h.bounds(ElementId("form-delete", 1)));
    EXPECT_FALSE(h.bounds(ElementId("form-delete", 2)));
}

TEST(BodyTabRows, EmptyFormAddsAFieldAndBulkModeReplacesTheRows) {
    RowsHost h(BodyMode::form_url_encoded);
    h.draw();
    EXPECT_TRUE(h.painted("No form fields yet."));
    auto sends = h.text_with("nothing");
    ASSERT_TRUE(sends);
    // With no rows there is nothing to send, and the preview says so in the placeholder colour
    // rather than as a real body.
    EXPECT_EQ(sends->runs.front().color, hsla(h.model().themes.active_palette().text_placeholder));
    auto note = h.bounds(ElementId("add-form-param-button", 0));
    ASSERT_TRUE(note);

    h.press(ElementId("add-form-param-button", 0));
    ASSERT_EQ(h.request().form_params.size(), 1u);
    EXPECT_TRUE(h.request().form_params[0].enabled);
    // The new row's key takes the focus, so typing can start without another press.
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::FormKey, 0));
    EXPECT_TRUE(h.bounds(ElementId("form-enabled", 0)));

    // Only the target is switched; the row added above stays in the request. The editor then takes
    // the place of the rows and the add button, while the header and the "Sends" note remain.
    h.with([](VelmorApp& v) { v.boxes.bulk_edit_target = app::model::BulkTarget::FormRows; });
    h.draw();
    EXPECT_TRUE(h.bounds(ElementId("test-bulk-editor", 0)));
    EXPECT_TRUE(h.bounds(ElementId("test-section-header", 0)));
    EXPECT_FALSE(h.bounds(ElementId("form-enabled", 0)));
    EXPECT_FALSE(h.bounds(ElementId("add-form-param-button", 0)));
    EXPECT_TRUE(h.painted("Sends"));
    EXPECT_TRUE(h.painted("Pairs are percent-encoded"));
}

TEST(BodyTabRows, MultipartKindSwitchAndFile) {
    RowsHost h(BodyMode::multipart_form);
    h.draw();
    EXPECT_TRUE(h.painted("No parts yet."));
    EXPECT_FALSE(h.bounds(ElementId("test-section-header", 0)));
    h.press(ElementId("add-multipart-param-button", 0));
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::MultipartKey, 0));
    h.with([](VelmorApp& v) {
        auto& parts = v.tabs.tabs.front().request.multipart_params;
        // A value is needed here so that the presses below can show which of them clears it.
        parts[0].value = "hello";
        parts.push_back(MultipartParam{"b", "x", MultipartKind::text, "", "", true});
        v.clear_focus();
    });
    h.draw();
    // Row 1's options are 2 and 3.
    EXPECT_TRUE(h.bounds(ElementId("multipart-kind", 3)));
    // The button belongs to file parts, and both rows are still text.
    EXPECT_FALSE(h.bounds(ElementId("multipart-pick-file", 0)));

    // The kind it has already: nothing changes.
    h.press(ElementId("multipart-kind", 0));
    EXPECT_EQ(h.request().multipart_params[0].value, "hello");
    // Each row has two options, numbered row * 2 + option: row 0 has 0 for Text and 1 for File,
    // row 1 has 2 and 3. A real change of kind clears the value, since "hello" is text and not a
    // path.
    h.press(ElementId("multipart-kind", 1));
    EXPECT_EQ(h.request().multipart_params[0].kind, MultipartKind::file);
    EXPECT_EQ(h.request().multipart_params[0].value, "");
    EXPECT_TRUE(h.painted("no file selected"));
    ASSERT_TRUE(h.bounds(ElementId("multipart-pick-file", 0)));

    // A cancelled dialog changes nothing; a chosen file is stored by path.
    h.press(ElementId("multipart-pick-file", 0));
    ASSERT_EQ(h.t.platform->path_prompts.size(), 1u);
    h.t.platform->answer_paths(std::nullopt);
    // The dialog's answer arrives as queued work, so it has to run before the request is read.
    h.t.run_until_parked();
    EXPECT_EQ(h.request().multipart_params[0].value, "");
    h.press(ElementId("multipart-pick-file", 0));
    // Still one prompt and not two: the cancelled one was taken off the list when it was answered.
    ASSERT_EQ(h.t.platform->path_prompts.size(), 1u);
    h.t.platform->answer_paths(std::vector<std::string>{"D:\\uploads\\report final.pdf"});
    h.t.run_until_parked();
    EXPECT_EQ(h.request().multipart_params[0].value, "D:\\uploads\\report final.pdf");
    // The status names only the last component, while the request keeps the whole path, with its
    // backslashes and its space.
    EXPECT_EQ(h.model().status.text, "Attached report final.pdf");

    // Back to text empties the path; deleting row 0 renumbers row 1.
    h.press(ElementId("multipart-kind", 0));
    EXPECT_EQ(h.request().multipart_params[0].value, "");
    // Disabling part b before the deletion shows that the press on id 1 reaches the second row
    // while two rows exist.
    h.press(ElementId("multipart-enabled", 1));
    EXPECT_FALSE(h.request().multipart_params[1].enabled);
    h.press(ElementId("multipart-delete", 0));
    ASSERT_EQ(h.request().multipart_params.size(), 1u);
    EXPECT_EQ(h.request().multipart_params[0].key, "b");
    EXPECT_TRUE(h.bounds(ElementId("multipart-enabled", 0)));
    EXPECT_FALSE(h.bounds(ElementId("multipart-enabled", 1)));
}

// Calls the toggle functions directly, which allows states that no press on a drawn row could
// produce: no tab at all, and an index past the last row.
TEST(BodyTabRows, TogglesOpenATabAndIgnoreRowsPastTheEnd) {
    RowsHost h(BodyMode::form_url_encoded);
    h.with([](VelmorApp& v) {
        v.tabs.tabs.clear();
        // Cleared along with the list, so that the active id does not name a tab that is gone.
        v.tabs.active_id.reset();
        // The toggle asks for a tab it can change, and that alone opens one, even though no row
        // was there to flip.
        body::toggle_form_row(v, 0);
        EXPECT_EQ(v.tabs.tabs.size(), 1u);
        v.active_tab_mut().request.multipart_params = {MultipartParam{}};
        // The table has one row, so index 3 is past the end and the row stays enabled, as a
        // default `MultipartParam` is.
        body::toggle_multipart_row(v, 3);
        EXPECT_TRUE(v.active_tab().request.multipart_params[0].enabled);
        body::toggle_multipart_row(v, 0);
        EXPECT_FALSE(v.active_tab().request.multipart_params[0].enabled);
    });
}

}  // namespace
}  // namespace ui::testing
