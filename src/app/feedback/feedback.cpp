/*
 * Takes a feedback report from the form in `VelmorApp` to an HTTP POST and brings the outcome back
 * to the form. `submit_feedback` checks the text boxes, copies them into a `FeedbackReport` and
 * spawns a coroutine that runs `send_feedback` on the background executor. `finish_send` then
 * applies the result to the app through a weak handle. The shared state is `app.feedback` together
 * with the three feedback text boxes; its `sending` flag, set before the spawn and cleared in
 * `finish_send`, keeps a second send from starting.
 */
#include "app/feedback/feedback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "app/build_info.h"
#include "app/feedback/feedback_ops.h"
#include "app/shell/settings_ops.h"
#include "app/transport/client_factory.h"
#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "platform/encoding/base64.h"
#include "platform/text/white_space.h"
#include "platform/ui/path_prompt.h"
#include "platform/url/percent.h"

namespace app {

namespace feedback {

namespace {

// Bounds the request so that an unresponsive server cannot leave the form in its sending state
// indefinitely.
constexpr auto kSendTimeout = std::chrono::seconds(20);

std::string os_error(int code) { return fmt::format("{} (os error {})", std::strerror(code), code); }

// The whole file, or "<path>: <system error> (os error <n>)".
platform::Result<std::string> read_screenshot(std::filesystem::path const& path) {
    // Takes the code as an argument because `errno` can change in any later call, including
    // `close` and the formatting done here.
    auto failed = [&](int code) {
        return platform::fail(
            fmt::format("{}: {}", platform::url::utf8_decode_lossy(path.native()), os_error(code)));
    };
    // O_NONBLOCK matters for a path that names a FIFO: a plain read-only open would wait for a
    // writer, whereas this one returns and lets the regular-file check below refuse it. O_CLOEXEC
    // keeps the descriptor out of programs started meanwhile.
    int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failed(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A directory opens read-only without an error, so its code has to be supplied here for
        // the message to say what is wrong.
        int const code = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
        ::close(fd);
        return failed(code);
    }
    std::string bytes;
    // The size is just a hint for the allocation. The loop reads until end of file, so a file that
    // grows or shrinks in between is still taken as it is read.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::array<char, 1 << 16> buf;
    for (;;) {
        auto const n = ::read(fd, buf.data(), buf.size());
        // A signal that arrives before any data is not a failure; the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved before `close`, which may overwrite `errno`.
            int const code = errno;
            ::close(fd);
            return failed(code);
        }
        if (n == 0) break;
        bytes.append(buf.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// Formats `t` in the machine's time zone. `strftime` returns 0 when the text does not fit the 64
// bytes, which gives an empty string; the two formats used in `submit_feedback` need 15 and 19
// characters for a four-digit year.
std::string local_time(std::time_t t, char const* format) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::array<char, 64> out{};
    auto const n = std::strftime(out.data(), out.size(), format, &tm);
    return std::string(out.data(), n);
}

}  // namespace

std::string feedback_endpoint() {
    if (char const* value = std::getenv("VELMOR_FEEDBACK_URL")) {
        std::string_view const text(value);
        // Lossy decoding changes text that is not valid UTF-8, so comparing the result with the
        // input is the validity test. An invalid or blank value is passed over and the build's own
        // base applies.
        if (platform::url::utf8_decode_lossy(text) == text && !platform::text::is_blank(text))
            return std::string(platform::text::trim(text));
    }
    auto const base = build_info::feedback_base();
    if (base.empty()) return {};
    return std::string(base) + "/feedback";
}

// Looks for fragments of libcurl and system error texts. The match is case-sensitive but may sit
// anywhere, so a host or port around the fragment does not matter. `send_feedback` uses it to
// choose between its own advice and the client's message.
bool is_connection_failure(std::string_view message) {
    static constexpr std::array<std::string_view, 5> kTexts = {
        "Could not resolve host", "Could not resolve proxy", "Failed to connect to",
        "Couldn't connect to server", "Connection refused"};
    for (auto text : kTexts)
        if (message.find(text) != std::string_view::npos) return true;
    return false;
}

platform::Result<std::string> send_feedback(domain::feedback::FeedbackReport const& report,
                                            std::string const& endpoint) {
    namespace fb = domain::feedback;
    // Screenshots are read before a client is built, so one unreadable file ends the call with its
    // path in the error and nothing sent. They are all held in memory as base64, about 4
    // characters per 3 bytes.
    std::vector<fb::Attachment> attachments;
    for (std::size_t i = 0; i < report.screenshots.size(); ++i) {
        auto bytes = TRY(read_screenshot(report.screenshots[i]));
        attachments.push_back(
            {fb::screenshot_name(i, report.screenshots[i]), platform::encoding::base64_encode(bytes)});
    }
    // The folder name is built from the title and stamp, and then goes into the payload along with
    // the report itself.
    auto const folder = fb::report_folder_name(report.title, report.stamp);
    auto const environment = fb::environment_text(build_info::version());
    auto body = fb::payload_json(report, folder, report.submitted_at, environment, attachments);

    auto client = TRY(transport::build_http_client(domain::request::RequestSettings{}, std::nullopt));
    platform::http::Request request;
    request.method = "POST";
    request.url = endpoint;
    request.headers.push_back({"Content-Type", "application/json"});
    request.body = std::move(body);
    request.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kSendTimeout);
    auto response = client->send(request);
    if (!response) {
        // Other transport errors, such as a timeout, keep the client's own wording.
        if (is_connection_failure(response.error().message))
            return platform::fail(
                fmt::format("couldn't reach the feedback server at {} \u2014 check your connection, or point "
                            "VELMOR_FEEDBACK_URL at another server",
                            endpoint));
        return platform::unexpected(std::move(response).error());
    }
    auto const status = response->status();
    // Read before the status is judged, because both outcomes need the text: a 2xx answer holds
    // the reference, and any other status is explained by `refusal_message`.
    auto text = TRY(response->read_to_end());
    if (status >= 200 && status <= 299) return fb::reference_from_answer(text, endpoint);
    return platform::fail(fb::refusal_message(status, text));
}

}  // namespace feedback

namespace {

using Tag = model::InputFieldTag;
using platform::ui::Context;

constexpr std::string_view kNoTitle = "Give the report a title.";
constexpr std::string_view kNoDescription = "Describe what happened.";
constexpr std::string_view kBadEmail =
    "That doesn't look like an email address. Leave it empty to send without one.";
// Starts in lower case because `submit_feedback` also puts it after "Feedback not sent: ".
constexpr std::string_view kNoEndpoint =
    "this build has no feedback server \u2014 point VELMOR_FEEDBACK_URL at one";

std::string plural(std::size_t n, std::string_view word) {
    return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s");
}

// Runs on the app once the background job is done. `sending` is cleared first on both paths, since
// `submit_feedback` refuses to start while it is set. A failure leaves the boxes and screenshots
// alone so the user can try again; a success empties them and turns `show_errors` off, so the
// blank form is not marked as faulty.
void finish_send(VelmorApp& app, platform::Result<std::string> result) {
    auto& form = app.feedback;
    form.sending = false;
    if (!result) {
        form.error = result.error().message;
        app.set_error_status("Feedback not sent: " + result.error().message);
        return;
    }
    app.boxes.feedback_title.clear();
    app.boxes.feedback_message.clear();
    app.boxes.feedback_email.clear();
    form.screenshots.clear();
    form.show_errors = false;
    form.reference = *result;
    app.set_status("Feedback sent to " + *result);
    app.clear_focus_in({Tag::FeedbackTitle, Tag::FeedbackMessage, Tag::FeedbackEmail});
}

// The report and endpoint are taken by value because the coroutine outlives the call that spawns
// it. The job owns its own copies, so the background thread never touches the app's state.
platform::ui::Task<void> feedback_send_task(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                            domain::feedback::FeedbackReport report, std::string endpoint) {
    std::function<platform::Result<std::string>()> job = [report = std::move(report), endpoint] {
        return feedback::send_feedback(report, endpoint);
    };
    auto result = co_await ui.background(std::move(job));
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        finish_send(app, std::move(result));
        cx.notify();
    });
}

