// Where a tab stands against its saved request, from the three versions:
// the tab's, the one it last agreed with, and the saved one now.
#include "app/model/tab_sync.h"

#include <gtest/gtest.h>

namespace app::model {
namespace {

domain::request::RequestState at(std::string url) {
    domain::request::RequestState r;
    r.url = std::move(url);
    return r;
}

TEST(TabSync, TellsTheTabsOwnEditsFromANewerSavedVersion) {
    struct Case {
        char const* name;
        char const* tab;
        std::optional<char const*> base;
        char const* saved;
        TabSync want;
        // Restored from a session that did not keep the base.
        bool base_unknown = false;
        // The tab wrote its text (the base) into the collection, and the
        // disk has not been seen to hold it: what it held before.
        std::optional<char const*> disk_before = std::nullopt;
    } const cases[] = {
        {"unchanged", "a", "a", "a", TabSync::InStep},
        {"both made the same edit", "b", "a", "b", TabSync::InStep},
        {"only the tab edited", "b", "a", "a", TabSync::Edited},
        {"another tab saved, this one unedited", "a", "a", "b", TabSync::ChangedElsewhere},
        {"both edited, differently", "b", "a", "c", TabSync::BothChanged},
        {"a tab without a base owns its difference", "b", std::nullopt, "a", TabSync::Edited},
        {"a tab without a base in step", "a", std::nullopt, "a", TabSync::InStep},
        {"restored without a base, different", "b", std::nullopt, "a", TabSync::BothChanged, true},
        {"restored without a base, in step", "a", std::nullopt, "a", TabSync::InStep, true},
        {"restored, then given a base", "b", "a", "a", TabSync::Edited, true},
        {"a write the disk refused: the reload finds the old text", "b", "b", "a", TabSync::Edited, false,
         "a"},
        {"a write not yet confirmed, in step", "b", "b", "b", TabSync::InStep, false, "a"},
        {"a write held back by another program's text", "b", "b", "c", TabSync::BothChanged, false, "a"},
        {"typed on after a refused write", "d", "b", "a", TabSync::Edited, false, "a"},
    };
    for (auto const& c : cases) {
        RequestTab tab;
        tab.request = at(c.tab);
        if (c.base) tab.saved_base = at(*c.base);
        tab.saved_base_unknown = c.base_unknown;
        if (c.disk_before) tab.unconfirmed = UnconfirmedWrite{at(*c.disk_before), 0};
        EXPECT_EQ(tab_sync(tab, at(c.saved)), c.want) << c.name;
    }
}

}  // namespace
}  // namespace app::model
