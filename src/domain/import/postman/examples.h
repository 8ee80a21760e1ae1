// Saved responses of a Postman item ("response" array) as `ResponseExample`s.
#pragma once

#include <vector>

#include "domain/import/fields.h"
#include "domain/response/example.h"

namespace domain::import::postman {

// Elements that are not objects are passed over; an unnamed example is
// "Example <n>", n counting every element from 1.
std::vector<response::ResponseExample> response_example(JsonElements elements);

}  // namespace domain::import::postman
