// Converts arbitrary text as XML with options from the first byte: the
// conversion gives a value or one of its failure texts, and the value
// converts on to JSON text.
#include <cstdint>
#include <string_view>

#include "domain/script/js/convert.h"
#include "domain/script/node_modules/xml.h"

namespace nm = domain::script::node_modules;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0) return 0;
    nm::XmlOptions o;
    o.explicit_array = data[0] & 1;
    o.explicit_root = data[0] & 2;
    o.merge_attrs = data[0] & 4;
    o.ignore_attrs = data[0] & 8;
    o.trim = data[0] & 16;
    o.normalize = data[0] & 32;
    o.explicit_charkey = data[0] & 64;
    if (data[0] & 128) o.attrkey = o.charkey;
    std::string_view text(reinterpret_cast<char const*>(data) + 1, size - 1);
    auto r = nm::parse_xml(text, o);
    if (!r) {
        if (r.error().empty()) __builtin_trap();
        return 0;
    }
    (void)domain::script::js::js_value_to_json_text(*r);
    (void)nm::decode_xml_entities(text);
    return 0;
}
