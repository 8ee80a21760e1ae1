// The request editor's rows where room is short, by real X input: a tab's
// count badge of three or four digits stays one line, and the parts of a
// multipart body lay out without one text over another when the
// generated-code panel takes half the window.
#include <algorithm>

#include "layout_check.h"
#include "real_steps.h"
#include "send_steps.h"

namespace real_input {
namespace {

// "Orders API" with a request of many headers and an upload of three parts.
class RealInputRequestRows : public ::testing::Test {
protected:
    void SetUp() override { folder = put_orders_collection(root.path()); }

    void put_headers(std::string const& name, int count, int seq) {
        std::string rows;
        for (int i = 0; i < count; ++i) rows += "  - {name: h" + std::to_string(i) + ", value: v}\n";
        put_file(folder / (name + ".yml"), "info:\n  name: " + name +
                                               "\n  type: http\n  seq: " + std::to_string(seq) +
                                               "\nhttp:\n  method: GET\n  url: " + "http://127.0.0.1:9/" +
                                               name + "\n  headers:\n" + rows);
    }

    TempDir root;
    fs::path folder;
};

TEST_F(RealInputRequestRows, ACountBadgeStaysOnOneLine) {
    for (int count : {202, 1234}) put_headers("headers-" + std::to_string(count), count, count);
    SEND_WINDOW(w, root.path());
    for (int count : {202, 1234}) {
        std::string const digits = std::to_string(count);
        SCOPED_TRACE(digits);
        ASSERT_TRUE(open_request(w, "headers-" + digits));
        auto const tab = w.bounds("request-tab-headers");
        ASSERT_TRUE(tab);
        std::vector<std::string> drawn;
        for (auto const* t : w.window().scene().all<platform::ui::TextPrimitive>())
            if (tab->contains(t->origin) && t->text != "Headers") drawn.push_back(t->text);
        EXPECT_EQ(drawn, std::vector<std::string>{digits}) << "the badge's lines";
        if (auto shot = w.read_back()) RealWindow::save_png("real-input-count-badge-" + digits, *shot);
    }
}

TEST_F(RealInputRequestRows, MultipartPartsLayOutBesideTheCodePanel) {
    put_file(folder / "upload.yml",
             "info:\n  name: Upload\n  type: http\n  seq: 3\nhttp:\n  method: POST\n  url: "
             "http://127.0.0.1:9/upload\n  body:\n    type: multipart-form\n    data:\n"
             "    - {name: avatar, type: file, value: [/tmp/a-long-file-name-for-the-avatar.png]}\n"
             "    - {name: description, value: some text value here}\n"
             "    - {name: note, type: file, value: []}\n");
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Upload"));
    ASSERT_TRUE(w.click("request-tab-body"));
    ASSERT_TRUE(w.click("code-panel-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] {
        return w.window().bounds_of({"multipart-body-panel", 0}).has_value();
    })) <<
        [&] {
            if (auto shot = w.read_back()) RealWindow::save_png("real-input-multipart-missing", *shot);
            return w.model().status.text;
        }();
    for (Size size : {Size{1040, 720}, Size{900, 700}}) {
        std::string const label = std::to_string(static_cast<int>(size.width));
        SCOPED_TRACE(label);
        ASSERT_TRUE(w.resize(size));
        // Overlaps only: a long path is cut inside its own field.
        EXPECT_TRUE(laid_out(w, {}));
        auto const panel = w.window().bounds_of({"multipart-body-panel", 0});
        ASSERT_TRUE(panel);
        for (std::int64_t i = 0; i < 3; ++i) {
            auto const remove = w.window().bounds_of(platform::ui::ElementId("multipart-delete", i));
            ASSERT_TRUE(remove) << "part " << i;
            EXPECT_LE(remove->right(), panel->right() + 0.5f)
                << "part " << i << "'s delete button is pushed out";
        }
        if (auto shot = w.read_back())
            RealWindow::save_png("real-input-multipart-code-panel-" + label, *shot);
    }
}

}  // namespace
}  // namespace real_input
