/*
 * Drives the git dialogs of the root view through a test window, from the commit modal and its
 * branch picker to the stash modal, the remote log, the credential prompt and the confirmation.
 * The tests write the model's state directly, redraw, send presses or keys at an element's bounds,
 * and then read both the model and the drawn scene. A redraw has to follow a change of the model
 * before its elements or texts are looked up. The password test also runs the answer through a
 * channel, so it covers the model's text, the window's input and what is sent. The last test
 * leaves the dialogs and drags the divider of the graph page.
 */
#include <gtest/gtest.h>

#include "app/git_sync/ops/sync_ops.h"
#include "app/model/sync_state.h"
#include "platform/thread/channel.h"
#include "root_support.h"
#include "ui/root/git_overlays.h"
#include "ui/root/overlays.h"

namespace ui::root {
namespace {

using testing::RootFixture;
namespace pui = platform::ui;
namespace cg = app::collection_git;
using Tag = app::model::InputFieldTag;

// Matches the whole text of one primitive, not a part of it. Looking for "git" is therefore not
// satisfied by a title "git push", and a false result says only that no single primitive holds
// exactly this text.
bool has_text(pui::Scene const& s, std::string_view text) {
    for (auto const* t : s.all<pui::TextPrimitive>())
        if (t->text == text) return true;
    return false;
}

TEST(git_overlays, RemoteLogRows) {
    using Rows = std::vector<std::string>;
    // The last LF ends row "b" and does not open an empty third row.
    EXPECT_EQ(remote_log_rows("a\r\nb\n"), (Rows{"a", "b"}));
    // A blank line in the middle becomes a row of one space, not an empty string.
    EXPECT_EQ(remote_log_rows("a\n\nb"), (Rows{"a", " ", "b"}));
    // Empty text gives no rows at all, while a lone LF, in the next check, is one blank line and
    // gives one row.
    EXPECT_EQ(remote_log_rows(""), Rows{});
    EXPECT_EQ(remote_log_rows("\n"), (Rows{" "}));
    // Only a CR right before a LF goes; tabs and lone CRs pass through.
    EXPECT_EQ(remote_log_rows("a\rb\t\r\r\n"), (Rows{"a\rb\t\r"}));
}

TEST(git_overlays, BranchLabelPlaceholderAndHint) {
    RootFixture f;
    // Without a status the label stands in angle brackets. A status that has neither branch nor
    // head, as set below, gives round brackets instead.
    EXPECT_EQ(commit_branch_label(f.read()), "<no branch>");
    EXPECT_EQ(commit_placeholder(f.read()), "Enter commit message");
    auto& g = f.model().git;
    g.status = cg::GitStatus{};
    EXPECT_EQ(commit_branch_label(f.read()), "(no branch)");
    f.model().git.short_head = "abc1234";
    EXPECT_EQ(commit_branch_label(f.read()), "abc1234");
    // short_head is still set from the step above, so this shows that the branch name wins over
    // it.
    f.model().git.status->branch = "main";
    EXPECT_EQ(commit_branch_label(f.read()), "main");
    // With exactly one entry the placeholder is built from the file's name without its folder:
    // "dir/a.yml" gives "Update a.yml". A second entry brings the general text back.
    f.model().git.status->entries = {{"dir/a.yml", std::nullopt, 'M', ' '}};
    EXPECT_EQ(commit_placeholder(f.read()), "Update a.yml");
    f.model().git.status->entries.push_back({"b.yml", std::nullopt, 'A', ' '});
    EXPECT_EQ(commit_placeholder(f.read()), "Enter commit message");

    // The hint depends on two things: a question for a user name or password, and github.com as
    // the host. A user in front of the host does not matter. The third question fails on the host,
    // the fourth on its kind although it names github.com.
    EXPECT_TRUE(shows_github_hint("Password for 'https://ada@github.com':"));
    EXPECT_TRUE(shows_github_hint("Username for 'https://github.com':"));
    EXPECT_FALSE(shows_github_hint("Password for 'https://gitlab.com':"));
    EXPECT_FALSE(shows_github_hint("Are you sure (yes/no) github.com?"));
}

TEST(git_overlays, CommitModalClosesOnTheBackdropOnly) {
    RootFixture f;
    f.model().git.commit_modal_open = true;
    f.model().git.message = "kept";
    f.redraw();
    ASSERT_TRUE(f.has("git-commit-modal-card"));
    EXPECT_TRUE(has_text(f.w.scene(), "<no branch>"));
    EXPECT_TRUE(has_text(f.w.scene(), "esc Cancel"));
    EXPECT_TRUE(f.has("git-modal-commit"));
    // A press on the card itself must not fall through to the backdrop, which would close the
    // modal.
    f.w.click(*f.w.center("git-commit-modal-card"));
    f.redraw();
    EXPECT_TRUE(f.read().git.commit_modal_open);
    // The window below the card, beside it.
    f.w.click({10, 700});
    f.redraw();
    EXPECT_FALSE(f.read().git.commit_modal_open);
    // Closing keeps the draft message. The stash modal below differs: it empties its message when
    // it closes.
    EXPECT_EQ(f.read().git.message, "kept");
}

TEST(git_overlays, BranchChipTogglesThePickerAndEscapeClosesOnlyIt) {
    RootFixture f;
    f.model().git.commit_modal_open = true;
    f.redraw();
    // Only a press is sent and no release, so the chip has to act on the press itself.
    f.w.mouse_down(*f.w.center("git-modal-branch"));
    f.redraw();
    EXPECT_TRUE(f.read().git.picker_open);
    EXPECT_FALSE(git_picker_modal_shown(f.read()));  // the popover form
    EXPECT_TRUE(f.has("git-picker-anchor"));
    f.w.keys("escape");
    f.redraw();
    EXPECT_FALSE(f.read().git.picker_open);
    // Two layers are open and one Escape takes only the upper one. The focus then goes to the
    // commit message, so typing can go on there.
    EXPECT_TRUE(f.read().git.commit_modal_open);
    EXPECT_EQ(f.read().focus.focused_field, app::model::InputField(Tag::GitCommitMessage));
}

TEST(git_overlays, StashModalCancelAndBackdropWithTheLogOpen) {
    RootFixture f;
    // The number selects the kind of stash: 1 gives "Stash tracked changes" and 2, further down,
    // "Stash staged changes". The value is optional and 0 counts as open too, so test whether it
    // is set, not whether it is nonzero.
    f.model().git_host->stash_modal = 1;
    f.model().boxes.git_stash_message = "wip";
    f.model().git.remote_log = "To origin\n";
    f.model().git.remote_log_open = true;
    f.redraw();
    EXPECT_TRUE(has_text(f.w.scene(), "Stash tracked changes"));
    EXPECT_TRUE(has_text(f.w.scene(), "Git output"));
    // The list runs from the lowest overlay to the topmost, so the log comes last.
    EXPECT_EQ(shown_overlays(f.read()), (std::vector<std::string_view>{"git stash modal", "git remote log"}));
    // The log lies over the stash modal; Cancel of the stash modal first
    // needs the log closed by its own button.
    f.w.mouse_down(*f.w.center("git-remote-log-close"));
    f.redraw();
    EXPECT_FALSE(f.read().git.remote_log_open);
    // Closing hides the log but keeps its text, which is why the flag alone brings it back below.
    EXPECT_EQ(f.read().git.remote_log, "To origin\n");
    f.model().git.remote_log_open = true;
    f.model().git_host->stash_modal.reset();
    f.redraw();
    // Reopen the stash modal under the log: a press on the dimmed area closes both.
    f.model().git_host->stash_modal = 0;
    f.redraw();
    // One press is enough for both overlays; it does not stop at the log on top.
    f.w.mouse_down({5, 5});
    f.redraw();
    EXPECT_FALSE(f.read().git_host->stash_modal);
    EXPECT_FALSE(f.read().git.remote_log_open);
    EXPECT_EQ(f.read().boxes.git_stash_message, "");

    // Cancel closes only the stash modal.
    f.model().git_host->stash_modal = 2;
    f.model().boxes.git_stash_message = "x";
    f.redraw();
    EXPECT_TRUE(has_text(f.w.scene(), "Stash staged changes"));
    f.w.mouse_down(*f.w.center("git-stash-modal-cancel"));
    f.redraw();
    EXPECT_FALSE(f.read().git_host->stash_modal);
    EXPECT_EQ(f.read().boxes.git_stash_message, "");
}

TEST(git_overlays, RemoteLogShowsOneRowPerLine) {
    RootFixture f;
    f.model().git.remote_log = "a\r\nb\n";
    f.model().git.remote_log_open = true;
    f.redraw();
    ASSERT_TRUE(f.has("git-remote-log-lines"));
    // The match is on the whole text, so a CR left at the end of the first row would fail here.
    EXPECT_TRUE(has_text(f.w.scene(), "a"));
    EXPECT_TRUE(has_text(f.w.scene(), "b"));
    f.w.keys("escape");
    f.redraw();
    EXPECT_FALSE(f.read().git.remote_log_open);
    EXPECT_FALSE(f.has("git-remote-log"));
}

// The answer's line: 22.652 px high across the body's inner width, with no
// box of its own (no border, fill or rounding), focused or not.
void expect_bare_input(RootFixture& f, app::model::InputField field) {
    // The input's element is keyed by the name "field" and the field's own number. If the two do
    // not match what the view draws, the bounds come back empty and the ASSERT below leaves this
    // helper, but not the test that called it.
    auto const in = f.w.bounds(pui::ElementId("field", static_cast<std::int64_t>(field.element_number())));
    auto const body = f.w.bounds("credential-modal-body");
    ASSERT_TRUE(in && body);
    EXPECT_NEAR(in->size.height, 22.652f, 0.01f);
    EXPECT_NEAR(in->size.width, body->size.width - 24, 0.01f);
    for (auto const* q : f.w.scene().all<pui::QuadPrimitive>()) {
        // Only quads with exactly the input's bounds are looked at. No such quad at all also
        // passes, since then no box is drawn there; a quad that is drawn must be fully
        // transparent, square and without a border.
        if (!(q->bounds == *in)) continue;
        EXPECT_EQ(q->border_widths, pui::Edges<float>{});
        EXPECT_EQ(q->background.a, 0);
        EXPECT_EQ(q->radii, pui::Corners<float>{});
    }
}

TEST(git_overlays, PromptTitleMaskHintAndDismissal) {
    RootFixture f;
    auto& host = *f.model().git_host;
    host.credential_question = "Password for 'https://ada@github.com':";
    host.busy_label = "Pushing";
    f.model().git.pending_git_prompt = host.credential_question;
    f.model().git.busy_label = "Pushing";
    f.model().boxes.git_secret = "pä";  // three bytes
    f.redraw();
    ASSERT_TRUE(f.has("credential-modal-card"));
    EXPECT_TRUE(has_text(f.w.scene(), "git push"));
    EXPECT_TRUE(f.has("credential-github-hint"));
    // The mask has one star per byte, not per character: "p" takes one byte and "ä" two in UTF-8,
    // so two characters show as three stars.
    EXPECT_TRUE(has_text(f.w.scene(), "***"));
    EXPECT_FALSE(has_text(f.w.scene(), "pä"));
    expect_bare_input(f, app::model::InputField(Tag::GitSecret));
    // A press inside the card keeps the question.
    f.w.mouse_down(*f.w.center("credential-modal-header"));
    f.redraw();
    EXPECT_TRUE(f.read().git_prompt());
    f.w.mouse_down(*f.w.center("credential-learn-more"));
    // The test platform records the opened address instead of following it; only the number of
    // openings is checked.
    EXPECT_EQ(f.t.platform->opened_urls.size(), 1u);
    // A press outside dismisses it.
    f.w.mouse_down({5, 700});
    f.redraw();
    EXPECT_FALSE(f.read().git_host->credential_question);
    EXPECT_FALSE(f.has("credential-modal"));

    // A user name is shown as typed; no hint without GitHub.
    f.model().git_host->credential_question = "Username for 'https://example.org':";
    f.model().git_host->busy_label = "Committing";
    f.model().boxes.git_secret = "ada";
    f.redraw();
    ASSERT_TRUE(f.has("credential-modal"));
    EXPECT_TRUE(has_text(f.w.scene(), "ada"));
    EXPECT_FALSE(f.has("credential-github-hint"));
    // The title follows the busy label: "Pushing" gave "git push" above, while "Committing" gives
    // plain "git".
    EXPECT_TRUE(has_text(f.w.scene(), "git"));
}

// A password question raised as the run raises it: the question shown, the
// reply kept, the answer's field focused.
void ask_password(RootFixture& f, Tag field, platform::thread::Sender<std::string> reply) {
    auto& v = f.model();
    std::string const question = "Password for 'https://h.example':";
    // A git run keeps its question in the git model and in the host, so both are set. A sync
    // carries the question inside its current operation instead.
    if (field == Tag::GitSecret) {
        v.git.pending_git_prompt = question;
        v.git_host->credential_question = question;
        v.git.pending_git_reply = cg::AskpassReply(std::move(reply));
    } else {
        v.sync.prompt_reply = cg::AskpassReply(std::move(reply));
        // What the sync goes back to once the question is answered.
        if (!v.sync.op.is(app::model::SyncOp::Tag::GitPrompt)) v.sync.op_saved = v.sync.op;
        app::git_sync::ops::set_sync_op(v,
                                        app::model::SyncOp::of(app::model::SyncOp::Tag::GitPrompt, question));
    }
    // The model's own insert_text names no field, so the answer's field must have the focus before
    // a test types that way.
    v.focus_field(field);
}

TEST(git_overlays, CtrlZBringsNoPasswordBack) {
    struct Case {
        char const* name;
        Tag field;
        // Typed into the window's input, else through the model's own editing
        // (as keys are before the input is clicked).
        bool hosted;
        // The key that ends the question: "enter" sends the answer, "escape" dismisses the
        // question.
        char const* end;
        // A frame is drawn between the end of one question and the next.
        bool frame_between = true;
    };
    // The two "at once" rows raise the second question before another frame is drawn. The window
    // then never draws a frame without the prompt, and the input must still not carry the first
    // answer over.
    Case const cases[] = {
        {"git, typed, answered", Tag::GitSecret, true, "enter"},
        {"git, typed, dismissed", Tag::GitSecret, true, "escape"},
        {"git, typed, answered, asked again at once", Tag::GitSecret, true, "enter", false},
        {"git, model edit, answered", Tag::GitSecret, false, "enter"},
        {"git, model edit, dismissed", Tag::GitSecret, false, "escape"},
        {"sync, typed, answered", Tag::SyncSecret, true, "enter"},
        {"sync, typed, dismissed", Tag::SyncSecret, true, "escape"},
        {"sync, typed, dismissed, asked again at once", Tag::SyncSecret, true, "escape", false},
        {"sync, model edit, answered", Tag::SyncSecret, false, "enter"},
        {"sync, model edit, dismissed", Tag::SyncSecret, false, "escape"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RootFixture f;
        f.upkeep = true;
        app::model::InputField const field(c.field);
        // Reads the model's copy of the answer, while input_text reads the window's input. Each
        // may hold text and undo steps of its own, so both are checked for leftovers.
        auto text = [&] { return *f.read().field_text(field); };
        // What the window's input holds, if it has one.
        auto input_text = [&] {
            auto const* in = f.read().hosted_input(field);
            return in ? in->read(*f.t.app).text() : std::string();
        };
        auto [tx, rx] = platform::thread::make_channel<std::string>();
        // The sender moves into the model and only the receiving end stays here, so each question
        // needs a channel of its own.
        ask_password(f, c.field, std::move(tx));
        f.redraw();
        ASSERT_TRUE(f.has("credential-modal"));
        pui::ElementId const input("field", static_cast<std::int64_t>(field.element_number()));
        if (c.hosted) {
            ASSERT_TRUE(f.w.click_on(input));
            f.w.type_text("hunter2");
        } else {
            // A deletion after typing is a step of its own.
            f.model().insert_text("hunter22");
            f.model().delete_backward();
        }
        f.redraw();
        ASSERT_EQ(text(), "hunter2");
        // Seven bytes of "hunter2" give seven stars.
        EXPECT_TRUE(has_text(f.w.scene(), "*******"));
        expect_bare_input(f, field);

        f.w.keys(c.end);
        if (c.frame_between) {
            f.redraw();
            EXPECT_FALSE(f.has("credential-modal"));
            EXPECT_EQ(text(), "");
            // Nothing focused: the window's undo does not reach back into it.
            f.w.keys("ctrl-z ctrl-z");
            f.redraw();
            // The model edit made two steps, the typing and the deletion. Two undos were sent
            // because a single one would reach no further than the deletion.
            EXPECT_EQ(text(), "");
            EXPECT_FALSE(f.read().focus.focused_field);
        }
        // Nothing is read after a dismissal, because only Enter sends the typed text.
        if (std::string_view(c.end) == "enter") {
            EXPECT_EQ(rx.recv(), "hunter2");
        }

        // The next question starts empty and its undo finds nothing.
        auto [tx2, rx2] = platform::thread::make_channel<std::string>();
        ask_password(f, c.field, std::move(tx2));
        f.redraw();
        EXPECT_EQ(input_text(), "");
        // The redo at the end makes sure that the first answer does not come back in that
        // direction either.
        f.w.keys("ctrl-z ctrl-z ctrl-shift-z");
        f.redraw();
        EXPECT_EQ(text(), "");
        EXPECT_EQ(input_text(), "");
        EXPECT_FALSE(has_text(f.w.scene(), "*******"));
        // It still takes typing, and only what is typed now is sent.
        ASSERT_TRUE(f.w.click_on(input));
        // The second answer goes through the window's input in all rows, also where the first was
        // a model edit.
        f.w.type_text("pw");
        f.redraw();
        EXPECT_EQ(text(), "pw");
        f.w.keys("enter");
        EXPECT_EQ(rx2.recv(), "pw");
    }
}

TEST(git_overlays, PromptOrderRemoteUrlBeforeSyncUrl) {
    RootFixture f;
    // Both questions are wanted at once and only one can show. The one for the remote comes first,
    // and the sync one appears once that flag is cleared.
    f.model().git_host->asks_origin_url = true;
    f.model().git_host->sync_url_prompt = true;
    f.redraw();
    EXPECT_TRUE(has_text(f.w.scene(), "This repository has no remote. URL for 'origin':"));
    f.model().git_host->asks_origin_url = false;
    f.redraw();
    EXPECT_TRUE(has_text(f.w.scene(), "Git URL of the sync repository:"));
    EXPECT_TRUE(has_text(f.w.scene(), "git clone"));
}

TEST(git_overlays, ConfirmationBackdropIsInertAndCancelDrops) {
    RootFixture f;
    // The stash at index 0 is only named here; nothing is dropped before the confirm button is
    // pressed, and this test never presses it.
    f.model().git.pending_confirmation = cg::GitConfirmation{cg::confirm_action::DropStash{0, std::nullopt},
                                                             "Drop this stash?", "", "Drop Stash"};
    f.redraw();
    ASSERT_TRUE(f.has("git-confirm-modal"));
    EXPECT_TRUE(has_text(f.w.scene(), "Drop this stash?"));
    EXPECT_TRUE(has_text(f.w.scene(), "Drop Stash"));
    f.w.mouse_down({5, 5});
    f.redraw();
    // The same press dismisses the credential prompt, but a confirmation has to be answered by a
    // button or key.
    EXPECT_TRUE(f.read().git.pending_confirmation);
    f.w.mouse_down(*f.w.center("git-confirm-cancel"));
    f.redraw();
    EXPECT_FALSE(f.read().git.pending_confirmation);
    EXPECT_FALSE(f.has("git-confirm-modal"));
}

}  // namespace
}  // namespace ui::root

namespace ui::root {
namespace {

// The main area's graph page container drives the page's divider drags.
TEST(graph_page_container, MovesDragAndAnyReleaseEndsIt) {
    RootFixture f;
    f.model().pages.git_graph_open = f.model().pages.git_graph_page_active = true;
    f.redraw();
    auto page = f.w.bounds("git-graph-page");
    ASSERT_TRUE(page);
    auto& g = f.model().git;
    g.graph_details_width = 400;
    g.graph_drag = {cg::GraphDrag::Kind::DetailsPanel, 0, 0};
    // Each move is measured from the last x, so the drag has to start at the page's centre for the
    // next move to count as 50 px.
    g.graph_drag_last_x = page->center().x;
    f.redraw();
    f.w.mouse_move({page->center().x - 50, page->center().y});
    // The panel grows as the pointer goes left: 400 + 50 = 450.
    EXPECT_FLOAT_EQ(f.read().git.graph_details_width, 450);
    // A release outside the page ends the drag too.
    f.w.mouse_up({2, 2});
    EXPECT_EQ(f.read().git.graph_drag.kind, cg::GraphDrag::Kind::None);
    f.redraw();
    f.w.mouse_move({page->center().x - 200, page->center().y});
    // Were the drag still live, this move further left would have widened the panel again.
    EXPECT_FLOAT_EQ(f.read().git.graph_details_width, 450);
}

}  // namespace
}  // namespace ui::root
