/*
 * Carries a save from the request to the status message. save_response_body copies the bytes and
 * works out a name on the UI thread, then starts save_task, which waits for the dialog, writes in
 * the background and reports the outcome. The bytes travel in a SaveJob of their own, so switching
 * tabs or receiving another response does not change what is written. The app is reached again
 * only through weak updates.
 */
#include "app/response/save_body.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <coroutine>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/response/body_rows.h"
#include "app/velmor_app.h"
#include "domain/collection/names.h"
#include "platform/text/white_space.h"
#include "platform/ui/task.h"

namespace app::response {

namespace {

// Changes ASCII letters only and keeps the length, so an offset found in the lowered copy also
// fits the original text.
std::string lowered_ascii(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim(std::string_view s) { return platform::text::trim(s); }

// The view points into the header's own string. A missing header reads as empty, which leads to
// the fallback name or to "bin".
std::string_view header_value(std::span<domain::response::HeaderPair const> headers, std::string_view name) {
    auto const* h = domain::response::find_header(headers, name);
    return h ? std::string_view(h->second) : std::string_view{};
}

// Cut to at most `limit` bytes on a character boundary.
void keep_bytes(std::string& s, std::size_t limit) {
    if (s.size() <= limit) return;
    // s[n] is the first byte to be dropped; while it is a continuation byte, the cut would split a
    // character. With a limit of 255 and a three-byte character starting at 254, n steps back to
    // 254 and the whole character goes.
    std::size_t n = limit;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    s.resize(n);
}

// Returns an empty string when no usable name is left, which tells the caller to build one from
// the media type. The result keeps the header's letter case, as the lowered copy serves only for
// the search.
std::string disposition_name(std::string_view value) {
    if (value.empty()) return {};
    auto const lower = lowered_ascii(value);
    auto const at = lower.find("filename=");
    if (at == std::string::npos) return {};
    auto rest = trim(value.substr(at + 9));
    std::string_view name;
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        // Without a closing quote, find gives npos and the rest of the value is taken.
        name = rest.substr(0, rest.find('"'));
    } else {
        name = rest.substr(0, rest.find_first_of(" ;"));
    }
    name = trim(name);
    // Both slash styles count as separators on every platform: "a/b\c.txt" becomes "c.txt", and a
    // name ending in a slash becomes empty.
    if (auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) name = name.substr(slash + 1);
    name = trim(name);
    std::string out;
    for (char c : name) {
        auto const u = static_cast<unsigned char>(c);
        // strchr also matches the terminating zero, hence the extra test; a zero byte is still
        // replaced as a control character below. The unsigned copy keeps UTF-8 bytes, negative in
        // a signed char, from passing as less than 0x20.
        bool const bad = std::strchr("\"*:<>?|", c) != nullptr && c != '\0';
        out.push_back(bad || u < 0x20 || u == 0x7F ? '_' : c);
    }
    // A leading dot would hide the file or climb out of the folder.
    auto const dots = out.find_first_not_of('.');
    out.erase(0, dots == std::string::npos ? out.size() : dots);
    keep_bytes(out, 255);
    return out;
}

// Held by shared pointer, so the coroutine and the background write use one copy of the bytes.
struct SaveJob {
    std::string bytes;
};

// Awaits the save dialog's one answer.
struct NewPathPrompt {
    platform::ui::PlatformServices* platform;
    std::string directory;
    std::string name;
    // Shared with the dialog's callback, which fills it before asking for the resume; await_resume
    // then moves the answer out, so the prompt is good for one await.
    std::shared_ptr<std::optional<std::string>> chosen = std::make_shared<std::optional<std::string>>();

    bool await_ready() { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        // Weak, so an open dialog does not by itself keep the task alive.
        std::weak_ptr<platform::ui::detail::TaskCore> core = h.promise().core->weak_from_this();
        platform->prompt_for_new_path(directory, name,
                                      [core, h, chosen = chosen](std::optional<std::string> p) {
                                          *chosen = std::move(p);
                                          platform::ui::detail::resume_later(core, h);
                                      });
    }
    std::optional<std::string> await_resume() { return std::move(*chosen); }
};

platform::ui::Task<void> save_task(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                   std::string directory, std::string name,
                                   std::shared_ptr<SaveJob const> job) {
    // A named awaiter: g++ 12 mishandles temporaries with strings in co_await.
    NewPathPrompt prompt{&ui.platform(), std::move(directory), std::move(name)};
    auto chosen = co_await prompt;
    // Without a chosen path the task ends and the status stays as it was.
    if (!chosen) co_return;
    std::filesystem::path const path(*chosen);
    (void)weak.update(ui, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
        app.set_status(fmt::format("{}{}\u2026", kSavingTo, domain::collection::path_display_name(path)));
        cx.notify();
    });
    auto write = ui.background([path, job] { return write_response_file(path, job->bytes); });
    auto result = co_await write;
    (void)weak.update(ui, [&](VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
        if (result)
            app.set_status(fmt::format("{}{}", kSavedResponseTo, result->string()));
        else
            app.set_error_status(fmt::format("{}{}", kCouldNotSaveResponse, result.error().message));
        cx.notify();
    });
}

}  // namespace

