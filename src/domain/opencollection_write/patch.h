// Splicing changed keys into the old text of a collection file: each changed
// top-level key's block (or, inside `http`, each changed child's block) is
// replaced by the key freshly rendered, so comments, unknown keys and hand
// formatting elsewhere in the file stay as they were.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/opencollection_write/document.h"
#include "platform/result.h"

namespace domain::opencollection_write {

using Marks = std::vector<std::string>;

// `marks` are the changed top-level keys in order; `http_marks` the changed
// keys inside `http`. A key the document no longer has is deleted from the
// text. The result ends with one line feed; CR LF line ends become LF.
platform::Result<std::string> patch_document_text(std::string_view old_text, yaml::Mapping const& document,
                                                  Marks const& marks, Marks const& http_marks);

// Whether the old text already reads as `document` (mapping keys in any
// order), so there is nothing to
// write even though keys were marked (a document the readers cannot take in
// whole, whose old values they therefore could not compare).
bool reads_as(std::string_view old_text, yaml::Mapping const& document);

// The old text with the marked keys spliced in, or the whole document written
// fresh when the spliced text would not read back as `document` (an anchor
// taken away with a replaced block, a kept trailing line break of a block
// text cut at the splice, a key the old text spells in a way not found).
// A splice keeps the old text's CR LF line ends and its missing final line
// break.
platform::Result<std::string> merged_text(std::string_view old_text, yaml::Mapping const& document,
                                          Marks const& marks, Marks const& http_marks);

}  // namespace domain::opencollection_write
