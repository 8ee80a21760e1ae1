// What curl's own command line knows of each option: which ones take an
// argument, by long name and by short letter, and which take none. The
// parser consults it for the options it does not act on, so their arguments
// are consumed and never taken for the URL, and an option curl does not have
// is told apart.
#pragma once

#include <string_view>

namespace domain::curl {

// Long options, without the leading "--", that read the next word.
bool long_option_takes_value(std::string_view name);

// Short option letters that read the rest of their word or the next word.
bool short_option_takes_value(char letter);

// Long options, without the leading "--", and short letters that curl knows
// and that read no argument. An option neither these nor the above name is
// one curl does not have.
bool long_option_is_flag(std::string_view name);
bool short_option_is_flag(char letter);

}  // namespace domain::curl
