/*
 * Small helpers shared by the sync jobs: waiting for saves, opening askpass, trimming text.
 */
#include "app/git_sync/sync_job.h"

#include "app/storage/coordinator/storage_writer.h"

namespace app::git_sync {

void JobPlace::flush() const {
    if (writer)
        writer->flush();
    else
        storage::coordinator::flush_storage();
}

platform::Result<AskpassSession> open_askpass(PromptBridge bridge) {
    return collection_git::prepare_askpass(std::move(bridge));
}

std::string first_line(std::string_view text) {
    // Without a break, find gives npos and the whole text is kept; "a\r\nb" gives "a".
    auto line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    return std::string(line);
}

}  // namespace app::git_sync
