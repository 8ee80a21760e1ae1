#include "app/collection_git/changes/changes_memo.h"

#include <string_view>

#include "platform/crypto/siphash.h"

namespace app::collection_git::git_changes {
namespace {

class Feed {
public:
    void bytes(std::string_view b) { h_.update(b); }
    void number(std::uint64_t n) {
        char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        bytes({b, 8});
    }
    void flag(bool f) { byte(f ? 1 : 0); }
    void byte(unsigned char c) { bytes({reinterpret_cast<char const*>(&c), 1}); }
    // A text and an end mark no text byte of UTF-8 can be.
    void text(std::string_view t) {
        bytes(t);
        byte(0xFF);
    }
    template <class E>
    void choice(E e) {
        byte(static_cast<unsigned char>(e));
    }
    std::uint64_t finish() const { return h_.finish(); }

private:
    platform::crypto::SipHasher h_{0, 0, 1, 3};
};

}  // namespace

std::uint64_t changes_view_hash(std::vector<GitStatusEntry> const& entries, GitPanelPrefs const& prefs,
                                std::vector<std::string> const& collapsed_groups,
                                std::vector<std::string> const& collapsed_folders) {
    Feed f;
    f.number(entries.size());
    for (auto const& e : entries) {
        f.text(e.path);
        f.byte(static_cast<unsigned char>(e.index_status));
        f.byte(static_cast<unsigned char>(e.worktree_status));
        f.flag(e.orig_path.has_value());
        if (e.orig_path) f.text(*e.orig_path);
    }
    f.flag(prefs.tree_view);
    f.choice(prefs.group_by);
    f.choice(prefs.sort_by);
    f.choice(prefs.status_style);
    f.flag(prefs.file_icons);
    f.flag(prefs.folder_icons);
    f.flag(prefs.diff_stats);
    f.flag(prefs.show_avatars);
    f.number(prefs.commit_title_max_length);
    f.flag(prefs.show_count_badge);
    f.flag(prefs.starts_open);
    f.choice(prefs.dock);
    f.choice(prefs.path_style);
    f.flag(prefs.status_bar_button);
    f.text(prefs.fallback_branch_name);
    f.choice(prefs.entry_click);
    f.flag(prefs.diff_split);
    f.flag(prefs.word_diff);
    f.number(collapsed_groups.size());
    for (auto const& g : collapsed_groups) f.text(g);
    f.number(collapsed_folders.size());
    for (auto const& k : collapsed_folders) f.text(k);
    return f.finish();
}

std::shared_ptr<ChangesView const> cached_view(ChangesViewCache& cache,
                                               std::vector<GitStatusEntry> const& entries,
                                               GitPanelPrefs const& prefs,
                                               std::vector<std::string> const& collapsed_groups,
                                               std::vector<std::string> const& collapsed_folders) {
    auto const hash = changes_view_hash(entries, prefs, collapsed_groups, collapsed_folders);
    if (cache.view && cache.hash == hash) return cache.view;
    cache.view =
        std::make_shared<ChangesView const>(build_view(entries, prefs, collapsed_groups, collapsed_folders));
    cache.hash = hash;
    return cache.view;
}

}  // namespace app::collection_git::git_changes
