/*
 * Runs the update from start to end: run works out the folders and takes the lock, then
 * update_under_window opens the window and starts a worker that does the file work. The calling
 * thread pumps the window meanwhile. The worker posts progress to that thread through the
 * dispatcher and hands its result back over a channel. A failure travels up as an optional text,
 * and run_update_helper shows it.
 */
#include "update_helper/run_helper.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <system_error>

#include "platform/result.h"
#include "platform/thread/channel.h"
#include "platform/thread/named_thread.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/sdl/runtime.h"
#include "update_helper/close_copies.h"
#include "update_helper/helper_args.h"
#include "update_helper/helper_log.h"
#include "update_helper/progress_window.h"
#include "update_helper/relaunch.h"
#include "update_helper/update/steps.h"

namespace update_helper {

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

constexpr std::size_t kErrorBoxBytes = 600;

// A bare file name has an empty parent and "/" is its own parent; both count as having none.
std::optional<fs::path> parent_of(fs::path const& p) {
    auto parent = p.parent_path();
    if (parent.empty() || parent == p) return std::nullopt;
    return parent;
}

void show_error_box(std::string const& text) {
    // A nonzero return means SDL could not show the box, so the text goes to standard error
    // instead.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kErrorBoxTitle, text.c_str(), nullptr) != 0)
        std::fprintf(stderr, "%s\n%s\n", kErrorBoxTitle, text.c_str());
}

// One helper works on an install at a time; a second waits for the first.
class HelperLock {
public:
    explicit HelperLock(fs::path const& path) {
        // Close-on-exec matters here: the relaunched program would otherwise inherit the
        // descriptor and keep the lock for as long as it runs.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Blocks until the current holder lets go. If the file could not be opened, the update
        // goes on without a lock.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~HelperLock() {
        // Closing the descriptor releases the lock; the lock file itself stays.
        if (fd_ >= 0) ::close(fd_);
    }
    HelperLock(HelperLock const&) = delete;
    HelperLock& operator=(HelperLock const&) = delete;

private:
    int fd_ = -1;
};

struct ProgressModel {
    int done = 0;
};

struct UpdateJob {
    fs::path install;
    fs::path log_path;
    HelperArgs args;
};

// The worker's whole job; `step` runs on the UI thread for each finished step.
platform::Result<void> update_worker(UpdateJob const& job, std::function<void()> const& step) {
    auto log = [&](std::string const& line) { append_helper_log(job.log_path, line); };
    auto executable = job.install / kMainExecutable;
    std::error_code ec;
    if (fs::exists(executable, ec)) {
        // A failure to close the copies is only logged, and the file steps run regardless.
        if (auto reason = close_running_copies(executable))
            log("Restart Manager failed (continuing anyway): " + *reason);
    }
    auto applied = update::apply_update_steps(job.install, update::kUpdateSteps, step, log);
    // A failed update returns before the relaunch, so the program is started again only after the
    // steps succeed.
    if (!applied) {
        log(applied.error().message);
        return applied;
    }
    if (!job.args.launch) return {};
    return relaunch_velmor(job.install, job.args.pass_through);
}

// Runs the update under the progress window; the failure message, if any.
std::optional<std::string> update_under_window(UpdateJob job) {
    auto assets = std::make_shared<ui::MemoryAssets>();
    auto rt = ui::sdl::Runtime::create(assets);
    if (!rt) return "could not create the update window: " + rt.error().message;
    auto& runtime = **rt;
    if (auto r = runtime.text_system().add_fonts(ui::fonts::embedded_fonts()); !r)
        return "could not create the update window: " + r.error().message;
    ui::App app(runtime.services());
    auto model = app.create_value(ProgressModel{});

    ui::WindowOptions options;
    options.title = "Velmor";
    options.app_id = "velmor-update-helper";
    options.always_on_top = true;
    options.resizable = false;
    float x = 0, y = 0;
    // With a display of 1920 by 1080 at the origin this gives x = 960 - 200 = 760 and y = 540 - 75
    // = 465. Without a display the window goes to 0, 0.
    if (auto display = app.platform().primary_display()) {
        // Centred on the primary display, halves rounded toward zero.
        x = static_cast<float>(static_cast<int>(display->right()) / 2 - static_cast<int>(kWindowWidth) / 2);
        y = static_cast<float>(static_cast<int>(display->bottom()) / 2 - static_cast<int>(kWindowHeight) / 2);
    }
    options.bounds = ui::bounds(x, y, kWindowWidth, kWindowHeight);
    auto window = app.try_open_window(
        options, [model](ui::Window&, ui::App& a) { return progress_view(a.read(model).done); });
    if (!window) return "could not create the update window: " + window.error().message;
    (*window)->on_should_close([](ui::Window&, ui::App&) { return false; });

    auto [sender, receiver] = platform::thread::make_channel<platform::Result<void>>();
    std::atomic<bool> finished = false;
    auto dispatcher = runtime.services().dispatcher;
    // Called on the worker thread, so it only posts. The model is changed on the thread that pumps
    // the app, which is why the count needs no lock.
    auto step = [dispatcher, &app, model] {
        dispatcher->post([&app, model] {
            app.update(model, [](ProgressModel& m, ui::Context<ProgressModel>& cx) {
                ++m.done;
                cx.notify();
            });
        });
    };
    auto worker = platform::thread::start_named_thread(
        "update-worker",
        [job = std::move(job), step, sender = std::move(sender), dispatcher, &finished]() mutable {
            auto result = update_worker(job, step);
            (void)sender.send(std::move(result));
            // The result is sent before this is posted, so once the flag is seen the receive below
            // finds it waiting.
            dispatcher->post([&finished] { finished = true; });
        });
    // Without a worker nothing would ever set the flag the loop below waits for.
    if (!worker) {
        std::fprintf(stderr, "velmor-update-helper: could not start the update thread: %s\n",
                     worker.error().message.c_str());
        std::abort();
    }
    while (!finished && !app.has_quit()) runtime.pump(app, std::chrono::milliseconds(100));
    // If the app quits early, this still waits for the worker's result, so the file steps are not
    // cut off midway.
    auto result = receiver.recv();
    // The worker holds references to locals of this function, so it must end before they do.
    worker->join();
    if (!result) return "the update thread stopped unexpectedly";
    if (!*result) return result->error().message;
    return std::nullopt;
}

std::optional<std::string> run(HelperRun& run) {
    fs::path self;
    if (run.self_path) {
        self = *run.self_path;
    } else {
        std::error_code ec;
        self = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return update::os_error(ec.value()).text;
    }
    auto helper_folder = parent_of(self);
    if (!helper_folder) return "the update helper has no parent directory";
    // For a helper at /opt/app/tools/helper the helper folder is /opt/app/tools and the install
    // folder /opt/app. A helper directly under "/" has no install folder and is refused.
    auto install = parent_of(*helper_folder);
    if (!install) return "the update helper is not inside Velmor's install folder";
    auto log_path = *helper_folder / std::string(kLogFileName);
    auto args = parse_helper_args(run.args);
    // Held until this function returns, which covers the window, the file steps and the relaunch,
    // but not the error box.
    HelperLock lock(*helper_folder / kLockFileName);
    append_helper_log(log_path, "======= Starting Velmor update =======");
    return update_under_window(UpdateJob{*install, log_path, std::move(args)});
}

}  // namespace

std::string error_box_text(std::string_view message) {
    std::string text = "Error: " + std::string(message);
    if (text.size() <= kErrorBoxBytes) return text;
    // Steps back while the first dropped byte is a UTF-8 continuation byte. If a two-byte
    // character fills bytes 599 and 600, the cut moves to 599 and the whole character goes. The
    // added dots come on top of the 600 bytes.
    std::size_t cut = kErrorBoxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "...\n";
}

void run_update_helper(HelperRun helper) {
    if (auto failure = run(helper)) {
        auto text = error_box_text(*failure);
        if (helper.show_error)
            helper.show_error(text);
        else
            show_error_box(text);
    }
}

}  // namespace update_helper
