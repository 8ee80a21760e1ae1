// Grapheme cluster boundaries: ICU's character break iterator over the UTF-8
// bytes in place, plus the Indic conjunct rule (GB9c, Unicode 15.1) that
// ICU 72 does not have yet: a consonant, a virama and a consonant stay one
// cluster. GB9c only ever removes a break that the older rules allow, so a
// boundary ICU reports is kept unless the rule joins across it.
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

#include <climits>
#include <memory>

#include "input/buffer.h"
#include "platform/result.h"

namespace input {

namespace {

struct BreakIteratorDeleter {
    void operator()(UBreakIterator* b) const { ubrk_close(b); }
};

// One iterator per thread, pointed at the text for each query: opening one
// costs far more than the query itself.
class Breaker {
public:
    explicit Breaker(std::string_view text) {
        thread_local std::unique_ptr<UBreakIterator, BreakIteratorDeleter> cached;
        if (!cached) {
            UErrorCode status = U_ZERO_ERROR;
            cached.reset(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
            if (U_FAILURE(status) || !cached) platform::fatal("grapheme break iterator unavailable");
        }
        bi_ = cached.get();
        UErrorCode status = U_ZERO_ERROR;
        // ICU indexes with 32-bit numbers: a longer text is segmented over its
        // first 2 GiB and breaks anywhere after them.
        auto len = static_cast<std::int64_t>(std::min<std::size_t>(text.size(), INT32_MAX));
        utext_openUTF8(&ut_, text.data(), len, &status);
        ubrk_setUText(bi_, &ut_, &status);
        if (U_FAILURE(status)) platform::fatal("grapheme break iterator unavailable");
    }
    ~Breaker() { utext_close(&ut_); }
    Breaker(Breaker const&) = delete;
    Breaker& operator=(Breaker const&) = delete;

    std::int64_t following(std::int64_t p) { return ubrk_following(bi_, static_cast<std::int32_t>(p)); }
    std::int64_t preceding(std::int64_t p) { return ubrk_preceding(bi_, static_cast<std::int32_t>(p)); }
    bool is_boundary(std::int64_t p) { return ubrk_isBoundary(bi_, static_cast<std::int32_t>(p)) != 0; }

private:
    UBreakIterator* bi_ = nullptr;
    UText ut_ = UTEXT_INITIALIZER;
};

enum class Incb { None, Linker, Consonant, Extend };

// Indic_Conjunct_Break, derived as Unicode 15.1 does: linkers and consonants of
// the six scripts that form conjuncts through a virama; extenders are the
// combining marks that may sit between them, and the zero-width joiner.
Incb incb(char32_t c) {
    if (c == 0x200D) return Incb::Extend;
    if (c < 0x0300) return Incb::None;
    auto const ch = static_cast<UChar32>(c);
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(ch, &status);
    bool conjunct_script = script == USCRIPT_BENGALI || script == USCRIPT_DEVANAGARI ||
                           script == USCRIPT_GUJARATI || script == USCRIPT_MALAYALAM ||
                           script == USCRIPT_ORIYA || script == USCRIPT_TELUGU;
    if (conjunct_script) {
        auto insc = u_getIntPropertyValue(ch, UCHAR_INDIC_SYLLABIC_CATEGORY);
        if (insc == U_INSC_VIRAMA) return Incb::Linker;
        if (insc == U_INSC_CONSONANT) return Incb::Consonant;
    }
    if (u_getIntPropertyValue(ch, UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_EXTEND &&
        u_getCombiningClass(ch) != 0)
        return Incb::Extend;
    return Incb::None;
}

// Whether GB9c forbids a break at `p`: a consonant follows, and before it a
// consonant, then extenders and linkers with at least one linker among them.
bool conjunct_joins(std::string_view text, std::size_t p) {
    if (p == 0 || p >= text.size() || incb(char_at(text, p)) != Incb::Consonant) return false;
    bool linker = false;
    std::size_t q = p;
    // Real conjuncts are a handful of characters; the walk stays local.
    for (int steps = 0; q > 0 && steps < 64; ++steps) {
        q = previous_char_boundary(text, q);
        Incb k = incb(char_at(text, q));
        if (k == Incb::Consonant) return linker;
        if (k == Incb::Linker)
            linker = true;
        else if (k != Incb::Extend)
            return false;
    }
    return false;
}

std::size_t next_from(std::string_view text, Breaker& b, std::size_t p) {
    while (true) {
        std::int64_t n = b.following(static_cast<std::int64_t>(p));
        if (n == UBRK_DONE || static_cast<std::size_t>(n) >= text.size() || static_cast<std::size_t>(n) <= p)
            return text.size();
        p = static_cast<std::size_t>(n);
        if (is_char_boundary(text, p) && !conjunct_joins(text, p)) return p;
    }
}

std::size_t previous_from(std::string_view text, Breaker& b, std::size_t p) {
    while (p > 0) {
        std::int64_t n = b.preceding(static_cast<std::int64_t>(p));
        if (n == UBRK_DONE || n <= 0 || static_cast<std::size_t>(n) >= p) return 0;
        p = static_cast<std::size_t>(n);
        if (is_char_boundary(text, p) && !conjunct_joins(text, p)) return p;
    }
    return 0;
}

bool grapheme_boundary(std::string_view text, Breaker& b, std::size_t p) {
    if (p == 0 || p >= text.size()) return true;
    if (p >= static_cast<std::size_t>(INT32_MAX)) return is_char_boundary(text, p);
    return is_char_boundary(text, p) && b.is_boundary(static_cast<std::int64_t>(p)) &&
           !conjunct_joins(text, p);
}

bool beyond_icu(std::size_t p) { return p >= static_cast<std::size_t>(INT32_MAX); }

}  // namespace

std::size_t floor_grapheme_boundary(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p == 0 || p == text.size() || beyond_icu(p)) return p;
    Breaker b(text);
    if (grapheme_boundary(text, b, p)) return p;
    return previous_from(text, b, p);
}

std::size_t ceil_grapheme_boundary(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p == 0 || p == text.size() || beyond_icu(p)) return p;
    Breaker b(text);
    if (grapheme_boundary(text, b, p)) return p;
    return next_from(text, b, p);
}

std::size_t next_grapheme_boundary(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p >= text.size()) return text.size();
    if (beyond_icu(p)) return next_char_boundary(text, p);
    Breaker b(text);
    return next_from(text, b, p);
}

std::size_t previous_grapheme_boundary(std::string_view text, std::size_t offset) {
    std::size_t p = normalize_offset(text, offset);
    if (p == 0) return 0;
    if (beyond_icu(p)) return previous_char_boundary(text, p);
    Breaker b(text);
    return previous_from(text, b, p);
}

}  // namespace input
