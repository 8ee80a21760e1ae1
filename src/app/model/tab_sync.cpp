#include "app/model/tab_sync.h"

namespace app::model {

TabSync tab_sync(RequestTab const& tab, domain::request::RequestState const& saved) {
    if (tab.request == saved) return TabSync::InStep;
    if (!tab.saved_base) return tab.saved_base_unknown ? TabSync::BothChanged : TabSync::Edited;
    if (*tab.saved_base == saved) return TabSync::Edited;
    if (tab.unconfirmed) {
        // The saved request is again what the disk held before the tab's
        // write that the disk did not take: the tab's text is still its own
        // edit. Any other text there came from elsewhere, while the tab's
        // write may never have reached the file.
        if (tab.unconfirmed->disk_base == saved) return TabSync::Edited;
        return TabSync::BothChanged;
    }
    return tab.request == *tab.saved_base ? TabSync::ChangedElsewhere : TabSync::BothChanged;
}

}  // namespace app::model
