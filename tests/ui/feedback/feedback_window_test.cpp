// The feedback window in the root view: its states, hints, field borders,
// rows and presses; and the response menu's Copy Visible.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/feedback/feedback_ops.h"
#include "app/response/search_copy.h"
#include "ui/chrome/roles.h"
#include "ui/feedback/feedback_view.h"
#include "ui/root/root_support.h"

namespace ui::feedback {
namespace {

using root::testing::RootFixture;
using Tag = app::model::InputFieldTag;

std::vector<std::string> texts(platform::ui::TestWindow& w) {
    std::vector<std::string> out;
    for (auto const* p : w.scene().all<platform::ui::TextPrimitive>()) out.push_back(p->text);
    return out;
}

bool shows(platform::ui::TestWindow& w, std::string_view text) {
    auto all = texts(w);
    return std::find(all.begin(), all.end(), text) != all.end();
}

TEST(FeedbackWindow, HintsFollowTheFirstFailingCheck) {
    struct Case {
        char const* title;
        char const* message;
        char const* email;
        bool shown;
        FormHint hint;
    } const cases[] = {
        {"", "", "", false, FormHint::None},  // no hint before the first Send
        {"", "", "", true, FormHint::Title},  // both empty: the title alone
        {"   ", "x", "", true, FormHint::Title},
        {"Crash", " \t", "", true, FormHint::Description},
        {"Crash", "It fell over", "   ", true, FormHint::None},
        {"Crash", "It fell over", "  me@example.com ", true, FormHint::None},
        {"Crash", "It fell over", "not an address", true, FormHint::Email},
    };
    RootFixture f;
    for (auto const& c : cases) {
        auto& m = f.model();
        m.boxes.feedback_title = c.title;
        m.boxes.feedback_message = c.message;
        m.boxes.feedback_email = c.email;
        m.feedback.show_errors = c.shown;
        EXPECT_EQ(form_hint(f.read()), c.hint) << c.title << "|" << c.message << "|" << c.email;
    }

    // Drawn: only the failing field's hint shows, and it moves as the user types.
    auto& m = f.model();
    m.feedback.open = true;
    m.feedback.show_errors = true;
    m.boxes.feedback_title.clear();
    m.boxes.feedback_message.clear();
    m.boxes.feedback_email.clear();
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Give the report a title."));
    EXPECT_FALSE(shows(f.w, "Describe what happened."));
    f.model().boxes.feedback_title = "Crash";
    f.redraw();
    EXPECT_FALSE(shows(f.w, "Give the report a title."));
    EXPECT_TRUE(shows(f.w, "Describe what happened."));
}

TEST(FeedbackWindow, ScreenshotRowsCountAndRemove) {
    EXPECT_EQ(attachment_count_text(0), "");
    EXPECT_EQ(attachment_count_text(1), "1 attachment");
    EXPECT_EQ(attachment_count_text(12), "12 attachments");

    RootFixture f;
    f.model().feedback.open = true;
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Add Screenshots\u2026"));
    EXPECT_TRUE(shows(f.w, "Send Feedback"));

    f.model().feedback.screenshots = {"/home/ana/shots/login.png", "bare.png"};
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Add More\u2026"));
    EXPECT_TRUE(shows(f.w, "2 attachments"));
    EXPECT_TRUE(shows(f.w, "login.png"));
    EXPECT_TRUE(shows(f.w, "/home/ana/shots"));
    EXPECT_TRUE(f.has("feedback-screenshot-1"));

    EXPECT_TRUE(f.w.click_on({"feedback-screenshot-remove", 0}));
    ASSERT_EQ(f.read().feedback.screenshots.size(), 1u);
    EXPECT_EQ(f.read().feedback.screenshots[0], "bare.png");
    EXPECT_TRUE(f.read().feedback.open);
    f.redraw();
    EXPECT_TRUE(shows(f.w, "1 attachment"));
}

TEST(FeedbackWindow, PressesInsideKeepItOpenOutsideClose) {
    RootFixture f;
    app::feedback::open_feedback(f.model());
    f.model().boxes.feedback_title = "Draft";
    f.redraw();
    auto win = f.w.bounds("feedback-window");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->size.width, 560);
    // On the window's padding and on the header.
    f.w.click({win->origin.x + 3, win->origin.y + win->size.height - 3});
    f.w.click({win->origin.x + 30, win->origin.y + 8});
    EXPECT_TRUE(f.read().feedback.open);
    // The dimmed area closes it and keeps the draft.
    f.w.click({win->origin.x - 10, win->origin.y + 10});
    EXPECT_FALSE(f.read().feedback.open);
    EXPECT_EQ(f.read().boxes.feedback_title, "Draft");