// The order of the tests matters, as the broad substring matches would swallow narrower types.
// "Application/LD+JSON; charset=utf-8" is cut and lowered to "application/ld+json" and gives
// "json"; "application/xhtml+xml" meets "html" before "xml".
std::string extension_for_media_type(std::string_view content_type) {
    auto const t = lowered_ascii(trim(content_type.substr(0, content_type.find(';'))));
    auto has = [&](std::string_view s) { return t.find(s) != std::string::npos; };
    if (t.empty()) return "bin";
    if (has("json")) return "json";
    if (has("html")) return "html";
    // Must come before the "xml" test, which this type also contains.
    if (t == "image/svg+xml") return "svg";
    if (has("xml")) return "xml";
    if (t == "text/css" || t.ends_with("/css")) return "css";
    if (has("javascript") || has("ecmascript") || t == "text/js") return "js";
    if (has("markdown")) return "md";
    if (has("yaml") || has("yml")) return "yaml";
    if (t == "text/csv" || t.ends_with("/csv")) return "csv";
    // Catches the text types not named above, so it has to follow css, csv, markdown and the like.
    if (t.starts_with("text/")) return "txt";
    if (t == "image/png") return "png";
    if (t == "image/jpeg" || t == "image/jpg") return "jpg";
    if (t == "image/gif") return "gif";
    if (t == "image/bmp") return "bmp";
    if (t == "image/webp") return "webp";
    if (t == "image/tiff") return "tiff";
    if (t == "application/pdf") return "pdf";
    if (t == "application/zip" || t == "application/x-zip-compressed") return "zip";
    if (t == "application/gzip" || t == "application/x-gzip") return "gz";
    return "bin";
}

std::string suggested_response_file_name(std::span<domain::response::HeaderPair const> headers) {
    auto name = disposition_name(header_value(headers, "content-disposition"));
    // A file name of only dots is emptied too: "filename=.." with a JSON content type gives
    // "response.json".
    if (!name.empty()) return name;
    return "response." + extension_for_media_type(header_value(headers, "content-type"));
}

platform::Result<std::filesystem::path> write_response_file(std::filesystem::path const& path,
                                                            std::string const& bytes) {
    // A bare file name has no parent, so "." stands in. The temporary file must share the target's
    // folder because rename does not work across file systems.
    auto const dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // A name near the longest the disk takes leaves no room for the mark.
    std::string aside = "." + path.filename().string() + ".velmor-XXXXXX";
    // The mark adds 15 bytes: a 240-byte name still fits at 255, while one of 241 takes the fixed
    // name.
    if (aside.size() > 255) aside = ".response.velmor-XXXXXX";
    auto tmpl = (dir / aside).string();
    // mkstemp writes the name it picked over the X's in tmpl, so the later unlink and rename use
    // the real file.
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return platform::fail(std::strerror(errno));
    // The error code comes in by value, read before close and unlink can overwrite errno.
    auto fail_with = [&](int err) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return platform::fail(std::strerror(err));
    };
    std::size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; an interrupted call
    // is retried from the same place. An empty body skips the loop and yields an empty file.
    while (done < bytes.size()) {
        auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_with(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that after a crash the target's name does not stand for data
    // that never reached the disk.
    if (::fsync(fd) != 0) return fail_with(errno);
    // Keep the usual permissions of a new file rather than mkstemp's 0600.
    mode_t const mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);
    // close can still report a failed write. fail_with is not used from here on, as it would close
    // the descriptor a second time.
    if (::close(fd) != 0) {
        int const err = errno;
        ::unlink(tmpl.c_str());
        return platform::fail(std::strerror(err));
    }
    if (::rename(tmpl.c_str(), path.c_str()) != 0) {
        int const err = errno;
        ::unlink(tmpl.c_str());
        return platform::fail(std::strerror(err));
    }
    return path;
}

// True means that the save was started, not that a file was written; later failures show only in
// the status.
bool save_response_body(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    app.transient.app_menu = false;
    auto const* r = active_response(app);
    if (!r) return false;
    auto job = std::make_shared<SaveJob>();
    auto const* view = active_view(app);
    // The view's raw bytes, when it has them, take precedence over the stored body.
    if (view && view->raw_bytes())
        job->bytes = std::string(*view->raw_bytes());
    else
        job->bytes = r->body;
    auto const name = suggested_response_file_name(r->headers);
    std::string home;
    // getenv gives null when HOME is unset, and a string must not be built from null; the dialog
    // then gets an empty folder.
    if (char const* h = std::getenv("HOME")) home = h;
    cx.app().spawn(save_task(cx.weak_entity(), cx.app(), std::move(home), name, std::move(job))).detach();
    return true;
}

}  // namespace app::response
