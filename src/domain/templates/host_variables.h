// The variables that leave a URL without a host: those written in its host
// part (before the path) that fill in as empty text, or that nothing
// defines. The send path names them when it refuses such a URL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/templates/date_time.h"
#include "domain/variables/variable_context.h"

namespace domain::templates {

// In the order written, each name once, as written inside its braces; a
// placeholder that does not resolve is not empty, it stays as written.
std::vector<std::string> empty_host_variables(std::string_view written_url, DateTime const& now,
                                              variables::VariableContext const& context);

// Those whose placeholders are still in the host part of a URL whose
// placeholders were filled in: no scope defines them. User info is left out.
std::vector<std::string> undefined_host_variables(std::string_view url);

}  // namespace domain::templates
