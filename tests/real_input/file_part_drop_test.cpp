// Attaching files without a desktop portal, by real X input: "Choose…" of a
// multipart file part and of the binary body says what works instead, and a
// file dragged from outside onto the part (or the path box), as a file
// manager drags it, becomes its file. A drop on the sidebar still imports.
#include "platform/ui/sdl/file_picker.h"
#include "real_steps.h"
#include "send_steps.h"
#include "support/own_session.h"
#include "support/real_input/xdnd_drag.h"

namespace real_input {
namespace {

using platform::ui::ElementId;
using platform::ui::sdl::no_chooser_text;

class RealInputFilePartDrop : public ::testing::Test {
protected:
    void SetUp() override {
        folder = put_orders_collection(root.path());
        put_file(folder / "upload.yml",
                 "info:\n  name: Upload\n  type: http\n  seq: 3\nhttp:\n  method: POST\n  url: "
                 "http://127.0.0.1:9/upload\n");
        put_file(one, "one");
        put_file(two, "two");
        put_file(shop, R"({"info": {"name": "Shop", "schema": )"
                       R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
                       R"( "item": [{"name": "List shops", "request": {"method": "GET",)"
                       R"( "url": "http://127.0.0.1:9/shops"}}]})");
    }

    std::optional<Bounds> bounds(RealWindow& w, char const* name, std::int64_t i = 0) {
        return w.window().bounds_of(ElementId(name, i));
    }
    // Left of the element, inside the box it follows (a part's value cell,
    // the binary body's path box).
    std::optional<Point> left_of(RealWindow& w, char const* name, std::int64_t i = 0) {
        auto b = bounds(w, name, i);
        if (!b) return std::nullopt;
        return Point{b->left() - 60, b->top() + b->size.height / 2};
    }
    // The file dragged to `at` and dropped there, the X pointer resting at
    // `pointer` meanwhile.
    ::testing::AssertionResult drop(RealWindow& w, Point at, Point pointer, fs::path const& file) {
        w.hover(pointer);
        auto drag = XdndDrag::start(w.x->window(), at, {file.string()});
        if (!drag) return ::testing::AssertionFailure() << "the window takes no drops";
        if (!w.wait_for([&] { return drag->step(); }))
            return ::testing::AssertionFailure() << "the drop hung";
        return ::testing::AssertionSuccess();
    }
    // "Choose…" pressed, until the status line says that no chooser
    // answered, in the words for that place.
    ::testing::AssertionResult choose_without_portal(RealWindow& w, char const* button,
                                                     std::string const& said) {
        auto at = bounds(w, button);
        if (!at) return ::testing::AssertionFailure() << button << " is not drawn";
        w.click_at({at->left() + at->size.width / 2, at->top() + at->size.height / 2});
        if (!w.wait_for([&] { return w.model().status.text == said; }, 30s))
            return ::testing::AssertionFailure() << "status: " << w.model().status.text;
        if (!w.wait_for([&] { return drawn(w, "No file chooser: no desktop portal answered."); }))
            return ::testing::AssertionFailure() << "the status line does not show it";
        return ::testing::AssertionSuccess();
    }
    std::string part_file(RealWindow& w) {
        auto const& parts = w.model().active_tab().request.multipart_params;
        return parts.empty() ? "(no part)" : parts[0].value;
    }

    TempDir root;
    fs::path folder;
    fs::path const one = root.path() / "files" / "f1.bin";
    fs::path const two = root.path() / "files" / "f2.bin";
    fs::path const shop = root.path() / "files" / "shop.postman_collection.json";
};

TEST_F(RealInputFilePartDrop, WithoutAPortalAFileDroppedOnThePartIsItsFile) {
    // A bus of the test's own, with no portal on it.
    test_support::SessionBus bus;
    std::optional<test_support::ScopedVariable> on_bus;
    if (!bus.address.empty()) on_bus.emplace("DBUS_SESSION_BUS_ADDRESS", bus.address);
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Upload"));
    ASSERT_TRUE(w.click("request-tab-body"));
    ASSERT_TRUE(click_indexed(w, "body-mode", 1));
    ASSERT_TRUE(w.wait_for([&] { return bounds(w, "multipart-body-panel").has_value(); }));
    ASSERT_TRUE(w.click("add-multipart-param-button"));
    ASSERT_TRUE(w.type("report"));
    ASSERT_TRUE(click_indexed(w, "multipart-kind", 1));
    ASSERT_TRUE(w.wait_for([&] { return bounds(w, "multipart-pick-file").has_value(); }));
    ASSERT_TRUE(drawn(w, "no file selected"));

    ASSERT_TRUE(choose_without_portal(
        w, "multipart-pick-file",
        no_chooser_text("Drop the file on the part, or type its path into the part's box")));
    shot(w, "real-input-file-part-no-chooser");

    auto const collections = w.model().profile.collection_list().size();
    struct Case {
        char const* name;
        bool pointer_on_the_part;
        fs::path const* file;
    } const cases[] = {
        {"the pointer on the part", true, &one},
        // A Wayland drag that reaches the window through XWayland leaves
        // the X pointer where it was: the drag's own point decides.
        {"the pointer left on the sidebar", false, &two},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const at = left_of(w, "multipart-pick-file");
        ASSERT_TRUE(at);
        ASSERT_TRUE(drop(w, *at, c.pointer_on_the_part ? *at : Point{120, 400}, *c.file));
        EXPECT_TRUE(w.wait_for([&] { return part_file(w) == c.file->string(); }))
            << "part: " << part_file(w) << "; status: " << w.model().status.text;
        EXPECT_EQ(w.model().status.text, "Attached " + c.file->filename().string());
        EXPECT_TRUE(w.wait_for([&] { return drawn(w, c.file->string()); })) << "the box does not show it";
        EXPECT_FALSE(app::library::library_state(w.model()).imports.import_flow) << "it was imported";
        EXPECT_EQ(w.model().profile.collection_list().size(), collections);
    }
    EXPECT_EQ(w.model().active_tab().request.multipart_params[0].key, "report");
    shot(w, "real-input-file-part-dropped");

    // The binary body's path box likewise.
    ASSERT_TRUE(click_indexed(w, "body-mode", 3));
    ASSERT_TRUE(w.wait_for([&] { return bounds(w, "binary-pick-file").has_value(); }));
    ASSERT_TRUE(choose_without_portal(
        w, "binary-pick-file", no_chooser_text("Drop the file on the path box, or type its path into it")));
    auto const box = left_of(w, "binary-pick-file");
    ASSERT_TRUE(box);
    ASSERT_TRUE(drop(w, *box, *box, one));
    EXPECT_TRUE(w.wait_for([&] { return w.model().active_tab().request.binary_file == one.string(); }))
        << "status: " << w.model().status.text;
    EXPECT_EQ(w.model().status.text, "Body set to f1.bin");
    EXPECT_EQ(w.model().profile.collection_list().size(), collections);

    // Anywhere else a drop still imports.
    Point const sidebar{120, 400};
    ASSERT_TRUE(drop(w, sidebar, sidebar, shop));
    EXPECT_TRUE(w.wait_for([&] { return find_request(w.app, "List shops") != nullptr; }, 30s))
        << "status: " << w.model().status.text;
    EXPECT_EQ(w.model().profile.collection_list().size(), collections + 1);
}

}  // namespace
}  // namespace real_input
