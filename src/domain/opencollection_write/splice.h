// Splicing a changed document into the old text of a collection file value
// by value: a changed scalar is rewritten where it stands in the style it was
// written in, a changed row or entry alone is rendered afresh, rows and keys
// added or taken away add or take away their own lines. Everything the
// document does not change keeps its bytes, comments and layout included, so
// a line diff of the result shows the edit and nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/yaml/value.h"

namespace domain::opencollection_write {

// None when the old text holds a change in a form this does not edit in
// place (an anchor, an alias or a tag on a changed value, a flow collection
// whose shape changes) or when the result would not read back as
// `document`; the caller then splices whole blocks. CR LF line ends become
// LF and the text ends with a line feed.
std::optional<std::string> splice_document(std::string_view old_text,
                                           platform::yaml::Mapping const& document);

}  // namespace domain::opencollection_write
