// The Visualizer's preview: the kind each content type and body gives, the
// table's row settings, and the cache the frame upkeep keeps (rebuilt only
// when its key changes, emptied without a response).
#include "ui/response/visualizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/velmor_app.h"
#include "components/json_rows.h"
#include "domain/response/line_index.h"
#include "platform/ascii.h"
#include "platform/json/document.h"
#include "platform/ui/image/image.h"
#include "ui/response/labels.h"
#include "ui/response/response_support.h"

namespace ui::response {
namespace {

using app::model::ResponseUi;
using app::model::VisualizerPreview;
using Kind = VisualizerPreview::Kind;
using testing::ResponseFixture;

// Builds a preview directly, without an app or background work. The row settings in `ui` reach the
// builder only through the key, and leaving out `raw` gives a view without raw bytes. The header
// is spelled "Content-type" here and "Content-Type" elsewhere, so its name has to be matched
// without regard to case.
VisualizerPreview preview_of(std::string body, std::string content_type, ResponseUi const& ui = {},
                             std::optional<std::string> raw = std::nullopt) {
    domain::response::ParkedResponse resp;
    if (!content_type.empty()) resp.headers = {{"Content-type", content_type}};
    resp.body = std::move(body);
    domain::response::ResponseBodyView view;
    // The view takes its body from `resp`, because `body` has already been moved from by now.
    view.body = resp.body;
    if (raw) view.raw = domain::response::RawBytes(*raw);
    view.view_version = 7;
    return build_visualizer_preview(resp, &view, visualizer_key(resp, &view, ui));
}

TEST(ResponseVisualizer, EachContentTypeAndBodyGivesItsKind) {
    struct Case {
        char const* type;
        char const* body;
        std::optional<std::string> raw;
        Kind kind;
        std::string text;
        char const* format;
    };
    // In these rows every HTML tag becomes a line break, so "<p>Hi</p>" gives "\nHi\n". Without a
    // content type the first character after the spaces decides: "<" means HTML and "[" a table.
    // An object or a broken array gives no preview. An image needs raw bytes, yet image/png
    // without them still reports its format.
    for (auto const& c : std::vector<Case>{
             {"IMAGE/GIF", "GIF89a", std::string("GIF89a\x01"), Kind::image, "", "GIF"},
             {"image/jpeg", "x", std::string("\xFF\xD8"), Kind::image, "", "JPEG"},
             {"image/x-icon", "x", std::string("\x00\x01", 2), Kind::image, "", "PNG"},
             {"image/png", "x", std::nullopt, Kind::none, "", "PNG"},
             {"text/html; charset=utf-8", "<p>Hi</p>", std::nullopt, Kind::html, "\nHi\n", ""},
             {"", "  <b>bold</b>", std::nullopt, Kind::html, "  \nbold\n", ""},
             {"", "   [1,2]", std::nullopt, Kind::table, "1  1\n2  2\n", ""},
             {"application/json", R"([{"a":1}, "two"])", std::nullopt, Kind::table,
              "1  {\"a\":1}\n2  \"two\"\n", ""},
             {"", "   ", std::nullopt, Kind::empty, "", ""},
             {"", "", std::nullopt, Kind::empty, "", ""},
             {"application/json", R"({"a":1})", std::nullopt, Kind::none, "", ""},
             {"application/json", "[1, 2", std::nullopt, Kind::none, "", ""},
             {"text/plain", "plain words", std::nullopt, Kind::none, "", ""},
         }) {
        auto const p = preview_of(c.body, c.type, {}, c.raw);
        EXPECT_EQ(p.kind, c.kind) << c.type << " " << c.body;
        // Table rows are held as rows and not in `text`, so they are joined for the comparison:
        // the row number, two spaces, then the element's JSON.
        EXPECT_EQ(p.kind == Kind::table ? visualizer_table_text(p) : p.text, c.text)
            << c.type << " " << c.body;
        EXPECT_EQ(p.image_format, c.format) << c.type;
        // None of these bytes is a picture: the preview says why, and has
        // nothing to draw.
        if (c.kind == Kind::image) {
            EXPECT_EQ(p.image, nullptr);
            EXPECT_NE(p.image_problem, "");
        }
    }
}

// Filtering ignores ASCII case, so "AN" finds "Banana". Sorting by text does not: capitals come
// before small letters, giving Banana, Pear, apple, cherry. Reversing comes last and also works on
// the plain array order. The row numbers stay those of the array whatever the order.
TEST(ResponseVisualizer, TableRowsAreFilteredSortedAndReversedKeepingTheirNumbers) {
    std::string const body = R"(["Pear", "apple", "Banana", "cherry"])";
    struct Case {
        std::string filter;
        std::optional<std::string> sort;
        bool reversed;
        std::string table;
    };
    for (auto const& c : std::vector<Case>{
             {"", std::nullopt, false, "1  \"Pear\"\n2  \"apple\"\n3  \"Banana\"\n4  \"cherry\"\n"},
             {"AN", std::nullopt, false, "3  \"Banana\"\n"},
             {"e", std::string("text"), false, "1  \"Pear\"\n2  \"apple\"\n4  \"cherry\"\n"},
             {"", std::string("text"), true, "4  \"cherry\"\n2  \"apple\"\n1  \"Pear\"\n3  \"Banana\"\n"},
             {"", std::nullopt, true, "4  \"cherry\"\n3  \"Banana\"\n2  \"apple\"\n1  \"Pear\"\n"},
             {"zzz", std::nullopt, false, ""},
         }) {
        ResponseUi ui;
        ui.visualizer_row_filter = c.filter;
        ui.visualizer_row_sort = c.sort;
        ui.visualizer_rows_reversed = c.reversed;
        auto const p = preview_of(body, "application/json", ui);
        // A filter that keeps no row still gives a table, only an empty one.
        EXPECT_EQ(p.kind, Kind::table) << c.filter;
        EXPECT_EQ(visualizer_table_text(p), c.table) << c.filter << " " << c.reversed;
    }
}

// The table keeps exactly the rows the JSON row filter keeps, numbered by
// their place in the array.
TEST(ResponseVisualizer, TheTableKeepsTheRowsTheJsonRowFilterKeeps) {
    std::string const body = R"([{"name":"Émile","id":1},{"id":2},"ÉCOLE",{"Name":"x"},null,"école"])";
    auto const doc = platform::json::Document::parse(body);
    ASSERT_TRUE(doc);
    // The expected rows come from the shared JSON row filter instead of being written out, so the
    // two must change together. That filter is handed a needle that is already lowered, while the
    // preview gets the filter as typed and has to lower it itself.
    for (std::string const filter : {"", "\"name\":", "NAME", "é", "\"École\"", "null", "zzz"}) {
        ResponseUi ui;
        ui.visualizer_row_filter = filter;
        auto const p = preview_of(body, "application/json", ui);
        ASSERT_EQ(p.kind, Kind::table) << filter;
        std::string expected;
        for (auto const& row :
             components::filter_json_array_rows(doc->root(), platform::ascii::lowered(filter)))
            expected += std::to_string(row.index + 1) + "  " + row.text + "\n";
        EXPECT_EQ(visualizer_table_text(p), expected) << filter;
    }
    ResponseUi ui;
    ui.visualizer_row_filter = "é";
    // "É" and "é" differ in their UTF-8 bytes and neither is changed by ASCII lowering. The filter
    // therefore misses "Émile" and "ÉCOLE" and keeps only the sixth element.
    EXPECT_EQ(visualizer_table_text(preview_of(body, "application/json", ui)), "6  \"école\"\n")
        << "only A-Z are lowered";
}

TEST(ResponseVisualizer, TheCacheIsRebuiltOnlyWhenItsKeyChanges) {
    ResponseFixture f;
    f.respond(R"([1, 2, 3])", {{"Content-Type", "application/json"}});
    refresh_visualizer_preview(f.model());
    // This refers to the optional inside the model, not to a copy, so the later checks see
    // whatever each refresh leaves there.
    auto const& cache = f.read().response_ui.visualizer_preview;
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->rows, 3u);
    // The address of the shown rows stands for the build: a rebuild with equal content would pass
    // a comparison of the text, but not one of the pointer.
    auto const* const rows = cache->shown.get();

