/*
 * Cuts a URL at its first "?" and then at each "&", copying the pieces unchanged, so that
 * "u?a=b=c&&d" gives the base "u", a row "a" with the value "b=c" and a row "d" whose value is
 * left at its default.
 */
#include "domain/import/url.h"

namespace domain::import {

SplitUrl split_request_url(std::string_view url) {
    SplitUrl out;
    auto q = url.find('?');
    out.base = std::string(url.substr(0, q));
    if (q == std::string_view::npos) return out;
    auto query = url.substr(q + 1);
    for (;;) {
        auto amp = query.find('&');
        auto piece = query.substr(0, amp);
        if (!piece.empty()) {
            auto eq = piece.find('=');
            request::KeyValue row;
            row.key = std::string(piece.substr(0, eq));
            if (eq != std::string_view::npos) row.value = std::string(piece.substr(eq + 1));
            out.params.push_back(std::move(row));
        }
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return out;
}

}  // namespace domain::import
