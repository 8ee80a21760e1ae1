// The single-line field: what the static presentation paints (masks,
// annotated dates, placeholder colours, selection runs, the caret), the
// expanded cell's limits, a press on an unresolved placeholder, and the
// hosted presentation keeping its input's settings in step.
#include "ui/fields/template_field.h"

#include <gtest/gtest.h>

#include "domain/templates/interpolate.h"
#include "fields_support.h"

namespace ui::testing {
namespace {

using fields::FieldLayout;
using fields::render_template_field;
using platform::ui::ElementId;

// What a case passes to render_template_field. The cases fill it with brace lists, so the order of
// the members matters.
struct Shown {
    InputField field = Tag::AuthToken;
    std::string text;
    std::string placeholder = "token";
    FieldLayout layout = FieldLayout::Standalone;
    bool secret = false;
};

// One field, 300 px wide and 32 px high, at the top of the window.
struct FieldHost : Host {
    Shown shown;
    explicit FieldHost(Shown s)
        : Host([this](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              return platform::ui::div()
                  .w(300)
                  .child(render_template_field(a, shown.field, shown.text, shown.placeholder, shown.layout,
                                               shown.secret, p, cx)
                             .h(32)
                             .text_size(12))
                  .into_any();
          }),
          shown(std::move(s)) {
        // The view reads `shown` through the captured `this`, and `shown` is built after the Host
        // base. Drawing has to wait for this body, and a FieldHost must stay where it was built.
        draw();
    }
    // Writes the focus straight into the model, with byte offsets into the text. As host_inputs is
    // off, no frame hosts an input, and the static presentation draws the caret and selection
    // itself.
    void focus(std::uint64_t caret, std::optional<std::pair<std::uint64_t, std::uint64_t>> sel = {}) {
        with([&](VelmorApp& v) {
            v.focus.focused_field = shown.field;
            v.focus.field_caret = caret;
            v.focus.field_selection = sel;
        });
        draw();
    }
};

TEST(fields_template, MasksAndPlaceholders) {
    struct Case {
        char const* name;
        Shown shown;
        bool focus;
        char const* painted;
    };
    // Two characters in four bytes: the mask has one star a byte, so an offset into the text is
    // the same offset into the mask.
    std::string const two_wide = "\xC3\xA9\xC3\xA9";
    Case const cases[] = {
        {"empty shows the placeholder", {Tag::AuthToken, "", "token"}, false, "token"},
        {"secret standalone masks bytes",
         {Tag::AuthToken, two_wide, "", FieldLayout::Standalone, true},
         false,
         "****"},
        {"secret standalone stays masked while edited",
         {Tag::AuthToken, "abc", "", FieldLayout::Standalone, true},
         true,
         "***"},
        {"secret cell masked until focused",
         {InputField(Tag::ParamValue, 0), "abc", "", FieldLayout::Cell, true},
         false,
         "***"},
        {"secret cell shown while focused",
         {InputField(Tag::ParamValue, 0), "abc", "", FieldLayout::Cell, true},
         true,
         "abc"},
    };
    for (auto const& c : cases) {
        FieldHost h(c.shown);
        if (c.focus) h.focus(0);
        // text_with also matches a longer line, `***` inside `****` for one, so the full text is
        // compared as well.
        auto const* t = h.text_with(c.painted);
        ASSERT_NE(t, nullptr) << c.name;
        EXPECT_EQ(t->text, c.painted) << c.name;
    }
}

TEST(fields_template, TodayIsAnnotatedOnlyWithoutFocus) {
    FieldHost h({Tag::Url, "a {{today}} b", "", FieldLayout::Standalone});
    auto now = app::local_now();
    // Taking the date from the resolver keeps its format out of the test.
    auto today = *domain::templates::resolve_placeholder("today", now, h.model().variables);
    std::string const annotated = "a {{today:" + today + "}} b";
    auto const* t = h.text_with("today");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text, annotated);
    auto accent = hsla(h.model().themes.active_palette().accent);
    // Byte 4 is the `t` of `today`, after `a {{`; byte 0 is plain text.
    EXPECT_EQ(run_at(*t, 4)->color, accent);
    EXPECT_NE(run_at(*t, 0)->color, accent);
    // With the focus the literal text comes back; an added date would shift the byte offsets
    // behind it against the stored caret.
    h.focus(0);
    EXPECT_EQ(h.text_with("today")->text, "a {{today}} b");
}

TEST(fields_template, PlaceholderColoursAndSelectionRuns) {
    // By bytes: `x` is 0, `nope` is 3 to 6, its closing braces are 7 and 8, the second placeholder
    // starts at 9 and its `t` is 12. The unknown name takes the error colour, the built-in one the
    // accent.
    FieldHost h({Tag::Url, "x{{nope}}{{$timestamp}}", ""});
    auto palette = h.model().themes.active_palette();
    auto const* t = h.text_with("nope");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(run_at(*t, 3)->color, hsla(palette.error));
    EXPECT_EQ(run_at(*t, 12)->color, hsla(palette.accent));
    // A selection from inside the unknown name into the text after it.
    h.focus(5, std::pair{5, 11});
    t = h.text_with("nope");
    ASSERT_NE(t, nullptr);
    auto sel = hsla(palette.selection);
    // The selection 5 to 11 excludes its end, so bytes 5 to 10 get the background. It cuts through
    // both placeholders, and each part keeps its text colour under it.
    EXPECT_EQ(run_at(*t, 4)->background, platform::ui::kTransparent);
    EXPECT_EQ(run_at(*t, 5)->color, hsla(palette.error));
    EXPECT_EQ(run_at(*t, 5)->background, sel);
    EXPECT_EQ(run_at(*t, 10)->color, hsla(palette.accent));
    EXPECT_EQ(run_at(*t, 10)->background, sel);
    EXPECT_EQ(run_at(*t, 12)->background, platform::ui::kTransparent);
    // No caret while a selection shows.
    EXPECT_TRUE(h.quads_of(2, 18).empty());
}

TEST(fields_template, CaretOfAFocusedStaticField) {
    FieldHost h({Tag::Url, "", "placeholder"});
    h.focus(0);
    auto carets = h.quads_of(2, 18);
    ASSERT_EQ(carets.size(), 1u);
    auto box = *h.bounds(ElementId("field", 1));
    // At the text's start, centred in the 32 px field.
    EXPECT_FLOAT_EQ(carets[0]->bounds.left(), box.left() + 10 + 1);
    // Half of 32 less half of 18 puts the caret 7 px below the field's top.
    EXPECT_FLOAT_EQ(carets[0]->bounds.top(), box.top() + 16 - 9);
    EXPECT_EQ(carets[0]->background, hsla(h.model().themes.active_palette().accent));
    EXPECT_TRUE(h.painted("placeholder"));
}

TEST(fields_template, ExpandedCellIsCappedWhileNotFocused) {
    // At 12.5 px a character takes 6.25 px, so at most 32 fit in 200 px and the text needs 13
    // lines or more, well over the cap.
    std::string long_text(400, 'w');
    Shown s{InputField(Tag::ParamValue, 0), long_text, "", FieldLayout::ExpandedCell};
    Host h([&](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
        return platform::ui::div()
            .w(200)
            .child(render_template_field(a, s.field, s.text, "", s.layout, false, p, cx).text_size(12.5f))
            .into_any();
    });
    h.draw();
    auto id = ElementId("field", 2000);
    EXPECT_FLOAT_EQ(h.bounds(id)->size.height, 123);
    h.with([&](VelmorApp& v) {
        v.focus.focused_field = s.field;
        v.focus.field_caret = 0;
    });
    h.draw();
    EXPECT_GT(h.bounds(id)->size.height, 123);
}

TEST(fields_template, PressOnAnUnresolvedPlaceholderOpensItsPopup) {
    FieldHost h({Tag::Url, "https://{{host}}/x", ""});
    // The view paints `shown.text`, not the request's url, so both are given the same string.
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.url = "https://{{host}}/x"; });
    h.draw();
    // The placeholder covers bytes 8 to 15. The point is 10 px of padding plus 11 characters plus
    // 1 px, inside the `o` of `host`. press() would aim at the centre, 150 px in, where this 108
    // px text has already ended.
    auto box = *h.bounds(ElementId("field", 1));
    // Characters are 6 px wide at 12 px; "host" starts at byte 10.
    platform::ui::Point at{box.left() + 10 + 11 * 6 + 1, box.center().y};
    h.win->mouse_down(at);
    h.t.run_until_parked();
    auto const& m = h.model();
    EXPECT_EQ(m.focus.focused_field, InputField(Tag::Url));
    EXPECT_EQ(m.focus.completions.missing_variable, "host");
    // The caret goes where the pointer maps to, inside the placeholder.
    EXPECT_EQ(m.focus.field_caret, m.field_offset_at(Tag::Url, at.x, at.y));
    EXPECT_GE(m.focus.field_caret, 8u);
    EXPECT_LT(m.focus.field_caret, 16u);
    EXPECT_TRUE(m.hosted_input(Tag::Url) == nullptr);
}

