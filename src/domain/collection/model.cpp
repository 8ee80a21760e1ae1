/*
 * Compares the item tree, reads ids and names through the variant, computes a saved request's
 * derived fields and builds the text of ids. The derived fields are a snapshot of the request and
 * its name, so whoever changes either must call `refresh_derived` before the digests, label or
 * search text are used again. `search_text` as a free function and the member of that name are
 * built by the same helper and so have the same layout.
 */
#include "domain/collection/model.h"

#include "domain/request/comparison.h"
#include "domain/request_url/labels.h"
#include "domain/request_url/query.h"
#include "platform/ascii.h"

namespace domain::collection {

// Recursive: comparing `children` goes through the item comparison, which comes back here for
// nested folders. The cheap fields are tested first, so a difference there ends the comparison
// before the subtree is walked. A new field has to be added here by hand.
bool operator==(CollectionFolder const& a, CollectionFolder const& b) {
    return a.seq == b.seq && a.id == b.id && a.name == b.name && a.children == b.children &&
           a.variables == b.variables && a.runtime == b.runtime && a.auth == b.auth;
}

bool operator==(CollectionItem const& a, CollectionItem const& b) { return a.node == b.node; }

std::string const& CollectionItem::id() const {
    // The lambda's explicit reference return type matters: without it the string would be returned
    // by value and the caller would get a reference to a dead temporary.
    return std::visit([](auto const& n) -> std::string const& { return n.id; }, node);
}

std::string const& CollectionItem::name() const {
    return std::visit([](auto const& n) -> std::string const& { return n.name; }, node);
}

namespace {

std::string endpoint_label_of(request::RequestState const& r) {
    return request_url::endpoint_label(r.url, r.params, r.path_params);
}

std::string search_text_with_label(request::RequestState const& request, std::string_view name,
                                   std::string_view endpoint_label) {
    std::string key(endpoint_label);
    // The line breaks keep the parts apart, so a search text without a line break can't match
    // across the end of one part and the start of the next.
    key += '\n';
    key += request.url;
    key += '\n';
    key += request.method;
    key += '\n';
    key += name;
    return platform::ascii::lowered(key);
}

}  // namespace

std::string search_text(request::RequestState const& request, std::string_view name) {
    return search_text_with_label(request, name, endpoint_label_of(request));
}

SavedRequest SavedRequest::make(std::string id, std::string name, request::RequestState request,
                                std::uint64_t timestamp) {
    SavedRequest saved;
    saved.request = std::move(request);
    saved.id = std::move(id);
    saved.name = std::move(name);
    saved.timestamp = timestamp;
    // Has to follow the assignments of `request` and `name`, which it reads.
    saved.refresh_derived();
    return saved;
}

void SavedRequest::refresh_derived() {
    // Digests, not the texts: only ever compared whole. The full URL goes
    // into both, so it is made once.
    auto const url =
        request_url::full_url(request.url, request.params, request.path_params, request.settings.encode_url);
    auto digests = request::request_digests(request, url);
    signature = std::move(digests.signature);
    loose_signature = std::move(digests.content);
    // The label is set before the search text, which begins with it.
    endpoint_label = endpoint_label_of(request);
    search_text = search_text_with_label(request, name, endpoint_label);
}

void RequestCollection::set_identity(std::string new_id,
                                     std::optional<std::filesystem::path> new_source_folder) {
    // Runs before `new_id` is moved from. The prefix is added, not exchanged: environment "dev"
    // becomes "c1/dev" with the id "c1", and a second call with "c2" makes it "c2/c1/dev".
    for (auto& env : environments) env.id = new_id + "/" + env.id;
    id = std::move(new_id);
    source_folder = std::move(new_source_folder);
    unreachable = false;
}

std::vector<RequestCollection> RequestCollection::take_shared(
    std::shared_ptr<std::vector<RequestCollection>> shared) {
    if (!shared) return {};
    // The parameter is a handle too, so the caller must move its own in; a handle it keeps raises
    // the count to 2 and forces the deep copy.
    if (shared.use_count() == 1) return std::move(*shared);
    return *shared;
}

std::string id_slug(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += platform::ascii::to_lower(static_cast<char>(c));
        } else {
            // "Café 2" becomes "caf--2": one dash for the two bytes of "é", one for the space.
            // Dashes aren't merged.
            out += '-';
            // One dash per character: skip the continuation bytes of a UTF-8 sequence.
            if (c >= 0xC0) {
                while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
            }
        }
    }
    return out;
}

}  // namespace domain::collection

namespace domain::opencollection {

std::string environment_id(std::string_view collection_id, std::string_view environment_name) {
    std::string id(collection_id);
    // Collection "c1" and environment "My Env" give "c1/oc-env-my-env".
    id += "/oc-env-";
    id += collection::id_slug(environment_name);
    return id;
}

}  // namespace domain::opencollection
