// A 50 MB one-line JSON response: the body is formatted in the background
// while the window goes on taking input (a click on the response panel's
// Headers tab lands before the formatting ends), and the response search
// then finds a value written near the end of the body.
#include <atomic>

#include "journey_steps.h"

namespace journeys {
namespace {

constexpr std::size_t kBodyBytes = 50u << 20;
constexpr char const* kNeedle = "needle-near-the-end";

// One line of JSON of at least `bytes`: many small items, then the needle.
std::string big_json(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 256);
    out += R"({"items":[)";
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        if (i) out += ',';
        out += R"({"id":)" + std::to_string(i) + R"(,"name":"item-)" + std::to_string(i) +
               R"(","tags":["a","b"],"ok":true})";
    }
    out += R"(],"last":")";
    out += kNeedle;
    out += R"("})";
    return out;
}

class BigBodyServer : public LoopbackServer {
public:
    BigBodyServer() : body(big_json(kBodyBytes)) {
        http.Get(".*", [this](httplib::Request const&, httplib::Response& res) {
            ++sent;
            res.set_content(body, "application/json");
        });
        start();
    }
    ~BigBodyServer() { stop(); }

    std::string const body;
    std::atomic<int> sent{0};
};

TEST(journeys, ALargeJsonResponseFormatsWhileTheWindowAnswers) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    BigBodyServer server;
    TempDir root;
    auto const folder = root.path() / "user" / "big-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Big API\n");
    put_file(folder / "export.yml", "info:\n  name: Export\n  type: http\nhttp:\n  method: GET\n  url: " +
                                        server.url("/export") + "\n");
    put_profile(root.path(), folder);

    JourneyWindow j(root.path());
    if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
    ASSERT_TRUE(j.loaded());
    autosave_off(j);
    ASSERT_FALSE(open_first_request(j).empty()) << "the request row is not drawn";
    ASSERT_TRUE(j.wait_for([&] { return j.model().active_tab().request.url == server.url("/export"); }));
    std::string const tab = j.model().active_tab().id;
    auto formatting = [&] { return j.model().response_viewer.body_format_jobs.contains(tab); };

    // The body comes back; its formatting is queued or under way.
    j.key(SDLK_F5);
    ASSERT_TRUE(j.wait_for([&] { return has_response(j) && formatting(); }, 120s))
        << "status: " << j.model().status.text;
    ASSERT_EQ(j.model().active_tab().response->body.size(), server.body.size());
    auto headers = j.centre_of("response-tab-headers");
    ASSERT_TRUE(headers);

    // A click while it formats is taken at once.
    j.push_click(*headers);
    bool formatting_when_taken = false;
    ASSERT_TRUE(j.wait_for(
        [&] {
            if (j.model().layout.response_panel != domain::persistence::ResponsePanel::headers) return false;
            formatting_when_taken = formatting();
            return true;
        },
        20s))
        << "the click was not taken";
    EXPECT_TRUE(formatting_when_taken) << "the click waited for the formatting";
    ASSERT_TRUE(j.shoot("root-journey-large-formatting"));

    ASSERT_TRUE(j.click("response-tab-body"));
    ASSERT_TRUE(j.wait_for([&] { return !formatting(); }, 240s)) << "the formatting never ended";
    ASSERT_TRUE(j.wait_for([&] {
        return j.model().layout.response_panel == domain::persistence::ResponsePanel::body &&
               j.model().active_response_view && j.model().active_response_view->display;
    })) << "the body is not shown formatted";
    ASSERT_TRUE(j.shoot("root-journey-large-formatted"));

    // Ctrl+Shift+F searches the response; the match near the end is found
    // and brought into view.
    j.key(SDLK_f, KMOD_LCTRL | KMOD_LSHIFT);
    ASSERT_TRUE(j.wait_for([&] { return j.model().focus.focused_field.has_value(); }));
    j.type(kNeedle);
    ASSERT_TRUE(j.shoot("root-journey-large-search-typed"));
    ASSERT_TRUE(j.wait_for([&] { return j.shows_text("1/1"); }, 120s))
        << "the search found nothing; query \"" << j.model().boxes.response_search << "\" focus "
        << (j.model().focus.focused_field ? static_cast<int>(j.model().focus.focused_field->tag()) : -1);
    j.key(SDLK_RETURN);
    EXPECT_TRUE(j.wait_for([&] { return j.shows_text(std::string("\"") + kNeedle + "\""); }, 20s))
        << "the match is not brought into view";
    ASSERT_TRUE(j.shoot("root-journey-large-search"));
    EXPECT_EQ(server.sent.load(), 1);
}

// A one-line JSON answer over the size formatted at once is formatted in
// the background whatever JSON type names it: the type in capitals, or a
// plain text type over a body that starts as JSON does. Each send's history
// entry shows on top of the sidebar.
TEST(journeys, AWideJsonAnswerIsFormattedWhateverTypeNamesIt) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    struct Case {
        char const* name;
        char const* type;
    };
    Case const cases[] = {
        {"capitals", "Application/JSON; charset=utf-8"},
        {"plain", "text/plain"},
    };
    std::string const body = big_json(300u << 10);
    LoopbackServer server;
    for (auto const& c : cases)
        server.http.Get(std::string("/") + c.name,
                        [&body, type = c.type](httplib::Request const&, httplib::Response& res) {
                            res.set_content(body, type);
                        });
    server.start();
    TempDir root;
    auto const folder = root.path() / "user" / "wide-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Wide API\n");
    for (auto const& c : cases)
        put_file(folder / (std::string(c.name) + ".yml"),
                 std::string("info:\n  name: ") + c.name + "\n  type: http\nhttp:\n  method: GET\n  url: " +
                     server.url(std::string("/") + c.name) + "\n");
    put_profile(root.path(), folder);

    JourneyWindow j(root.path());
    if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
    ASSERT_TRUE(j.loaded());
    autosave_off(j);
    std::string const collection = j.model().profile.collection_list().at(0).id;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open_request(j, collection, c.name));
        ASSERT_TRUE(j.wait_for([&] { return j.model().active_tab().request.url.ends_with(c.name); }));
        j.key(SDLK_F5);
        ASSERT_TRUE(j.wait_for(
            [&] {
                auto const& r = j.model().active_tab().response;
                return has_response(j) && r->body.size() == body.size();
            },
            60s))
            << "status: " << j.model().status.text;
        ASSERT_TRUE(j.wait_for(
            [&] { return j.model().active_response_view && j.model().active_response_view->display; }, 60s))
            << "the body is not shown formatted";
        // The send's history entry is drawn on top of the sidebar's list.
        std::string const entry = "history-item-" + j.model().profile.history[0].id;
        EXPECT_TRUE(j.wait_for([&] { return j.centre_of(entry).has_value(); }, 5s)) << entry;
        ASSERT_TRUE(j.shoot(std::string("root-journey-wide-json-") + c.name));
    }
    server.stop();
}

}  // namespace
}  // namespace journeys
