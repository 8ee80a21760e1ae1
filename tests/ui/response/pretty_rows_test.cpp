// A large JSON body shown through its pretty index, its rows printed from
// the body when read, against the same body shown as a whole printed text:
// rows, folds, drawing, search and stepping, selection, copies and the
// offsets of rows all agree.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/response/format_task.h"
#include "app/response/search_copy.h"
#include "domain/response/formatted_body.h"
#include "domain/response/text_search.h"
#include "ui/response/body_view.h"
#include "ui/response/response_support.h"

namespace ui::response {
namespace {

namespace ar = app::response;
namespace pui = platform::ui;
namespace resp = domain::response;
using testing::ResponseFixture;

// Records with names that are not ASCII, escapes and, now and then, a value
// long enough to be cut into rows.
std::string large_json(std::size_t bytes) {
    // The backslashes are doubled, so the JSON itself holds the escapes and the text can be pasted
    // between quotes as it is. One round is 20 bytes, and 70 of them make 1400.
    std::string long_value;
    for (int i = 0; i < 70; ++i) long_value += "caf\xC3\xA9 \\u20ac\\n\\\"q\\\" ";
    std::string out = "{\"items\":[";
    // Stops at the first record that reaches the wanted size, so the result is a little longer
    // than asked. Records 0, 50, 100 and so on carry the long note; each one has an empty array
    // and an empty object, blocks with nothing to fold.
    for (int i = 0; out.size() < bytes; ++i) {
        if (i) out += ',';
        out += fmt::format(R"({{"id":{},"n\u00e4me":"item {}","price":{}.25,"tags":["a","b",[]],"meta":{{}},)"
                           R"("ok":true,"note":"{}"}})",
                           i, i, i % 97, i % 50 == 0 ? long_value : std::string("x"));
    }
    // The last value occurs once, at the very end, so a search for it has to get through the whole
    // text.
    return out + "],\"last\":\"needle-at-the-end\"}";
}

// Two windows' worth of the same body: shown through its index, and shown
// as the whole printed text (and its row index) it stands for.
struct Shown {
    // Two complete fixtures, each with its own model and clipboard, so an action on one side
    // cannot make the other agree by accident.
    ResponseFixture pretty, printed;

