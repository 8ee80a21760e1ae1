// Access keys of a named profile from the AWS shared credentials and config
// files (read only), located through AWS_SHARED_CREDENTIALS_FILE,
// AWS_CONFIG_FILE, HOME and USERPROFILE. Used when AWS auth names a profile.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "domain/auth/sigv4/signer.h"
#include "platform/result.h"

namespace domain::auth::aws_profile {

// Reads one environment variable; none when it is unset.
using EnvLookup = std::function<std::optional<std::string>(char const* name)>;
std::optional<std::string> process_env(char const* name);

// The variable's value when it is set and not empty; otherwise the file in
// the ".aws" folder of HOME (or, only when HOME is unset, USERPROFILE).
std::optional<std::string> file_path(std::string_view variable, std::string_view file_name,
                                     EnvLookup const& env = process_env);

// The keys of the section named exactly `profile` ("[profile name]" in the
// config file); none unless both the access key and the secret key are set.
std::optional<AwsCredentials> parse_profile(std::string_view text, std::string_view profile, bool config);

// The credentials file first, then the config file.
platform::Result<AwsCredentials> load_credentials(std::string_view profile,
                                                  EnvLookup const& env = process_env);

}  // namespace domain::auth::aws_profile
