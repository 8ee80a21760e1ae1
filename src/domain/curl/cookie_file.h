// The cookies of "-b file": Netscape cookie files taken into one jar the way
// curl loads them, and the Cookie header curl makes of them for a URL.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "domain/cookies/cookie.h"

namespace domain::curl {

struct CurlCookieJar {
    // In the order curl made them: a later line of the same name, domain
    // and path replaces the cookie but keeps its place in that order.
    std::vector<cookies::Cookie> cookies;
    // The place in `cookies` by name, domain, host-only flag and path.
    std::map<std::tuple<std::string, std::string, bool, std::string>, std::size_t> places;
};

// Takes the file's Netscape lines into the jar; returns how many lines were
// Set-Cookie header lines, which are not read.
std::size_t read_cookie_file(std::string_view text, CurlCookieJar& jar, std::uint64_t now_ms);

// "name=value" of the cookies that go with the URL, joined with "; ", in
// curl's order: longer path, then longer domain, then longer name, then the
// newer first. Empty when none goes, or the URL has no host.
std::string cookie_file_header(CurlCookieJar const& jar, std::string_view url, std::uint64_t now_ms);

}  // namespace domain::curl
