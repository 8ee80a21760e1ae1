// Files dropped on the Body tab inside the root's drop handler: a file part
// and the binary body's path box take what lands on them; anywhere else the
// drop goes on to the root, which imports it.
#include <gtest/gtest.h>

#include "app/root_handlers/root_handlers.h"
#include "ui/body/body_tab.h"
#include "ui/body/table_services.h"
#include "ui/fields/fields_support.h"

namespace ui::testing {
namespace {

namespace fs = std::filesystem;
using app::storage::load_testing::put_file;
using app::storage::load_testing::TempDir;
using domain::request::BodyMode;
using domain::request::MultipartKind;
using domain::request::MultipartParam;
using platform::ui::ElementId;
using platform::ui::Point;

// Stands in for the library: records the paths the root hands on.
struct DropRecorder : app::root_handlers::RootHost {
    // Paths in the order the handler passed them on. An empty list means the drop was taken
    // further in, or refused there, and never got to the root.
    std::vector<std::string> opened;
    void open_dropped_path(VelmorApp&, fs::path const& path, platform::ui::Context<VelmorApp>&) override {
        opened.push_back(path.string());
    }
};

// Draws the Body tab in a padded box wrapped by `take_file_drops`, so each drop is offered inside
// the root's own handler. The model and the test share one recorder, which lets the test see what
// came through.
struct DropHost : Host {
    std::shared_ptr<DropRecorder> root = std::make_shared<DropRecorder>();
    explicit DropHost(BodyMode mode)
        : Host([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              auto box = platform::ui::div().size_full().flex_col().p(12).child(
                  body::render_body_tab(a, p, cx, a.active_tab().request.body_mode));
              return app::root_handlers::take_file_drops(std::move(box), cx.app).into_any();
          }) {
        with([&](VelmorApp& v) {
            v.services = std::make_shared<TableServices>();
            v.root_host = root;
            auto& r = v.tabs.tabs.front().request;
            r.body_mode = mode;
            // `spot_at` counts on this order: index 0 is the text part and index 1 the file part.
            // The text part's "hi" must survive each case.
            r.multipart_params = {MultipartParam{"note", "hi", MultipartKind::text, "", "", true},
                                  MultipartParam{"report", "", MultipartKind::file, "", "", true}};
            // A marker: when it is still there after a drop, the Body tab reported nothing.
            v.set_status("before");
        });
    }
    domain::request::RequestState const& request() { return model().tabs.tabs.front().request; }
};

// Where a drop lands, by what the last frame laid out there.
enum class Spot { PartBox, PartButton, TextPart, BelowParts, BinaryBox };

// Works from the bounds of the last drawn frame, so the host has to be drawn first. Gives nullopt
// when the element was not laid out, for example when the tab shows another mode.
std::optional<Point> spot_at(DropHost& h, Spot spot) {
    // The element's centre moved by (dx, dy). A button with its left edge at 200 and a width of 60
    // has its centre at 230, and dx = -80 gives 150, which is 50 to the left of the button.
    auto at = [&](char const* name, std::int64_t i, float dx, float dy) -> std::optional<Point> {
        auto b = h.bounds(ElementId(name, i));
        if (!b) return std::nullopt;
        return Point{b->origin.x + b->size.width / 2 + dx, b->origin.y + b->size.height / 2 + dy};
    };
    switch (spot) {
        // Left of the button: inside the part's value cell.
        case Spot::PartBox: return at("multipart-pick-file", 1, -80, 0);
        case Spot::PartButton: return at("multipart-pick-file", 1, 0, 0);
        case Spot::TextPart: return at("multipart-kind", 0, 0, 0);
        // `TableServices` draws this button 34 high, so its lower edge is 17 below the centre and
        // the point lies 23 further down, outside the table.
        case Spot::BelowParts: return at("add-multipart-param-button", 0, 0, 40);
        case Spot::BinaryBox: return at("binary-pick-file", 0, -100, 0);
    }
    return std::nullopt;
}

TEST(BodyDrops, WhatLandsOnAFilePartOrThePathBoxIsItsFileAndTheRestIsImported) {
    TempDir dir;
    // All three exist on disk, so the folder cases differ from the file cases only in what the
    // path is.
    auto const one = dir.path() / "f1.bin", two = dir.path() / "f2.bin", folder = dir.path() / "shots";
    put_file(one, "1");
    put_file(two, "2");
    fs::create_directories(folder);
    auto const multipart = BodyMode::multipart_form, binary = BodyMode::binary_file;
    std::string const not_a_file = "Can't attach " + folder.string() + ": it is not a file";
    // The case drops {f2.bin, f1.bin}: the first in drop order is attached, not the first by name.
    std::string const first_of_two = "Attached f2.bin (only the first of the 2 dropped items)";
    struct Case {
        char const* name;
        BodyMode mode;
        Spot spot;
        std::vector<fs::path> dropped;
        // The first dropped is the part's file (or the binary body's) after it.
        bool attached;
        std::string status;
        bool error;
        // Handed on to the root, which imports it.
        bool imported;
    } const cases[] = {
        {"a file on the part's box", multipart, Spot::PartBox, {one}, true, "Attached f1.bin", false, false},
        {"a file on its button", multipart, Spot::PartButton, {one}, true, "Attached f1.bin", false, false},
        {"two files on the part", multipart, Spot::PartBox, {two, one}, true, first_of_two, false, false},
        {"a folder on the part", multipart, Spot::PartBox, {folder}, false, not_a_file, true, false},
        {"a file on a text part", multipart, Spot::TextPart, {one}, false, "before", false, true},
        {"a file below the parts", multipart, Spot::BelowParts, {one}, false, "before", false, true},
        {"a file on the path box", binary, Spot::BinaryBox, {one}, true, "Body set to f1.bin", false, false},
        {"a folder on the path box", binary, Spot::BinaryBox, {folder}, false, not_a_file, true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so that the status, the parts and the recorder start out the
        // same.
        DropHost h(c.mode);
        h.draw();
        auto const at = spot_at(h, c.spot);
        ASSERT_TRUE(at) << "not drawn";
        std::vector<std::string> paths;
        for (auto const& p : c.dropped) paths.push_back(p.string());
        h.win->window().dispatch_file_drop(*at, paths);
        h.t.run_until_parked();
        // A refused or imported drop must leave the field empty, as it began. For {f2.bin, f1.bin}
        // on the part this is the path of f2.bin.
        std::string const held = c.attached ? paths.front() : "";
        auto const& r = h.request();
        // Both fields are compared in each case, so a drop that filled the field of the other mode
        // would show up here.
        EXPECT_EQ(r.multipart_params[1].value, c.mode == multipart ? held : "");
        EXPECT_EQ(r.binary_file, c.mode == binary ? held : "");
        EXPECT_EQ(r.multipart_params[0].value, "hi");
        EXPECT_EQ(h.model().status.text, c.status);
        EXPECT_EQ(h.model().status.is_error, c.error);
        // A refused folder also expects an empty list: the target that reports the error has used
        // up the drop, and the root must not import it as well.
        EXPECT_EQ(h.root->opened, c.imported ? paths : std::vector<std::string>{});
        // What the part holds is drawn in its box.
        if (c.attached) {
            h.draw();
            EXPECT_TRUE(h.painted(held));
        }
    }
}

}  // namespace
}  // namespace ui::testing
