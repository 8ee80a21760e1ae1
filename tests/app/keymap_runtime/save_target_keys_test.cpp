// The save-target menu's keys in its search field: Up and Down move the
// highlight, Enter confirms it; with the menu closed Enter makes a
// collection from the text.
#include <gtest/gtest.h>

#include "key_support.h"

namespace app::keymap_runtime::testing {
namespace {

using app::model::InputFieldTag;

TEST(SaveTargetKeys, MoveConfirmAndCreate) {
    Keys k;
    k.with([](VelmorApp& a) {
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Shop";
        a.profile.collections_mut().push_back(c);
        a.active_tab_mut().request.url = "https://api.test/orders";
        a.toggle_new_collection_popover();
        a.insert_text("Billing");
    });
    // One row ("Shop" does not match) is gone: only the create entry is left.
    k.dispatch("down", false);
    EXPECT_EQ(k.get().transient.collection_menu_selection, 0u);
    k.with([](VelmorApp& a) {
        a.boxes.new_collection.clear();
        a.focus.field_caret = 0;
    });
    k.dispatch("up", false);
    EXPECT_EQ(k.get().transient.collection_menu_selection, 0u);
    k.dispatch("enter", false);
    EXPECT_EQ(k.get().status.text, "Added request to collection: Shop");
    EXPECT_FALSE(k.get().transient.new_collection_popover);

    // Closed menu: Enter in the field creates the collection.
    k.with([](VelmorApp& a) {
        a.focus_field(InputFieldTag::NewCollection);
        a.insert_text("Billing");
    });
    k.dispatch("enter", false);
    EXPECT_EQ(k.get().profile.collection_list().back().name, "Billing");
    EXPECT_EQ(k.get().status.text, "Created new collection");
}

}  // namespace
}  // namespace app::keymap_runtime::testing