    for (char const* id : {"feedback-close", "feedback-cancel"}) {
        app::feedback::open_feedback(f.model());
        f.redraw();
        EXPECT_TRUE(f.w.click_on(id)) << id;
        EXPECT_FALSE(f.read().feedback.open) << id;
    }
}

TEST(FeedbackWindow, SendingSentAndWriteAnother) {
    RootFixture f;
    app::feedback::open_feedback(f.model());
    f.model().feedback.sending = true;
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Sending\u2026"));

    f.model().feedback.sending = false;
    f.model().feedback.error = "the feedback server answered 500";
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Couldn't send \u2014 the feedback server answered 500"));

    // The sent state wins over a send still marked as running.
    f.model().feedback.error.reset();
    f.model().feedback.sending = true;
    f.model().feedback.reference = "FB-1042";
    f.model().feedback.show_errors = true;
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Report Sent"));
    EXPECT_TRUE(shows(f.w, "FB-1042"));
    EXPECT_FALSE(f.has("feedback-submit"));

    f.model().feedback.sending = false;
    EXPECT_TRUE(f.w.click_on("feedback-another"));
    auto const& after = f.read();
    EXPECT_FALSE(after.feedback.reference);
    EXPECT_FALSE(after.feedback.show_errors);
    EXPECT_TRUE(after.focus.focused_field == app::model::InputField(Tag::FeedbackTitle));
    f.redraw();
    EXPECT_TRUE(f.has("feedback-submit"));

    // Done closes; opening again shows the form.
    f.model().feedback.reference = "FB-1043";
    f.redraw();
    EXPECT_TRUE(f.w.click_on("feedback-done"));
    EXPECT_FALSE(f.read().feedback.open);
    app::feedback::open_feedback(f.model());
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Send Feedback"));
}

TEST(FeedbackWindow, SendWithAnEmptyFormShowsTheHintAndSendsNothing) {
    RootFixture f;
    app::feedback::open_feedback(f.model());
    f.redraw();
    EXPECT_FALSE(shows(f.w, "Give the report a title."));
    EXPECT_TRUE(f.w.click_on("feedback-submit"));
    EXPECT_TRUE(f.read().feedback.show_errors);
    EXPECT_FALSE(f.read().feedback.sending);
    f.redraw();
    EXPECT_TRUE(shows(f.w, "Give the report a title."));
}

// The frames of the title, description and email boxes, top to bottom: the
// 1 px bordered quads 30 and 150 px high inside the form.
std::vector<platform::ui::QuadPrimitive const*> field_frames(platform::ui::TestWindow& w) {
    std::vector<platform::ui::QuadPrimitive const*> out;
    auto form = w.bounds("feedback-form");
    if (!form) return out;
    for (auto const* q : w.scene().all<platform::ui::QuadPrimitive>()) {
        bool const framed = q->border_widths.top == 1 && q->border_widths.bottom == 1 &&
                            q->border_widths.left == 1 && q->border_widths.right == 1;
        bool const field_high = q->bounds.size.height == 30 || q->bounds.size.height == 150;
        if (framed && field_high && form->contains(q->bounds.center())) out.push_back(q);
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->bounds.top() < b->bounds.top(); });
    return out;
}

// A failing field keeps its error border while it has the focus; the focus
// colours only a field without an error.
TEST(FeedbackWindow, TheErrorBorderWinsOverTheFocus) {
    enum Colour { plain, focused, error };
    struct Case {
        char const* name;
        char const* title;
        char const* message;
        char const* email;
        bool shown;
        std::optional<Tag> focus;
        Colour title_box, description_box, email_box;
    } const cases[] = {
        {"no field focused", "", "", "", false, std::nullopt, plain, plain, plain},
        {"the title focused", "", "", "", false, Tag::FeedbackTitle, focused, plain, plain},
        {"the description focused", "", "", "", false, Tag::FeedbackMessage, plain, focused, plain},
        {"the email focused", "", "", "", false, Tag::FeedbackEmail, plain, plain, focused},
        {"a failing title focused", "", "", "", true, Tag::FeedbackTitle, error, plain, plain},
        {"a failing title, the email focused", "", "", "", true, Tag::FeedbackEmail, error, plain, focused},
        {"a failing description focused", "Crash", " ", "", true, Tag::FeedbackMessage, plain, error, plain},
        {"a failing email focused", "Crash", "It fell over", "no address", true, Tag::FeedbackEmail, plain,
         plain, error},
        {"a failing email, the title focused", "Crash", "It fell over", "no address", true,
         Tag::FeedbackTitle, focused, plain, error},
        {"nothing failing, the title focused", "Crash", "It fell over", "", true, Tag::FeedbackTitle, focused,
         plain, plain},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RootFixture f;
        app::feedback::open_feedback(f.model());
        auto& m = f.model();
        m.boxes.feedback_title = c.title;
        m.boxes.feedback_message = c.message;
        m.boxes.feedback_email = c.email;
        m.feedback.show_errors = c.shown;
        if (c.focus)
            m.focus_field(*c.focus);
        else
            m.clear_focus();
        f.redraw();
        auto const roles = chrome::Roles::from(f.read().themes.active_palette());
        platform::ui::Hsla const colours[] = {roles.border, roles.border_focused, roles.error};
        auto const frames = field_frames(f.w);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0]->border_color, colours[c.title_box]) << "title";
        EXPECT_EQ(frames[1]->border_color, colours[c.description_box]) << "description";
        EXPECT_EQ(frames[2]->border_color, colours[c.email_box]) << "email";
    }
}

}  // namespace
}  // namespace ui::feedback

namespace ui::feedback {
namespace {

TEST(FeedbackWindow, EnterSendsFromTheTitleAndEmailOnly) {
    struct Case {
        Tag field;
        bool sends;
    } const cases[] = {{Tag::FeedbackTitle, true}, {Tag::FeedbackEmail, true}, {Tag::FeedbackMessage, false}};
    for (auto const& c : cases) {
        RootFixture f;
        app::feedback::open_feedback(f.model());
        f.model().focus_field(c.field);
        f.redraw();
        f.w.keys("enter");
        EXPECT_EQ(f.read().feedback.show_errors, c.sends) << static_cast<int>(c.field);
    }
}

}  // namespace
}  // namespace ui::feedback
