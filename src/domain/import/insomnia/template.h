// Insomnia template tags in imported texts: {{ _.name }} references become
// {{name}}, the uuid and now tags become dynamic variables, and every other
// tag stays as written and is recorded per workspace (`InsomniaTemplateContext`)
// for the import report.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/import/result.h"
#include "platform/crypto/digest.h"

namespace domain::import::insomnia {

// The places one unresolved tag was met, each counted once: the first three
// (all the note names) as text in first-met order, the others only by a
// digest, so a hostile document with many long paths keeps no copy of each.
struct TagPlaces {
    std::vector<std::string> locations;
    std::size_t count = 0;
    std::set<platform::crypto::Sha256Digest> seen;
};

struct InsomniaTemplateContext {
    // What is being converted: a workspace name, "<workspace> / <environment>",
    // or a folder or request path joined with " / ".
    std::string location;
    // Keyed "{{ <content> }}" or "{% <tag name> %}", in byte order.
    std::map<std::string, TagPlaces, std::less<>> unresolved_tags;
    // Requests and folders of the workspace that carry a script.
    std::size_t script_count = 0;

    // Records the key under the current location.
    void record_unresolved(std::string_view key);
    // One note at `location` listing the unresolved tags; nothing when none.
    void note_unresolved_tags(std::string_view note_location, ImportResult& result) const;

private:
    // The digest of `location`, worked out again only when it changes.
    std::string hashed_location_;
    platform::crypto::Sha256Digest location_digest_{};
    bool hashed_ = false;
};

std::string convert_template(std::string_view text, InsomniaTemplateContext& context);

}  // namespace domain::import::insomnia