TEST(fields_template, PressOnPlainTextHostsTheField) {
    FieldHost h({Tag::Url, "https://example.com", ""});
    // The text ends 124 px in, so the centre lies behind it. host_inputs is off, so the input has
    // to come from the press and not from a frame.
    h.win->mouse_down(h.bounds(ElementId("field", 1))->center());
    h.t.run_until_parked();
    auto const& m = h.model();
    EXPECT_EQ(m.focus.focused_field, InputField(Tag::Url));
    EXPECT_FALSE(m.focus.completions.missing_variable.has_value());
    EXPECT_NE(m.hosted_input(Tag::Url), nullptr);
}

// A field inside a row that acts on a press (a sidebar folder header folds
// on one): a press that places the caret in the field, drawn static or
// hosted, stays with the field.
TEST(fields_template, APressInTheFieldDoesNotReachTheRowAroundIt) {
    for (bool hosted : {false, true}) {
        int row_presses = 0;
        Host h([&](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
            auto const* text = a.field_text(Tag::FolderRename);
            return platform::ui::div()
                .w(300)
                .on_mouse_down(platform::ui::MouseButton::Left,
                               [&](platform::ui::MouseDownEvent const&, platform::ui::Window&,
                                   platform::ui::App&) { ++row_presses; })
                .child(render_template_field(a, Tag::FolderRename, text ? *text : "", "Folder name",
                                             FieldLayout::Standalone, false, p, cx)
                           .h(26))
                .into_any();
        });
        // With this on, each frame syncs the inputs before the view is built, so the focused field
        // is hosted by the time it is rendered.
        h.host_inputs = hosted;
        h.with([&](VelmorApp& v) {
            v.boxes.folder_rename = "Users";
            if (hosted) v.focus_field(Tag::FolderRename);
        });
        h.draw();
        // Checks that the field is drawn the way the case means before the press; otherwise both
        // rounds could test the same presentation.
        ASSERT_EQ(h.model().hosted_input(Tag::FolderRename) != nullptr, hosted);
        h.press(ElementId("field", InputField(Tag::FolderRename).element_number()));
        EXPECT_EQ(row_presses, 0) << (hosted ? "hosted" : "static");
        EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::FolderRename));
    }
}

