#include "app/update.h"

namespace app::update {

void start_auto_update() {}

}  // namespace app::update
