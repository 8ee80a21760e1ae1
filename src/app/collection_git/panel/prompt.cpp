// The credential prompts of remote git runs: a channel per operation whose
// requests the askpass listener sends, the UI task that shows each one in the
// git prompt modal, and the answer or cancellation the user gives. The typed
// answer is wiped once it is sent or withdrawn.
#include <sodium.h>

#include <chrono>

#include "app/collection_git/panel/ops_support.h"

namespace app {

using collection_git::AskpassRequest;
using Tag = model::InputFieldTag;

namespace {

// The listener threads cannot wake the UI loop through the channel, so the
// task looks for requests this often while its operation runs.
constexpr auto kPromptPoll = std::chrono::milliseconds(50);

void wipe(std::string& text) {
    if (!text.empty()) sodium_memzero(text.data(), text.size());
    text.clear();
}

// No undo step ever holds a piece of the answer (the field keeps no
// history), so the field's text is all there is to wipe.
void forget_answer(VelmorApp& app) { wipe(app.boxes.git_secret); }

platform::ui::Task<void> git_prompt_task(platform::thread::Receiver<AskpassRequest> requests,
                                         collection_git::ops::AppHandle app, platform::ui::App& ui) {
    for (;;) {
        co_await ui.timer(kPromptPoll);
        while (auto request = requests.try_recv()) {
            auto alive = app.update(ui, [&](VelmorApp& v, VelmorApp::GitContext& cx) {
                forget_answer(v);
                v.git.pending_git_prompt = std::move(request->prompt);
                v.git.pending_git_reply = std::move(request->reply);
                v.focus_field(Tag::GitSecret);
                cx.notify();
            });
            if (!alive) co_return;
        }
        if (requests.closed() || !app.alive()) co_return;
    }
}

void close_prompt_modal(VelmorApp& app) {
    forget_answer(app);
    app.git.pending_git_prompt.reset();
    if (app.focus.focused_field && app.focus.focused_field->tag() == Tag::GitSecret) app.clear_focus();
}

}  // namespace

collection_git::PromptSender collection_git::panel::start_git_prompt_task(VelmorApp&, GitContext& cx) {
    auto [sender, receiver] = platform::thread::make_channel<AskpassRequest>();
    cx.app().spawn(git_prompt_task(std::move(receiver), cx.weak_entity(), cx.app())).detach();
    return sender;
}

void collection_git::panel::submit_git_prompt(VelmorApp& app) {
    if (auto reply = std::exchange(app.git.pending_git_reply, std::nullopt)) {
        std::string answer = app.boxes.git_secret;
        (void)std::move(*reply).send(std::move(answer));
    }
    close_prompt_modal(app);
}

void collection_git::panel::cancel_git_prompt(VelmorApp& app) {
    app.git.pending_git_reply.reset();
    close_prompt_modal(app);
}

}  // namespace app
