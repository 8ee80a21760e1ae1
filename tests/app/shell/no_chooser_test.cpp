// What each file picker of the window tells the user when no file chooser
// answers: what does the chooser's work there instead, when something does,
// and what to install for one.
#include <gtest/gtest.h>

#include "app/feedback/feedback_ops.h"
#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/open_folders.h"
#include "platform/ui/sdl/file_picker.h"
#include "shell_support.h"

namespace app::shell::testing {
namespace {

using domain::request::MultipartKind;
using domain::request::MultipartParam;

// Each picker ends in a path prompt that the test platform records instead of showing. The
// expected text is built from the hint in that prompt: with a hint, the install advice follows it
// after "for a chooser"; with none, as for the screenshots, the advice is a sentence of its own.
TEST(ShellPickers, EachSaysWhatWorksWhereNoChooserAnswers) {
    struct Case {
        char const* name;
        // A plain function pointer, so the lambdas below can't capture and get all they need from
        // the two arguments.
        void (*open)(VelmorApp&, Context<VelmorApp>&);
        std::string said;
    } const cases[] = {
        {"a multipart file part",
         [](VelmorApp& a, Context<VelmorApp>& cx) {
             // The picker is asked for part 0, so the tab needs one file part before the call.
             a.active_tab_mut().request.multipart_params = {
                 MultipartParam{"report", "", MultipartKind::file, "", "", true}};
             a.choose_multipart_file(0, cx);
         },
         "No file chooser: no desktop portal answered. Drop the file on the part, or type its path into the "
         "part's box; for a chooser, install xdg-desktop-portal with a backend such as "
         "xdg-desktop-portal-gtk"},
        {"the binary body", [](VelmorApp& a, Context<VelmorApp>& cx) { a.choose_binary_file(cx); },
         "No file chooser: no desktop portal answered. Drop the file on the path box, or type its path into "
         "it; for a chooser, install xdg-desktop-portal with a backend such as xdg-desktop-portal-gtk"},
        {"Open Collection",
         [](VelmorApp& a, Context<VelmorApp>& cx) { app::library::open_collection_folder(a, cx); },
         "No file chooser: no desktop portal answered. Drop the folder on this window; for a chooser, "
         "install "
         "xdg-desktop-portal with a backend such as xdg-desktop-portal-gtk"},
        {"Import",
         [](VelmorApp& a, Context<VelmorApp>& cx) {
             // The host ends with this lambda, before the queued work runs below, so nothing that
             // runs there may still refer to it.
             app::import::AppImportHost host(a);
             app::import::import_collection(host,
                                            app::import::app_import_context(a, cx.app(), cx.weak_entity()));
         },
         "No file chooser: no desktop portal answered. Drop the file on this window; for a chooser, install "
         "xdg-desktop-portal with a backend such as xdg-desktop-portal-gtk"},
        // A drop there would be imported, not attached: nothing to offer.
        {"feedback screenshots",
         [](VelmorApp& a, Context<VelmorApp>& cx) { app::feedback::add_feedback_screenshots(a, cx); },
         "No file chooser: no desktop portal answered. Install xdg-desktop-portal with a backend such as "
         "xdg-desktop-portal-gtk"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Shell for each case keeps the prompts of earlier pickers out of the count.
        Shell s;
        s.with([&](VelmorApp& a, Context<VelmorApp>& cx) {
            open_tabs(a, 1);
            c.open(a, cx);
        });
        // Lets a prompt that is asked for from queued work arrive before the list is read.
        s.ui.run_until_parked();
        // Has to stop the test on failure, since front() on an empty list is undefined.
        ASSERT_EQ(s.ui.platform->path_prompts.size(), 1u);
        auto const& options = s.ui.platform->path_prompts.front().first;
        EXPECT_EQ(platform::ui::sdl::no_chooser_text(options.without_chooser), c.said);
    }
}

}  // namespace
}  // namespace app::shell::testing
