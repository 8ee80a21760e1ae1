// What curl's own command line knows of each option: which ones take an
// argument, by long name and by short letter. The parser consults it for the
// options it does not act on, so their arguments are consumed and never taken
// for the URL.
#pragma once

#include <string_view>

namespace domain::curl {

// Long options, without the leading "--", that read the next word.
bool long_option_takes_value(std::string_view name);

// Short option letters that read the rest of their word or the next word.
bool short_option_takes_value(char letter);

}  // namespace domain::curl
