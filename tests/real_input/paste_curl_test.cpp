// A curl command pasted with Ctrl+V into the URL field becomes the request,
// and F5 sends what curl sends: the first URL of its globbing pattern (the
// status line says so), the typed Accept-Encoding once in place of the one
// --compressed asks for, and "-F name=<file" as a text field holding the
// file's text.
#include <SDL.h>

#include <functional>
#include <mutex>

#include "platform/ascii.h"
#include "real_steps.h"
#include "support/real_input/outside_clipboard.h"

namespace real_input {
namespace {

class PasteServer : public journeys::LoopbackServer {
public:
    PasteServer() {
        http.Post(".*", [this](httplib::Request const& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                paths.push_back(req.path);
                for (auto const& [name, value] : req.headers)
                    if (platform::ascii::equals_ignoring_case(name, "Accept-Encoding"))
                        encodings.push_back(value);
                    else if (platform::ascii::equals_ignoring_case(name, "Content-Type"))
                        types.push_back(value);
                bio = req.get_file_value("bio");
            }
            res.set_content("ok", "text/plain");
        });
        // Basic only, as many servers ask.
        http.Get(".*", [this](httplib::Request const& req, httplib::Response& res) {
            auto const auth = req.get_header_value("Authorization");
            {
                std::lock_guard lock(mutex);
                paths.push_back(req.path);
                authorizations.push_back(auth);
            }
            if (req.path == "/basic" && !auth.starts_with("Basic ")) {
                res.status = 401;
                res.set_header("WWW-Authenticate", R"(Basic realm="r")");
                return;
            }
            res.set_content("ok", "text/plain");
        });
        start();
    }
    ~PasteServer() { stop(); }

    std::mutex mutex;
    std::vector<std::string> paths;
    std::vector<std::string> encodings;
    std::vector<std::string> types;
    std::vector<std::string> authorizations;
    httplib::MultipartFormData bio;
};

// The pointer into the URL field, between the method and Send.
::testing::AssertionResult click_into_url(RealWindow& w) {
    auto method = w.bounds("method-selector");
    auto send = w.bounds("send-button");
    if (!method || !send) return ::testing::AssertionFailure() << "no URL bar";
    w.click_at({(method->right() + send->left()) / 2, method->origin.y + method->size.height / 2});
    if (!w.wait_for([&] { return w.model().focus.focused_field.has_value(); }, 5s))
        return ::testing::AssertionFailure() << "the URL field took no focus";
    return ::testing::AssertionSuccess();
}

// Ctrl+V of `command` into the URL field of the open request, until
// `taken` says the request is the command's.
void paste_command(RealWindow& w, std::string const& command, std::function<bool()> const& taken) {
    ASSERT_TRUE(click_into_url(w));
    ASSERT_EQ(SDL_SetClipboardText(command.c_str()), 0) << SDL_GetError();
    ASSERT_TRUE(w.tap("ctrl+v"));
    ASSERT_TRUE(w.wait_for(taken, 10s)) << "status: " << w.model().status.text;
}

// F5, until the answer is in.
void send_and_wait(RealWindow& w) {
    ASSERT_TRUE(w.tap("F5"));
    ASSERT_TRUE(w.wait_for(
        [&] {
            auto const& r = w.model().active_tab().response;
            return r && r->status.has_value() && !w.model().active_tab_sending();
        },
        20s))
        << "status: " << w.model().status.text;
}

TEST_F(RealInput, PastedCurlCommandSendsWhatCurlSends) {
    PasteServer server;
    auto const note = root.path() / "note.txt";
    put_file(note, "Line one\nline two\n");
    auto const typed = server.url("/notes/{a,b}");
    ASSERT_TRUE(w->click(request_row(*w, "List orders")));
    std::string const command = "curl '" + typed +
                                "' --compressed -H 'Accept-Encoding: gzip' \\\n  -F 'bio=<" + note.string() +
                                "' -F kind=memo";
    ASSERT_NO_FATAL_FAILURE(
        paste_command(*w, command, [&] { return w->model().active_tab().request.method == "POST"; }));

    auto const& request = w->model().active_tab().request;
    EXPECT_EQ(request.url, server.url("/notes/a"));
    EXPECT_EQ(w->model().status.text,
              "curl command parsed · URL globbing is not expanded: the request takes the first of 2 "
              "URLs of " +
                  typed);
    ASSERT_EQ(request.multipart_params.size(), 2u);
    EXPECT_EQ(request.multipart_params[0].value, "Line one\nline two\n");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-pasted-curl", *img);

    ASSERT_NO_FATAL_FAILURE(send_and_wait(*w));
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.paths, (std::vector<std::string>{"/notes/a"}));
    EXPECT_EQ(server.encodings, (std::vector<std::string>{"gzip"}));
    EXPECT_EQ(server.bio.content, "Line one\nline two\n");
    EXPECT_EQ(server.bio.filename, "") << "sent as a file";
}