TEST(fields_template, HostedInputTakesPlaceholderMaskAndHighlights) {
    Host h([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
        auto text = a.field_text(Tag::AuthPassword);
        return render_template_field(a, Tag::AuthPassword, text ? *text : "", "password",
                                     FieldLayout::Standalone, true, p, cx)
            .h(32)
            .into_any();
    });
    h.host_inputs = true;
    h.with([](VelmorApp& v) {
        v.tabs.tabs.front().request.auth.password = "{{nope}}";
        v.focus_field(Tag::AuthPassword);
    });
    h.draw();
    auto const* input = h.model().hosted_input(Tag::AuthPassword);
    ASSERT_NE(input, nullptr);
    auto const& t = input->read(*h.t.app);
    EXPECT_EQ(t.placeholder(), "password");
    EXPECT_TRUE(t.masked());
    ASSERT_EQ(t.highlights().at(1).size(), 1u);
    // The highlight ends with the text: `{{nope}}` is 8 bytes long. Masking does not remove it.
    EXPECT_EQ(t.highlights().at(1)[0].end, 8u);
    EXPECT_EQ(t.highlights().at(1)[0].style.color, hsla(h.model().themes.active_palette().error));
}

TEST(fields_template, AnnotatedDatesKeepOtherPlaceholders) {
    domain::variables::VariableContext vars;
    auto now = app::local_now();
    // The unknown `{{x}}` stays, and ` now : iso` loses the spaces around the name. What follows
    // the colon depends on the clock, so the start alone is compared.
    EXPECT_EQ(fields::annotate_date_placeholders("{{x}} {{ now : iso}}", vars, now).find("{{x}} {{now:"), 0u);
    // Without closing braces nothing is a placeholder, and the text is returned as it was.
    EXPECT_EQ(fields::annotate_date_placeholders("{{today", vars, now), "{{today");
    EXPECT_EQ(fields::mask_text("\xC3\xA9"), "**");
}

}  // namespace
}  // namespace ui::testing