    refresh_visualizer_preview(f.model());
    EXPECT_EQ(cache->shown.get(), rows) << "the same key keeps the preview";

    // The row filter is part of the key, so changing it alone forces a rebuild. The one row kept
    // is element 2 of the array, which also has number 2.
    f.model().response_ui.visualizer_row_filter = "2";
    refresh_visualizer_preview(f.model());
    EXPECT_EQ(visualizer_table_text(*cache), "2  2\n");

    f.respond("<h1>Title</h1>", {{"Content-Type", "text/html"}});
    refresh_visualizer_preview(f.model());
    EXPECT_EQ(cache->kind, Kind::html);
    EXPECT_EQ(cache->text, "\nTitle\n");

    // The response is removed behind the view's back, so the tab has to be shown again before the
    // refresh, just as the fixture does after setting a response.
    f.model().active_tab_mut().response.reset();
    f.model().on_active_tab_shown();
    refresh_visualizer_preview(f.model());
    EXPECT_FALSE(f.read().response_ui.visualizer_preview) << "no response empties the cache";
}

// Starts the background preview and waits until it has landed. It may run on a real thread, so the
// loop sleeps between runs of the dispatcher, for about two seconds at most. Running out of time
// is not reported here, so a caller has to check `loading` itself.
void settle_table(ResponseFixture& f) {
    f.t.app->update(f.app, [](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& c) {
        spawn_visualizer_preview(v, c);
    });
    for (int i = 0; i < 400; ++i) {
        auto const& p = f.read().response_ui.visualizer_preview;
        if (p && !p->loading) return;
        f.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(ResponseVisualizer, ALargeArrayIsTabledInTheBackgroundAndItsRowsKeptForFilters) {
    ResponseFixture f;
    std::string body = "[";
    for (int i = 0; i < 20000; ++i) body += (i ? ",\"n" : "\"n") + std::to_string(i) + "\"";
    body += "]";
    // The 20000 strings, "n0" to "n19999", come to 168891 bytes with quotes, commas and brackets.
    // The check keeps the test meaningful if the loop is changed, as a small body would be tabled
    // at once.
    ASSERT_GT(body.size(), 131072u);
    f.respond(body, {{"Content-Type", "application/json"}});
    // A refresh has no Context, so for a large body it only marks the preview as loading. The work
    // starts with spawn_visualizer_preview, which settle_table calls.
    refresh_visualizer_preview(f.model());
    auto const& cache = f.read().response_ui.visualizer_preview;
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->loading);
    EXPECT_FALSE(cache->shown) << "nothing parsed on the UI thread";
    settle_table(f);
    ASSERT_FALSE(cache->loading);
    EXPECT_EQ(cache->kind, Kind::table);
    EXPECT_EQ(cache->rows, 20000u);
    // Rows are asked for from zero but numbered from one, so row 19999 shows number 20000.
    EXPECT_EQ(visualizer_row_text(*cache, 19999), "20000  \"n19999\"");
    // Kept to show that a filter works on the array already parsed: the same address after the
    // next build means it was not parsed again.
    auto const* parsed = cache->parsed.get();

    // A filter keeps the parsed rows and the old ones show until the new
    // ones land.
    f.model().response_ui.visualizer_row_filter = "N1999";
    refresh_visualizer_preview(f.model());
    EXPECT_TRUE(cache->loading);
    // While the filtered rows are on their way, the count is still that of the old, unfiltered
    // table.
    EXPECT_EQ(cache->rows, 20000u);
    settle_table(f);
    EXPECT_EQ(cache->parsed.get(), parsed);
    EXPECT_EQ(cache->rows, 11u) << "n1999 and n19990 to n19999";
    // "n1999" is the first row kept. It sits at index 1999 of the array, so its number is 2000
    // although it is now row 0.
    EXPECT_EQ(visualizer_row_text(*cache, 0), "2000  \"n1999\"");

    // A newer key drops the older answer.
    f.model().response_ui.visualizer_row_filter = "n5";
    refresh_visualizer_preview(f.model());
    // The job for "n5" is started but given no time to finish, so it is still on its way when the
    // key changes to "n7".
    f.t.app->update(f.app, [](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& c) {
        spawn_visualizer_preview(v, c);
    });
    f.model().response_ui.visualizer_row_filter = "n7";
    refresh_visualizer_preview(f.model());
    settle_table(f);
    // settle_table returns once the "n7" rows are in, which may be before the "n5" answer arrives.
    // These extra rounds, about 100 ms, give the late answer time to land, so that the checks
    // below would catch it replacing the newer rows.
    for (int i = 0; i < 20; ++i) {
        f.t.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(cache->key.row_filter, "n7");
    EXPECT_EQ(visualizer_row_text(*cache, 0), "8  \"n7\"");
}

// A large body's image bytes and HTML text are copied in the background
// too: the preview loads, then holds what a small body's would.
TEST(ResponseVisualizer, ALargeImageOrHtmlPreviewIsMadeInTheBackground) {
    // Each paragraph is named after the length of the text before it. The opening tags take 12
    // bytes, so the first is "para 12"; it adds 14 bytes, and the next is "para 26".
    std::string html = "<html><body>";
    while (html.size() < 200000) html += "<p>para " + std::to_string(html.size()) + "</p>";
    html += "</body></html>";
    // Noise, which does not compress: larger than a body the window formats
    // at once.
    platform::ui::image::RgbaImage noise;
    noise.width = noise.height = 300;
    noise.pixels.resize(300 * 300 * 4);
    // The fixed seed gives the same picture on every run. Unsigned arithmetic wraps at 32 bits and
    // the top byte is taken, so the first step gives 1032213998 and the first byte is 61.
    std::uint32_t seed = 11;
    for (auto& b : noise.pixels) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    auto const encoded = platform::ui::image::encode_png(noise);
    ASSERT_TRUE(encoded);
    std::string const image(encoded->begin(), encoded->end());
    ASSERT_GT(image.size(), 200000u);
    // `body` is a reference, so the large texts are not copied into the cases. `html` and `image`
    // outlive the loop that uses them.
    struct Case {
        char const* type;
        std::string const& body;
        Kind kind;
    };
    for (auto const& c : {Case{"text/html; charset=utf-8", html, Kind::html}, Case{"", html, Kind::html},
                          Case{"image/png", image, Kind::image}}) {
        SCOPED_TRACE(c.type);
        ResponseFixture f;
        std::vector<domain::response::HeaderPair> headers;
        // An empty type sends no header at all, so that case has to be recognised as HTML from the
        // body alone.
        if (*c.type) headers = {{"Content-Type", c.type}};
        f.respond(c.body, headers);
        // An image preview is made from the raw bytes, and without them the kind would be none.
        // This has to be set after respond(), which shows the tab, and before the refresh that
        // reads the view.
        f.model().active_response_view->raw = domain::response::RawBytes::same_as_body();
        refresh_visualizer_preview(f.model());
        auto const& cache = f.read().response_ui.visualizer_preview;
        ASSERT_TRUE(cache);
        EXPECT_TRUE(cache->loading);
        // The kind is known while the preview is still loading; only the text or the picture has
        // to wait.
        EXPECT_EQ(cache->kind, c.kind);
        EXPECT_TRUE(cache->text.empty() && !cache->lines_text && !cache->image)
            << "nothing copied on the UI thread";
        settle_table(f);
        ASSERT_FALSE(cache->loading);
        EXPECT_EQ(cache->kind, c.kind);
        if (c.kind == Kind::html) {
            // Shown a row at a time, cut as the body viewer cuts its rows.
            ASSERT_TRUE(cache->lines_text && cache->line_starts);
            EXPECT_EQ(*cache->lines_text, html_preview_text(c.body));
            EXPECT_EQ(*cache->line_starts, domain::response::build_line_index(*cache->lines_text).rows);
            // The <html>, <body> and first <p> tags each give a line break, so rows 0 to 2 are
            // empty and "para 12" is row 3.
            EXPECT_EQ(visualizer_html_row(*cache, 3), "para 12");
            // A row just past the end gives an empty text instead of reading beyond the line
            // starts.
            EXPECT_EQ(visualizer_html_row(*cache, cache->line_starts->size()), "");
        } else {
            ASSERT_TRUE(cache->image);
            EXPECT_EQ(std::string(cache->image->begin(), cache->image->end()), c.body);
            EXPECT_EQ(cache->image_format, "PNG");
        }
        // Shown again, the preview stays as it is.
        refresh_visualizer_preview(f.model());
        EXPECT_FALSE(cache->loading);
    }
}

}  // namespace
// A picture's bytes are kept with the size its header names; bytes whose
// header reads well but whose pixels do not are told apart only by a
// decode, which the background preview makes.
TEST(ResponseVisualizer, APictureKeepsItsSizeAndPixelsThatDoNotDecodeAreSaid) {
    platform::ui::image::RgbaImage img;
    // The sides differ so that a swapped width and height would fail the checks below.
    img.width = 400;
    img.height = 300;
    img.pixels.resize(400 * 300 * 4);
    std::uint32_t seed = 7;
    for (auto& b : img.pixels) b = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    auto const encoded = platform::ui::image::encode_png(img);
    ASSERT_TRUE(encoded);
    std::string const png(encoded->begin(), encoded->end());
    // A PNG names its size in the first chunk after the signature. Half the file therefore still
    // gives 400 by 300, while the pixel data breaks off midway.
    std::string const cut = png.substr(0, png.size() / 2);

    // The body is just "x" and the picture is passed as raw bytes, which shows that the preview
    // takes its image from the raw bytes and not from the body.
    auto const whole = preview_of("x", "image/png", {}, png);
    EXPECT_EQ(whole.kind, Kind::image);
    ASSERT_NE(whole.image, nullptr);
    EXPECT_EQ(std::string(whole.image->begin(), whole.image->end()), png);
    EXPECT_EQ(whole.image_width, 400);
    EXPECT_EQ(whole.image_height, 300);
    EXPECT_EQ(whole.image_problem, "");

    // The loop goes over pointers so that the address tells the two inputs apart. Both have the
    // same type and a readable header, and noise hardly compresses, so even the half is large
    // enough to go to the background.
    for (auto const* bytes : {&png, &cut}) {
        SCOPED_TRACE(bytes == &png ? "whole" : "cut in half");
        ResponseFixture f;
        f.respond(*bytes, {{"Content-Type", "image/png"}});
        f.model().active_response_view->raw = domain::response::RawBytes::same_as_body();
        refresh_visualizer_preview(f.model());
        auto const& cache = f.read().response_ui.visualizer_preview;
        ASSERT_TRUE(cache);
        EXPECT_TRUE(cache->loading) << "decoded on the UI thread";
        settle_table(f);
        ASSERT_FALSE(cache->loading);
        // A picture that fails to decode keeps the image kind, so the reason can be shown in its
        // place. The bytes themselves are dropped.
        EXPECT_EQ(cache->kind, Kind::image);
        if (bytes == &png) {
            EXPECT_TRUE(cache->image);
            EXPECT_EQ(cache->image_problem, "");
        } else {
            EXPECT_FALSE(cache->image);
            // Only the start of the message is compared, which leaves it free to go on with
            // details of the failure.
            EXPECT_TRUE(cache->image_problem.starts_with("the image could not be decoded"))
                << cache->image_problem;
        }
    }
}

}  // namespace ui::response
