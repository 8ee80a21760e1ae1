/*
 * Stars and unstars the active tab's request and tells whether it is starred. A request and a
 * favourite count as the same when their signatures match, so the name, id and time of a record
 * play no part. A change edits the favourites list, sets the status message and then saves.
 */
#include "app/history/favorites.h"

#include <algorithm>
#include <chrono>

#include "app/velmor_app.h"
#include "domain/request/comparison.h"
#include "platform/result.h"
#include "platform/text/white_space.h"
#include "platform/uuid/uuid.h"

namespace app::history {

namespace {

bool url_blank(VelmorApp const& app) { return platform::text::trim(app.active_tab().request.url).empty(); }

std::uint64_t now_ms() {
    auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // A clock set before 1970 gives a negative count, which would wrap to a huge number when made
    // unsigned, so it becomes 0.
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

}  // namespace

domain::collection::SavedRequest build_active_request_entry(
    VelmorApp const& app, std::string name, std::optional<domain::response::ParkedResponse> response) {
    auto id = platform::uuid::uuid_v7();
    if (!id) platform::fatal("no random source for a new id: " + id.error().message);
    auto entry = domain::collection::SavedRequest::make(platform::uuid::to_string(*id), std::move(name),
                                                        app.active_tab().request, now_ms());
    entry.response = std::move(response);
    return entry;
}

bool active_request_is_favorite(VelmorApp const& app) {
    if (url_blank(app)) return false;
    auto const text = domain::request::request_content_digest(app.active_tab().request);
    // A favourite without a stored signature matches nothing.
    return std::ranges::any_of(app.profile.favorites, [&](auto const& f) {
        return f.loose_signature && *f.loose_signature == text;
    });
}

void add_active_request_to_favorites(VelmorApp& app) {
    if (url_blank(app)) return;
    auto entry = build_active_request_entry(app, std::string(kFavoriteName), std::nullopt);
    app.set_status(std::string(kAddedToFavorites) + entry.endpoint_label);
    // Earlier records with this signature go before the insert, so starring a request again moves
    // it to the front with a new id and time instead of listing it twice.
    app.profile.favorites.erase_if([&](auto const& f) { return f.loose_signature == entry.loose_signature; });
    app.profile.favorites.insert(app.profile.favorites.begin(), std::move(entry));
    app.save();
}

void toggle_favorite(VelmorApp& app) {
    if (url_blank(app)) return;
    auto const text = domain::request::request_content_digest(app.active_tab().request);
    auto& favs = app.profile.favorites;
    auto it = std::ranges::find_if(
        favs, [&](auto const& f) { return f.loose_signature && *f.loose_signature == text; });
    if (it == favs.end()) {
        add_active_request_to_favorites(app);
        return;
    }
    // Copied, not referenced, because the erase below destroys the favourite before the message is
    // built.
    auto const label = it->endpoint_label;
    if (app.sidebar_highlight == it->id) app.sidebar_highlight.reset();
    favs.erase(it);
    app.set_status(std::string(kRemovedFromFavorites) + label);
    app.save();
}

}  // namespace app::history
