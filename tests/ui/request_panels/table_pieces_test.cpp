// The key-value pieces that the Body tab draws through the editor's view
// services: the "Fields" header with its bulk-edit switch, the bulk editor,
// the empty notes and the add buttons of the form and multipart lists.
#include <gtest/gtest.h>

#include "ui/request_panels/editor_support.h"

namespace ui::request_panels::testing {
namespace {

using domain::persistence::RequestPanel;
using domain::request::BodyMode;
using domain::request::KeyValue;
using pui::ElementId;
using Tag = app::model::InputFieldTag;

// Puts the host's tab on the Body panel in the given mode. The method is POST because GET and HEAD
// make the panel say that it sends no body.
void body_in(EditorHost& h, BodyMode mode) {
    h.with([&](VelmorApp& v) {
        v.layout.request_panel = RequestPanel::body;
        auto& r = h.tab(v).request;
        r.method = "POST";
        r.body_mode = mode;
    });
}

TEST(RequestEditorViewsTablePieces, FormFieldsHeaderBulkEditorAndAddButton) {
    EditorHost h;
    body_in(h, BodyMode::form_url_encoded);
    h.draw();
    EXPECT_TRUE(h.painted("Fields"));
    EXPECT_TRUE(h.painted("No form fields yet."));
    EXPECT_TRUE(h.painted("Bulk Edit"));
    ASSERT_TRUE(h.bounds(ElementId("add-form-param-button")));
    EXPECT_TRUE(h.painted("Add field"));
    h.press(ElementId("add-form-param-button"));
    // One press adds one row. The size is asserted, since the steps below build on a working
    // button.
    ASSERT_EQ(h.model().tabs.tabs.front().request.form_params.size(), 1u);

    // Replaces the pressed-in row with known content, so the bulk text can be checked to the
    // letter: key a and value 1 become "a: 1".
    h.with([&](VelmorApp& v) { h.tab(v).request.form_params = {KeyValue{"a", "1", "", true}}; });
    h.draw();
    // Toggle 2 belongs to the form rows; 0 is the one of the params and 1 the one of the headers.
    // A press also leaves a fresh frame, so the checks after it need no draw.
    h.press(ElementId("bulk-edit-toggle", 2));
    EXPECT_EQ(h.model().boxes.bulk_edit_target, app::model::BulkTarget::FormRows);
    EXPECT_EQ(h.model().boxes.bulk_edit, "a: 1");
    EXPECT_EQ(h.model().status.text, "Editing fields as text");
    EXPECT_TRUE(h.painted("Key-Value Edit"));
    EXPECT_TRUE(h.painted("One per line as key: value."));
    EXPECT_FALSE(h.bounds(ElementId("add-form-param-button")));
    h.press(ElementId("bulk-edit-toggle", 2));
    EXPECT_FALSE(h.model().boxes.bulk_edit_target);
}

TEST(RequestEditorViewsTablePieces, MultipartEmptyNoteAndAddButton) {
    EditorHost h;
    body_in(h, BodyMode::multipart_form);
    h.draw();
    EXPECT_TRUE(h.painted("No parts yet."));
    ASSERT_TRUE(h.bounds(ElementId("add-multipart-param-button")));
    EXPECT_TRUE(h.painted("Add part"));
    h.press(ElementId("add-multipart-param-button"));
    EXPECT_EQ(h.model().tabs.tabs.front().request.multipart_params.size(), 1u);
    // The note belongs to the empty list alone: one added part, still blank, is enough to remove
    // it.
    EXPECT_FALSE(h.painted("No parts yet."));
}

}  // namespace
}  // namespace ui::request_panels::testing