// Empty data is an empty form, as curl posts it.
TEST_F(RealInput, PastedEmptyDataIsAnEmptyForm) {
    PasteServer server;
    ASSERT_TRUE(w->click(request_row(*w, "List orders")));
    ASSERT_NO_FATAL_FAILURE(paste_command(*w, "curl " + server.url("/empty") + " --data ''",
                                          [&] { return w->model().active_tab().request.method == "POST"; }));
    EXPECT_EQ(w->model().status.text, "curl command parsed");
    ASSERT_NO_FATAL_FAILURE(send_and_wait(*w));
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.paths, (std::vector<std::string>{"/empty"}));
    EXPECT_EQ(server.types, (std::vector<std::string>{"application/x-www-form-urlencoded"}));
}

// Where curl would pick the scheme by the server's answer, the request does
// too: against a server that offers Basic only, F5 answers it and gets in.
// The status line says the request answers any of them.
TEST_F(RealInput, PastedSchemeChoiceAnswersTheServer) {
    PasteServer server;
    ASSERT_TRUE(w->click(request_row(*w, "List orders")));
    ASSERT_NO_FATAL_FAILURE(paste_command(*w, "curl --anyauth -u me:pw " + server.url("/basic"), [&] {
        return w->model().active_tab().request.auth.kind == domain::auth::AuthKind::digest;
    }));
    EXPECT_EQ(
        w->model().status.text,
        "curl command parsed · Auth answers whichever of Digest, NTLM or Basic the server offers, as curl "
        "does, but not Negotiate");
    if (auto img = w->read_back()) RealWindow::save_png("real-input-pasted-anyauth", *img);
    ASSERT_NO_FATAL_FAILURE(send_and_wait(*w));
    EXPECT_EQ(w->model().active_tab().response->status, 200);
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.authorizations, (std::vector<std::string>{"", "Basic bWU6cHc="}));
}

// curl's variables fill the options that ask for them, and an option curl
// does not have is named and left out, never taken for the URL.
TEST_F(RealInput, PastedVariablesAndUnknownOptions) {
    PasteServer server;
    ASSERT_TRUE(w->click(request_row(*w, "List orders")));
    auto const url = server.url("/api");
    ASSERT_NO_FATAL_FAILURE(paste_command(
        *w,
        "curl --variable API_KEY=abc --expand-header \"Authorization: Bearer {{API_KEY}}\" --frobnicate x " +
            url,
        [&] { return w->model().active_tab().request.url == url; }));
    EXPECT_EQ(w->model().status.text,
              "curl command parsed · Unknown option --frobnicate: left out with the word after it");
    ASSERT_NO_FATAL_FAILURE(send_and_wait(*w));
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.paths, (std::vector<std::string>{"/api"}));
    EXPECT_EQ(server.authorizations, (std::vector<std::string>{"Bearer abc"}));
}

// Two commands copied in another program one after the other (a browser, a
// clipboard tool, a virtual machine's clipboard agent), the window keeping
// the keyboard focus: each paste takes the command copied last, pasted
// again at once where the caret went, after a click back into the URL, or
// in a new tab.
TEST_F(RealInput, EachPastedCommandIsTheOneCopiedLast) {
    auto outside = OutsideClipboard::open();
    ASSERT_TRUE(outside) << "no display for another program";
    enum class Then { paste_again, click_url, new_tab };
    struct Case {
        char const* name;
        Then then;
    };
    Case const cases[] = {
        {"Ctrl+V again at once", Then::paste_again},
        {"a click into the URL, then Ctrl+V", Then::click_url},
        {"a new tab, then Ctrl+V", Then::new_tab},
    };
    ASSERT_TRUE(w->click(request_row(*w, "List orders")));
    ASSERT_TRUE(click_into_url(*w));
    int n = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const first = "http://127.0.0.1:9/first/" + std::to_string(++n);
        auto const second = "http://127.0.0.1:9/second/" + std::to_string(n);
        if (c.then == Then::click_url) {
            ASSERT_TRUE(click_into_url(*w));
        }
        outside->copy("curl -X PUT " + first);
        ASSERT_TRUE(w->tap("ctrl+v"));
        ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == first; }, 10s))
            << "URL: " << w->model().active_tab().request.url << "; status: " << w->model().status.text;
        outside->copy("curl -X DELETE " + second);
        auto const tabs = w->model().tabs.tabs.size();
        switch (c.then) {
            case Then::paste_again: break;
            case Then::click_url: ASSERT_TRUE(click_into_url(*w)); break;
            case Then::new_tab:
                ASSERT_TRUE(w->tap("ctrl+n"));
                ASSERT_TRUE(w->wait_for([&] { return w->model().tabs.tabs.size() == tabs + 1; }));
                break;
        }
        ASSERT_TRUE(w->tap("ctrl+v"));
        EXPECT_TRUE(w->wait_for([&] { return w->model().active_tab().request.url == second; }, 10s))
            << "URL: " << w->model().active_tab().request.url << "; status: " << w->model().status.text;
        EXPECT_EQ(w->model().active_tab().request.method, "DELETE");
    }
    if (auto img = w->read_back()) RealWindow::save_png("real-input-pasted-curl-twice", *img);
}

}  // namespace
}  // namespace real_input
