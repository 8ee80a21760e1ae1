/*
 * Finds the field a key names by comparing it with every spelling in table order, so the earlier
 * row wins if two share a spelling.
 */
#include "platform/records/table.h"

namespace platform::records {

void FieldInfo::fatal_too_many_spellings() {
    fatal("a record field has more spellings than a table row holds");
}

std::optional<std::size_t> field_from_name(RecordInfo const& record, std::string_view key) {
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        for (auto spelling : record.fields[i].names()) {
            if (spelling == key) return i;
        }
    }
    return std::nullopt;
}

}  // namespace platform::records
