// Where other API clients keep their files on this machine, read from the
// environment afresh on every call: the Windows variable names the readers
// are written against, with the XDG and home-folder places that the same
// clients use here when those variables are not set. Also the detection
// record every client's finder returns.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace domain::onboarding {

// Whether a client or its data was found, with the one-line note for the
// user; `detected` is true exactly when there is a note.
struct Detection {
    bool detected = false;
    std::optional<std::string> note;
    bool operator==(Detection const&) const = default;
};

Detection detection(std::optional<std::string> note);

// The variable's value when it is set and not empty.
std::optional<std::string> env_text(char const* name);
std::optional<std::filesystem::path> env_folder(char const* name);

// `APPDATA`, else XDG_CONFIG_HOME, else HOME/.config: where Postman, Bruno
// and Insomnia keep their data.
std::optional<std::filesystem::path> appdata_folder();
// `APPDATA`, else XDG_DATA_HOME, else HOME/.local/share: where Yaak keeps
// its data.
std::optional<std::filesystem::path> yaak_appdata_folder();
// `USERPROFILE`, else HOME: the folder holding Downloads, Documents and
// Desktop.
std::optional<std::filesystem::path> userprofile_folder();
// `LOCALAPPDATA`, only when set.
std::optional<std::filesystem::path> localappdata_folder();

}  // namespace domain::onboarding