platform::ui::Task<void> feedback_screenshot_picker_task(platform::ui::WeakEntity<VelmorApp> weak,
                                                         platform::ui::App& ui) {
    platform::ui::PathPromptOptions options;
    options.files = true;
    options.directories = false;
    options.multiple = true;
    options.prompt = "Add Screenshots";
    // Named: g++ 12 mishandles temporaries that live across a suspension.
    platform::ui::PathPrompt prompt{&ui.platform(), options};
    auto chosen = co_await prompt;
    // A cancelled or empty choice ends here, leaving the list and the status line as they were.
    if (!chosen || chosen->empty()) co_return;
    std::vector<std::filesystem::path> paths(chosen->begin(), chosen->end());
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        feedback::attach_feedback_screenshots(app, paths);
        cx.notify();
    });
}

}  // namespace

// Clears the last error and reference but not the text boxes or screenshots, so an unsent draft is
// there again on reopening.
void feedback::open_feedback(VelmorApp& app) {
    app.reset_transient_ui();
    shell::close_settings_page(app);
    app.feedback.open = true;
    app.feedback.error.reset();
    app.feedback.reference.reset();
    app.focus_field(Tag::FeedbackTitle);
}

// Does not stop a send in progress: `sending` stays set and `finish_send` still updates the form
// later. The early return keeps a call on a closed form from disturbing the focus.
void feedback::close_feedback(VelmorApp& app) {
    if (!app.feedback.open) return;
    app.feedback.open = false;
    app.feedback.error.reset();
    app.clear_focus_in({Tag::FeedbackTitle, Tag::FeedbackMessage, Tag::FeedbackEmail});
}

