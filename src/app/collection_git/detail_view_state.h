// How the graph page's detail panel lists a commit's files, per
// application: as a folder tree or flat, and the folder keys folded in the
// tree. It outlives the commit shown, so a fold applies to every commit
// with that folder. UI thread only.
#pragma once

#include <set>
#include <string>

namespace app {
class VelmorApp;
}

namespace app::collection_git {

struct DetailViewState {
    bool tree_view = true;
    std::set<std::string> collapsed_folders;
};

DetailViewState& detail_view_state(VelmorApp const& app);

}  // namespace app::collection_git
