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

namespace domain::import::insomnia {

// The places one unresolved tag was met, in first-met order, each once.
struct TagPlaces {
    std::vector<std::string> locations;
    // Keeps the no-duplicates check cheap when one tag shows up in many requests.
    std::set<std::string, std::less<>> seen;
};

struct InsomniaTemplateContext {
    // What is being converted: a workspace name, "<workspace> / <environment>",
    // or a folder or request path joined with " / ".
    std::string location;
    // Keyed "{{ <content> }}" or "{% <tag name> %}", in byte order.
    std::map<std::string, TagPlaces> unresolved_tags;
    // Requests and folders of the workspace that carry a script.
    std::size_t script_count = 0;

    // Records the key under the current location.
    void record_unresolved(std::string_view key);
    // One note at `location` listing the unresolved tags; nothing when none.
    void note_unresolved_tags(std::string_view note_location, ImportResult& result) const;
};

std::string convert_template(std::string_view text, InsomniaTemplateContext& context);

}  // namespace domain::import::insomnia