void feedback::submit_feedback(VelmorApp& app, Context<VelmorApp>& cx) {
    using platform::text::trim;
    app.feedback.show_errors = true;
    app.feedback.error.reset();
    auto const email = trim(app.boxes.feedback_email);
    // Checks run in the order title, description, email, and the first failure is the one
    // reported. Trimming serves the checks alone; the report gets the boxes' text as typed.
    if (trim(app.boxes.feedback_title).empty()) return app.set_error_status(std::string(kNoTitle));
    if (trim(app.boxes.feedback_message).empty()) return app.set_error_status(std::string(kNoDescription));
    if (!email.empty() && !domain::feedback::is_plausible_email(email))
        return app.set_error_status(std::string(kBadEmail));
    // Comes after the checks, so a repeated submit during a send still reports a bad field but
    // starts nothing.
    if (app.feedback.sending) return;

    // Read once so that both formatted times name the same second.
    auto const now = std::time(nullptr);
    domain::feedback::FeedbackReport report{app.boxes.feedback_title,
                                            app.boxes.feedback_message,
                                            app.boxes.feedback_email,
                                            app.feedback.screenshots,
                                            feedback::local_time(now, "%Y%m%d-%H%M%S"),
                                            feedback::local_time(now, "%Y-%m-%d %H:%M:%S")};
    auto endpoint = feedback::feedback_endpoint();
    if (endpoint.empty()) {
        app.feedback.error = std::string(kNoEndpoint);
        return app.set_error_status("Feedback not sent: " + std::string(kNoEndpoint));
    }
    // Set before the spawn, so that a further submit finds it already true.
    app.feedback.sending = true;
    app.set_status(fmt::format("Sending feedback to {}\u2026", endpoint));
    cx.app()
        .spawn(feedback_send_task(cx.weak_entity(), cx.app(), std::move(report), std::move(endpoint)))
        .detach();
}

void feedback::add_feedback_screenshots(VelmorApp&, Context<VelmorApp>& cx) {
    cx.app().spawn(feedback_screenshot_picker_task(cx.weak_entity(), cx.app())).detach();
}

// Adds the chosen images to the list and sums up the result in the status line. Two new images and
// one other file give "Attached 2 screenshots, skipped 1 non-image file". Duplicates count as
// neither attached nor skipped, so with nothing but duplicates the last message applies.
void feedback::attach_feedback_screenshots(VelmorApp& app, std::vector<std::filesystem::path> const& chosen) {
    std::size_t attached = 0;
    std::size_t skipped = 0;
    auto& list = app.feedback.screenshots;
    for (auto const& path : chosen) {
        if (!domain::feedback::is_image_path(path)) {
            ++skipped;
            continue;
        }
        // Compared component by component, as paths.
        if (std::find(list.begin(), list.end(), path) != list.end()) continue;
        list.push_back(path);
        ++attached;
    }
    app.feedback.error.reset();
    if (attached && skipped)
        app.set_status(fmt::format("Attached {}, skipped {}", plural(attached, "screenshot"),
                                   plural(skipped, "non-image file")));
    else if (attached)
        app.set_status("Attached " + plural(attached, "screenshot"));
    else if (skipped)
        app.set_status(fmt::format("Skipped {} \u2014 images only", plural(skipped, "file")));
    else
        app.set_status("Those screenshots are already attached");
}

void feedback::remove_feedback_screenshot(VelmorApp& app, std::size_t index) {
    auto& list = app.feedback.screenshots;
    // An index past the end, for instance from a row already removed, is ignored.
    if (index >= list.size()) return;
    // Taken before the erase, after which the index refers to the next entry or to none.
    auto const name = domain::collection::path_display_name(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    app.feedback.error.reset();
    app.set_status("Removed " + name);
}

}  // namespace app