    explicit Shown(std::string const& body) {
        for (auto* f : {&pretty, &printed}) {
            f->respond(body, {{"Content-Type", "application/json"}});
            // respond() leaves formatting and indexing jobs waiting. They are dropped so that none
            // can later replace the view each side is given below.
            f->model().response_viewer.body_format_jobs.clear();
            f->model().response_viewer.body_index_jobs.clear();
        }
        auto index = resp::index_pretty_json(body);
        auto full = resp::format_body_json(body);
        EXPECT_TRUE(index && full);
        // A constructor cannot use ASSERT, which returns from the function it stands in, so the
        // failure is recorded above and the rest is skipped by hand before either result is
        // dereferenced.
        if (!index || !full) return;
        pretty.model().active_response_view->show_pretty(
            std::make_shared<resp::PrettyIndex const>(std::move(*index)));
        printed.model().active_response_view->show_formatted(std::make_shared<std::string const>(full->text),
                                                             full->index);
    }
    template <class F>
    void both(F&& f) {
        f(pretty.model());
        f(printed.model());
    }
    resp::ResponseBodyView const& view(ResponseFixture& f) { return *f.read().active_response_view; }
};

// Compares every line of the two views first, folded or not, and then the rows left visible by the
// folds. An ASSERT here ends only this helper; the calling test goes on.
void expect_same_rows(Shown& s) {
    auto const& a = s.view(s.pretty);
    auto const& b = s.view(s.printed);
    ASSERT_EQ(ar::line_count(a), ar::line_count(b));
    EXPECT_EQ(a.shown_size(), b.shown_size());
    EXPECT_EQ(ar::response_syntax_kind({}, a), ar::response_syntax_kind({}, b));
    for (std::size_t line = 0; line < ar::line_count(b); ++line) {
        auto const want = ar::shown_row(b, line);
        auto const got = ar::shown_row(a, line);
        ASSERT_EQ(got.has_value(), want.has_value()) << line;
        ASSERT_EQ(got->start, want->start) << line;
        ASSERT_EQ(got->end, want->end) << line;
        ASSERT_EQ(got->text, want->text) << line;
        ASSERT_EQ(ar::fold_at(a, line), ar::fold_at(b, line)) << line;
    }
    auto const rows_a = ar::visible_response_rows(s.pretty.read());
    auto const rows_b = ar::visible_response_rows(s.printed.read());
    EXPECT_EQ(rows_a->all, rows_b->all);
    EXPECT_EQ(rows_a->count, rows_b->count);
    EXPECT_EQ(rows_a->lines, rows_b->lines);
    EXPECT_EQ(ar::visible_response_text(s.pretty.read()), ar::visible_response_text(s.printed.read()));
}

TEST(ResponsePrettyRows, RowsFoldsAndCopiesAreThoseOfThePrintedText) {
    Shown s(large_json(300'000));
    auto const& printed = s.view(s.printed);
    ASSERT_GT(ar::line_count(printed), 10'000u);
    expect_same_rows(s);

    // Folded here and there, the outer block last: the same rows remain.
    for (std::size_t line :
         {std::size_t{2}, std::size_t{17}, std::size_t{1000}, ar::line_count(printed) / 2, std::size_t{1}})
        if (ar::fold_at(printed, line)) s.both([&](app::VelmorApp& m) { ar::toggle_response_fold(m, line); });
    expect_same_rows(s);
    // Opens the outer block again: whatever that does to the folds inside it, both sides must show
    // the same rows.
    s.both([](app::VelmorApp& m) { ar::toggle_response_fold(m, 1); });
    expect_same_rows(s);

    // Rows of offsets, and selections that end inside a character.
    auto const size = printed.shown_size();
    for (std::size_t at = 0; at <= size + 1; at += 997)
        EXPECT_EQ(ar::response_line_of_offset(s.pretty.read(), at),
                  ar::response_line_of_offset(s.printed.read(), at))
            << at;
    // Selections are 1 to 300 bytes long, and the loop's bound keeps their end inside the text. At
    // 1 the range is 1 to 3; at 7920, where 7920 % 300 is 120, it is 7920 to 8041.
    for (std::size_t at = 1; at + 300 < size; at += 7919) {
        s.both([&](app::VelmorApp& m) { m.response_ui.selection = std::pair{at, at + 1 + at % 300}; });
        EXPECT_EQ(ar::selected_response_text(s.pretty.read()), ar::selected_response_text(s.printed.read()))
            << at;
    }
    // Select-all, and the copies of the selection and of the whole body.
    s.both([](app::VelmorApp& m) { EXPECT_TRUE(ar::select_all_response(m)); });
    EXPECT_EQ(s.pretty.read().response_ui.selection, s.printed.read().response_ui.selection);
    EXPECT_EQ(ar::selected_response_text(s.pretty.read()), ar::selected_response_text(s.printed.read()));
    // With the selection gone, the text and the copies below are those of the whole body.
    s.both([](app::VelmorApp& m) { m.response_ui.selection.reset(); });
    EXPECT_EQ(ar::active_response_text(s.pretty.read()), ar::active_response_text(s.printed.read()));
    for (auto* f : {&s.pretty, &s.printed})
        f->t.app->update(f->app, [](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
            EXPECT_TRUE(ar::copy_response(v, cx));
        });
    EXPECT_EQ(s.pretty.t.platform->clipboard, s.printed.t.platform->clipboard);
    ASSERT_TRUE(s.pretty.t.platform->clipboard);
    // The clipboard must hold as many bytes as the view shows, so the copy is the printed text and
    // not the compact body.
    EXPECT_EQ(s.pretty.t.platform->clipboard->size(), size);
    EXPECT_EQ(s.pretty.read().status.text, s.printed.read().status.text);

    // The character under the pointer.
    pui::FakeTextSystem text;
    for (std::size_t line : {std::size_t{0}, std::size_t{5}, std::size_t{40}, ar::line_count(printed) - 1})
        for (float x : {0.f, 60.f, 90.f, 400.f})
            EXPECT_EQ(ar::response_body_char_at(s.pretty.read(), line, x, text),
                      ar::response_body_char_at(s.printed.read(), line, x, text))
                << line << " " << x;
}

TEST(ResponsePrettyRows, SearchAndStepsAreThoseOfThePrintedText) {
    Shown s(large_json(300'000));
    s.both([](app::VelmorApp& m) { ar::open_response_search(m); });
    struct Query {
        char const* text;
        bool case_sensitive, whole_word;
    } const queries[] = {
        {"item 4", false, false},      {"ID", false, false}, {",\n      \"b\"", true, false},
        {"\xC3\xA9", true, false},     {"a", true, true},    {"needle-at-the-end", true, false},
        {"no such text", false, false}};
    for (auto const& q : queries) {
        SCOPED_TRACE(q.text);
        s.both([&](app::VelmorApp& m) {
            m.boxes.response_search = q.text;
            m.response_ui.search_case_sensitive = q.case_sensitive;
            m.response_ui.search_whole_word = q.whole_word;
            // Each query starts without a selection, since a step goes on from the one that is
            // set.
            m.response_ui.selection.reset();
        });
        // The text is short enough to be searched at once. Were the search still pending, the
        // lists compared next would not be the final ones.
        ASSERT_FALSE(ar::response_search_pending(s.pretty.read()));
        EXPECT_EQ(*ar::find_response_matches(s.pretty.read()), *ar::find_response_matches(s.printed.read()));
        // With enough matches the steps visit the first, second, third, second, first, second and
        // first. The query with a single match exercises wrapping in both directions, and the one
        // with none must give no line on either side.
        for (bool backwards : {false, false, false, true, true, false, true}) {
            auto const a = ar::step_response_search(s.pretty.model(), backwards);
            auto const b = ar::step_response_search(s.printed.model(), backwards);
            EXPECT_EQ(a, b);
            EXPECT_EQ(s.pretty.read().response_ui.selection, s.printed.read().response_ui.selection);
            EXPECT_EQ(s.pretty.read().status.text, s.printed.read().status.text);
            if (a) s.both([&](app::VelmorApp& m) { ar::reveal_response_line(m, *a); });
        }
    }
}

// Over the foreground limit the printed text is searched in the background,
// printed piece by piece there.
TEST(ResponsePrettyRows, ALongPrettyTextIsSearchedInTheBackground) {
    std::string const body = large_json(3'000'000);
    ResponseFixture f;
    f.respond(body, {{"Content-Type", "application/json"}});
    auto& m = f.model();
    m.response_viewer.body_format_jobs.clear();
    m.response_viewer.body_index_jobs.clear();
    m.active_response_view->show_pretty(
        std::make_shared<resp::PrettyIndex const>(*resp::index_pretty_json(body)));
    // Guards the premise: at or under the limit the search would run at once and the pending check
    // below would fail.
    ASSERT_GT(m.active_response_view->shown_size(), ar::kForegroundSearchBytes);
    ar::open_response_search(m);
    m.boxes.response_search = "item 123";
    EXPECT_TRUE(ar::response_search_pending(f.read()));
    f.t.app->update(f.app, [](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
        ar::start_background_response_search(v, cx);
    });
    f.t.run_until_parked();
    EXPECT_FALSE(ar::response_search_pending(f.read()));
    // The expected matches come from the whole printed text searched in one go, so a match lost or
    // counted twice where two pieces meet would show.
    auto const want = resp::find_text_matches(*resp::parse_body_json(body), "item 123", false, false);
    // The query also matches longer numbers: item 123, items 1230 to 1239 and items 12300 to 12399
    // make 1 + 10 + 100 = 111.
    EXPECT_GT(want.size(), 100u);
    EXPECT_EQ(*ar::find_response_matches(f.read()), want);
}

// Drawn rows: the same texts, runs and tints, at the top, scrolled far down
// with a search match and a selection in view, and with a fold shut.
TEST(ResponsePrettyRows, RowsAreDrawnAsThePrintedText) {
    Shown s(large_json(300'000));
    auto open = [](ResponseFixture& f) {
        f.model().settings.animations = false;
        return f.open({900, 600}, [](chrome::ViewContext const& cx) { return render_response_body(cx); });
    };
    auto wa = open(s.pretty);
    auto wb = open(s.printed);
    // Writes each text with the byte length and background opacity of its runs, so one comparison
    // of string lists covers the rows, where their runs split and their tints.
    auto drawn = [](ResponseFixture& f, pui::TestWindow& w) {
        f.t.app->notify(f.app.id());
        w.draw();
        w.draw();
        std::vector<std::string> out;
        for (auto const* t : w.scene().all<pui::TextPrimitive>()) {
            std::string d = t->text;
            for (auto const& run : t->runs) d += fmt::format(" |{} {:.2f}", run.len, run.background.a);
            out.push_back(std::move(d));
        }
        return out;
    };
    auto const top = drawn(s.pretty, wa);
    EXPECT_GT(top.size(), 20u);
    EXPECT_EQ(top, drawn(s.printed, wb));

    s.both([](app::VelmorApp& m) {
        ar::open_response_search(m);
        m.boxes.response_search = "item 2000";
        if (auto line = ar::step_response_search(m, false)) ar::reveal_response_line(m, *line);
        auto const sel = *m.response_ui.selection;
        // The selection is moved to the 37 bytes that end 3 before the match, so both tints are in
        // view and neither covers the other.
        m.response_ui.selection = std::pair{sel.first - 40, sel.first - 3};
    });
    auto const far = drawn(s.pretty, wa);
    EXPECT_NE(far, top);
    EXPECT_EQ(far, drawn(s.printed, wb));

    std::size_t const line =
        *ar::response_line_of_offset(s.printed.read(), s.printed.read().response_ui.selection->first);
    // Walks up from the selected row to the nearest one that opens a block. Row 0 opens the outer
    // object, so the walk ends there at the latest.
    std::size_t opening = line;
    while (opening > 0 && !ar::fold_at(s.view(s.printed), opening)) --opening;
    s.both([&](app::VelmorApp& m) { ar::toggle_response_fold(m, opening); });
    EXPECT_EQ(drawn(s.pretty, wa), drawn(s.printed, wb));
}

// The background step indexes the body; what it installs is the index over
// the very body shown, and a body only the parsed tree prints comes back as
// its whole text.
TEST(ResponsePrettyRows, TheFormatTaskInstallsTheIndexOverTheShownBody) {
    std::string const body = large_json(200'000);
    ResponseFixture f;
    f.respond(body, {{"Content-Type", "application/json"}});
    auto& m = f.model();
    ASSERT_TRUE(ar::has_pending_response_formats(m));
    f.t.app->update(f.app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
        ar::spawn_pending_response_formats(v, c);
    });
    // The job list empties once the result is installed. Each round runs what is ready and then
    // sleeps in real time, for 400 rounds at most, so a job that never ends fails the checks below
    // and does not hang the test.
    for (int i = 0; i < 400 && !f.read().response_viewer.body_format_jobs.empty(); ++i) {
        f.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto const& view = *f.read().active_response_view;
    ASSERT_TRUE(view.pretty);
    EXPECT_TRUE(view.display);
    EXPECT_TRUE(view.body.same_as(f.read().active_tab().response->body)) << "the body is held once";
    EXPECT_EQ(ar::shown_row(view, 0)->text, "{");
    EXPECT_EQ(view.shown_size(), resp::parse_body_json(body)->size());

    // A result over another text is not installed.
    auto other = ar::format_response_json(body);
    ASSERT_TRUE(other && other->pretty);
    other->body = std::make_shared<std::string const>(body + " ");
    auto const id = f.read().active_tab().id;
    // The counter is raised and its new value passed on, so the result counts as current. Only its
    // body, one blank longer than the one shown, is left as a reason to refuse it.
    auto const generation = ++f.model().send_flow.response_format_generations[id];
    // Puts the view back to the unformatted body. The index installed earlier would otherwise
    // still be there, and the check for its absence could not tell a refusal from an install.
    f.model().active_response_view->show_formatted(nullptr, resp::build_line_index(body));
    ar::install_response_format(f.model(), id, generation, other);
    EXPECT_FALSE(f.read().active_response_view->pretty);

    // A repeated key is a body that only the parsed tree prints: there is no index, and the result
    // carries the full text.
    auto const repeated = ar::format_response_json(R"({"a":1,"a":[2,3]})");
    ASSERT_TRUE(repeated);
    EXPECT_FALSE(repeated->pretty);
    EXPECT_EQ(repeated->text, resp::parse_body_json(R"({"a":1,"a":[2,3]})"));
}

}  // namespace
}  // namespace ui::response
