#include "app/model/request_tab.h"

namespace app::model {

RequestTab const& default_request_tab() {
    static RequestTab const tab{};
    return tab;
}

}  // namespace app::model
