// The collection folder "Enved": one environment "dev" whose rows leave out
// their flags, with a comment among them, and the request "One" to
// `<host>/<path>` whose after-response script is the given code.
#pragma once

#include <filesystem>
#include <string>

#include "app/storage/load_support.h"

namespace run_files_support {

struct Enved {
    std::string environment;  // the text of environments/dev.yml
    std::string request;      // the text of one.yml
};

inline Enved put_enved(std::filesystem::path const& folder, std::string const& host, std::string const& path,
                       std::string const& syntax, std::string const& code) {
    using app::storage::load_testing::put_file;
    Enved out;
    out.environment =
        "name: dev\nvariables:\n  # handed out by the login\n  - name: token\n"
        "    value: old\n  - name: host\n    value: " +
        host + "\n";
    out.request = "info:\n  name: One\n  type: http\n  seq: 1\nhttp:\n  method: GET\n  url: \"{{host}}/" +
                  path + "\"\nruntime:\n  scripts:\n    - type: after-response\n      syntax: " + syntax +
                  "\n      code: |\n        " + code + "\n";
    put_file(folder / "opencollection.yml", "info:\n  name: Enved\n");
    put_file(folder / "environments" / "dev.yml", out.environment);
    put_file(folder / "one.yml", out.request);
    return out;
}

}  // namespace run_files_support
