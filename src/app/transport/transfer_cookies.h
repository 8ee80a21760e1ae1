// The cookie bookkeeping of one request execution: snapshots of a shared jar
// as Netscape cookie-file lines, the cookies a transfer starts from, and which
// lines a transfer carries when pre-request scripts may have changed the run
// jar.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domain/cookies/cookie.h"
#include "domain/cookies/transfer_cookie_store.h"

namespace app::transport {

using CookieLines = std::vector<std::string>;

// The jar's live cookies as lines at the current time, taken under its lock;
// none for a null jar.
CookieLines cookie_jar_snapshot(domain::cookies::SharedCookieJar const& jar);

// Each line read at the current time; lines that give no cookie are dropped.
std::vector<domain::cookies::Cookie> cookies_for_transfer(std::span<std::string const> lines);

// A fresh jar holding `cookies_for_transfer` of the lines.
domain::cookies::SharedCookieJar transfer_jar_from_lines(std::span<std::string const> lines);

// None without caller lines. The caller's lines when the run jar still
// matches the snapshot taken before the scripts ran, else the jar's new lines.
std::optional<CookieLines> transfer_cookie_lines(std::optional<CookieLines> const& caller_lines,
                                                 domain::cookies::SharedCookieJar const& run_jar,
                                                 CookieLines const& prepared_snapshot);

// The run jar's lines once the scripts and the transfer are done. A jar they
// emptied (a script's jar().clear) gives the caller's cookies back expired,
// since an empty answer leaves the application's jar as it was; a null jar
// gives none.
CookieLines cookie_lines_after_run(domain::cookies::SharedCookieJar const& run_jar,
                                   CookieLines const& caller_lines);

// Replaces the jar's cookies by those of the lines.
void replace_jar_cookies(domain::cookies::SharedCookieJar const& jar, std::span<std::string const> lines);

}  // namespace app::transport
