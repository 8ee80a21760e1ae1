// Quitting once the last save is on disk: the window stays while that save
// is written, and when the session that keeps the open tabs and their
// unsaved edits could not be, or the disk refused any other file of it, or
// a change is held back over a file another program changed, the window
// asks whether to quit anyway
// (`quit_when_saved`). Every way to quit that the user takes comes here once
// the close-time sync has had its say.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "app/velmor_app.h"

namespace app::shell {

inline constexpr std::string_view kSavingBeforeQuit = "Saving before Velmor quits…";
inline constexpr std::string_view kSessionNotSaved = "Could not save the open tabs";
inline constexpr std::string_view kChangeNotSaved = "Could not save a change";

// Saves, waits for the writer off the UI thread, then quits, or keeps the
// window with the question when the session is not on disk as the tabs
// are or the save was refused a file. A second call while the save is checked does nothing; one while the
// question is open saves and checks again.
void quit_when_saved(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

// The question's two answers.
void quit_without_session(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);
void stay_after_refused_quit(VelmorApp& app);

// After the file that another program changed, so a save held back the
// change of it.
inline constexpr std::string_view kHeldBackReason =
    ": another program changed it, so your change was held back";

// "<first file>: another program changed it, ... (and <n> more)"; empty for
// none.
std::string held_back_reason(std::span<std::filesystem::path const> files);

// "Could not save: <path>: <why> — ..." as the save notice words it, without
// its opening and its closing words; the text as it is otherwise.
std::string save_failure_reason(std::string_view notice);

}  // namespace app::shell
