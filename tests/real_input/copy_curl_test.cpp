// The code panel's curl command, copied with its button and run the way a
// terminal runs a pasted line (bash and zsh with history expansion on),
// sends what Send sends: a bearer token holding "!" and "$" and a header
// holding quotes arrive as typed.
#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "send_steps.h"

namespace real_input {
namespace {

// Between double quotes a shell would replace $y, if unset, with nothing and take !g as a history
// lookup, so the token arrives whole only if the copied command quotes both.
constexpr char kToken[] = "eyJ.h$y.s!g";
// The apostrophe would end a single-quoted argument early, while !!, $HOME and the backticks each
// expand inside double quotes.
constexpr char kNote[] = "it's \"q\" !! $HOME `id`";

class HeaderServer : public journeys::LoopbackServer {
public:
    HeaderServer() {
        http.Get("/who", [this](httplib::Request const& req, httplib::Response& res) {
            // httplib runs handlers on its own threads, so the test takes this same lock to read
            // the list.
            std::lock_guard lock(mutex);
            // A header that did not arrive reads as an empty string, so its loss shows up as a
            // mismatch in the comparison.
            seen.push_back(req.get_header_value("Authorization") + " | " + req.get_header_value("X-Note"));
            res.set_content("{}", "application/json");
        });
        start();
    }
    // Stops here because the handler uses mutex and seen, which are gone by the time the base
    // destructor runs.
    ~HeaderServer() { stop(); }
    std::mutex mutex;
    std::vector<std::string> seen;
};

class RealInputCopyCurl : public ::testing::Test {
protected:
    void SetUp() override {
        auto const folder = root.path() / "user" / "api";
        put_file(folder / "opencollection.yml", "info:\n  name: Api\n");
        put_file(
            folder / "who.yml",
            "info:\n  name: Who\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: " + server.url("/who") +
                "\n  headers:\n    - name: X-Note\n      value: " + yaml_quoted(kNote) +
                "\n  auth:\n    type: bearer\n    token: " + yaml_quoted(kToken) + "\n");
        journeys::put_profile(root.path(), folder);
    }

    // The line as a terminal's shell reads it, history expansion on.
    void run_in_terminal(std::string const& shell, std::string const& line) {
        auto const script = root.path() / "pasted.sh";
        // Script bash starts with history expansion off, hence the set line. The temporary stream
        // closes at the end of this statement, so the file is complete before a shell reads it.
        // The curl options join the pasted line's last command.
        std::ofstream(script) << (shell == "bash" ? "set -o history -o histexpand\n" : "") << line
                              << " -s -o /dev/null -m 20\n";
        auto const run = shell == "bash" ? "bash --norc --noprofile " + script.string() + " 2>&1"
                                         : "zsh -f -i < " + script.string() + " >/dev/null 2>&1";
        // The status is dropped: the test judges a run by what the server received.
        [[maybe_unused]] int const status = std::system(run.c_str());
    }

    HeaderServer server;
    TempDir root;
};

TEST_F(RealInputCopyCurl, CopiedCommandRunsInATerminalShell) {
    SEND_WINDOW(w, root.path());
    ASSERT_TRUE(open_request(w, "Who"));
    ASSERT_TRUE(press_send(w));
    ASSERT_TRUE(send_done(w));
    std::string const sent = std::string("Bearer ") + kToken + " | " + kNote;
    {
        std::lock_guard lock(server.mutex);
        ASSERT_EQ(server.seen, std::vector<std::string>{sent});
    }

    ASSERT_TRUE(w.click("code-panel-toggle-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().layout.code_panel_open; }));
    ASSERT_EQ(w.model().code_panel.language, app::model::CodeLanguage::Curl);
    ASSERT_TRUE(w.click("copy-code-button"));
    ASSERT_TRUE(w.wait_for([&] { return w.model().code_copied; }));
    char* copied = SDL_GetClipboardText();
    std::string const clipboard = copied ? copied : "";
    SDL_free(copied);
    ASSERT_TRUE(clipboard.starts_with("curl ")) << clipboard;
    shot(w, "real-input-copied-curl");

    std::vector<std::string> shells = {"bash"};
    if (std::system("zsh -fc true >/dev/null 2>&1") == 0) shells.push_back("zsh");
    for (auto const& shell : shells) {
        run_in_terminal(shell, clipboard);
        // Locked only after the shell has finished; held during the run, it would block the
        // handler and curl would time out.
        std::lock_guard lock(server.mutex);
        EXPECT_EQ(server.seen.size(), 2u) << shell << " did not run: " << clipboard;
        if (server.seen.size() == 2) {
            EXPECT_EQ(server.seen.back(), sent) << shell << ": " << clipboard;
        }
        // Keeps just Send's entry, so the next shell is again expected to bring the count to 2.
        server.seen.resize(1);
    }
}

}  // namespace
}  // namespace real_input
