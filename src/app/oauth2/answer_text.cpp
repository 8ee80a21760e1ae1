/*
 * Turns the bytes of an answer into UTF-8 text, using the charset its Content-Type names. The
 * charset parameter is picked out of the header first, then ICU converts through UTF-16. Without a
 * usable charset, or when ICU fails, the bytes go through the lossy UTF-8 decoder, so callers get
 * text and no error.
 */
#include "app/oauth2/answer_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ascii.h"
#include "platform/url/percent.h"

namespace app::oauth2 {

namespace {

std::string_view trim_ows(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

struct ConverterClose {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// ICU's own substitute is U+001A for some legacy charsets, a control
// character that no JSON string may hold; every bad sequence becomes U+FFFD.
void replace_bad_sequence(void const*, UConverterToUnicodeArgs* args, char const*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* status) {
    // The later reasons are reset, close and clone notices, which carry no bytes to replace.
    if (reason > UCNV_IRREGULAR) return;
    static constexpr UChar kReplacement = 0xFFFD;
    *status = U_ZERO_ERROR;
    // The status arrives holding the conversion error; unless it is cleared first, this write does
    // nothing and the conversion stops.
    ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

}  // namespace

// The first charset parameter decides, even an empty one. For text/html; Charset="ISO-8859-1" the
// parameter splits at its equals sign, the name matches in any case, and the unquoted ISO-8859-1
// is returned.
std::optional<std::string> content_type_charset(std::string_view content_type) {
    std::size_t start = content_type.find(';');
    while (start != std::string_view::npos) {
        std::size_t const end = content_type.find(';', start + 1);
        std::string_view param = trim_ows(content_type.substr(
            start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1));
        // Advanced before the checks below, so that their continue moves on to the next parameter.
        start = end;
        std::size_t const eq = param.find('=');
        if (eq == std::string_view::npos) continue;
        if (!platform::ascii::equals_ignoring_case(trim_ows(param.substr(0, eq)), "charset")) continue;
        std::string_view value = trim_ows(param.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.empty()) return std::nullopt;
        return std::string(value);
    }
    return std::nullopt;
}

std::string decode_answer_text(std::string_view bytes, std::optional<std::string_view> content_type) {
    std::optional<std::string> charset = content_type ? content_type_charset(*content_type) : std::nullopt;
    // ICU counts in 32-bit lengths; a body past that reads as UTF-8.
    if (!charset || bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        platform::ascii::equals_ignoring_case(*charset, "utf-8") ||
        platform::ascii::equals_ignoring_case(*charset, "utf8"))
        return platform::url::utf8_decode_lossy(bytes);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterClose> converter(ucnv_open(charset->c_str(), &status));
    // An unknown charset name reads as UTF-8.
    if (U_FAILURE(status) || !converter) return platform::url::utf8_decode_lossy(bytes);
    // A failure here stays in status, which makes the conversion below a no-op and leads to the
    // UTF-8 fallback.
    ucnv_setToUCallBack(converter.get(), &replace_bad_sequence, nullptr, nullptr, nullptr, &status);
    icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter.get(), status);
    if (U_FAILURE(status)) return platform::url::utf8_decode_lossy(bytes);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace app::oauth2
