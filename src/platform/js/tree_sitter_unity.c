// The tree-sitter runtime and the JavaScript grammar as one translation unit,
// so the grammar's lexer steps through the text with direct, inlined calls to
// the runtime's lexer instead of through the TSLexer function pointers. The
// sources are included unchanged; only the runtime's allocator macros and the
// grammar's lexer macros are replaced, and each replacement answers as the
// macro it replaces.
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

// Nothing here sets another allocator, so the runtime calls the C library's
// directly instead of through its allocator pointers, which the compiler
// cannot see through. A failed allocation ends the process with the
// message of the runtime's default allocator.
static inline void* velmor_ts_malloc(size_t size) {
    void* result = malloc(size);
    if (size > 0 && !result) {
        fprintf(stderr, "tree-sitter failed to allocate %zu bytes", size);
        abort();
    }
    return result;
}

static inline void* velmor_ts_calloc(size_t count, size_t size) {
    void* result = calloc(count, size);
    if (count > 0 && !result) {
        fprintf(stderr, "tree-sitter failed to allocate %zu bytes", count * size);
        abort();
    }
    return result;
}

static inline void* velmor_ts_realloc(void* buffer, size_t size) {
    void* result = realloc(buffer, size);
    if (size > 0 && !result) {
        fprintf(stderr, "tree-sitter failed to reallocate %zu bytes", size);
        abort();
    }
    return result;
}

#define ts_malloc velmor_ts_malloc
#define ts_calloc velmor_ts_calloc
#define ts_realloc velmor_ts_realloc
#define ts_free free

#include VELMOR_TS_LIB_C

#include <stdatomic.h>

// The converter's child walk, here so the runtime's small helpers it calls
// are inlined into it.
#include "tree_children.c"

// The grammar was generated for language version 14; the runtime's parser.h
// (already included above) has the same layout with newer names and fields
// appended, which stay zero as they would for a separately built grammar.
typedef TSMapSlice TSFieldMapSlice;

// ts_lexer__advance for its common case, inlined into the grammar's lexer:
// an ASCII character that is not a line break, followed by another inside the
// same chunk and included range, with no logger. Anything else takes the
// runtime's own path.
static inline __attribute__((always_inline)) void velmor_lexer_advance(TSLexer* data, bool skip) {
    Lexer* self = (Lexer*)data;
    // With a chunk there is a current range: the runtime drops the chunk when
    // it runs out of ranges.
    if (self->chunk && self->lookahead_size == 1 && self->data.lookahead != '\n' && !self->logger.log &&
        self->input.encoding == TSInputEncodingUTF8) {
        uint32_t next = self->current_position.bytes + 1;
        const TSRange* range = &self->included_ranges[self->current_included_range_index];
        uint8_t byte = 0x80;
        if (next < range->end_byte && range->end_byte != range->start_byte && next >= self->chunk_start &&
            next - self->chunk_start < self->chunk_size)
            byte = (uint8_t)self->chunk[next - self->chunk_start];
        if (byte < 0x80) {
            ts_lexer__increment_column_data(self);
            self->current_position.extent.column++;
            self->current_position.bytes = next;
            if (skip) self->token_start_position = self->current_position;
            self->data.lookahead = byte;
            return;
        }
    }
    ts_lexer__advance(data, skip);
}

// The grammar's lexer tests characters against jump lists (ADVANCE_MAP, one
// pair after another) and range sets (set_contains, a binary search). For
// ASCII each call site keeps the answers for all 128 characters, worked out
// by the grammar's own search on first use; other characters search as
// before. The caches are atomic since parsers on several threads share them.
typedef struct {
    atomic_uchar ready;
    _Atomic uint16_t next[128];  // no_move where the list has no entry
} VelmorAsciiMap;

typedef struct {
    atomic_uchar ready;
    atomic_uchar in[128];
} VelmorAsciiSet;

enum { no_move = 0xFFFF };

static int32_t velmor_map_scan(const uint16_t* map, uint32_t size, int32_t lookahead) {
    for (uint32_t i = 0; i < size; i += 2)
        if (map[i] == lookahead) return map[i + 1];
    return -1;
}

static inline int32_t velmor_map_next(VelmorAsciiMap* cache, const uint16_t* map, uint32_t size,
                                      int32_t lookahead) {
    if ((uint32_t)lookahead >= 128) return velmor_map_scan(map, size, lookahead);
    if (!atomic_load_explicit(&cache->ready, memory_order_acquire)) {
        for (int32_t c = 0; c < 128; ++c) {
            int32_t next = velmor_map_scan(map, size, c);
            atomic_store_explicit(&cache->next[c], next < 0 ? no_move : (uint16_t)next, memory_order_relaxed);
        }
        atomic_store_explicit(&cache->ready, 1, memory_order_release);
    }
    uint16_t next = atomic_load_explicit(&cache->next[lookahead], memory_order_relaxed);
    return next == no_move ? -1 : next;
}

static inline bool velmor_set_contains(VelmorAsciiSet* cache, const TSCharacterRange* ranges, uint32_t len,
                                       int32_t lookahead) {
    if ((uint32_t)lookahead >= 128) return set_contains(ranges, len, lookahead);
    if (!atomic_load_explicit(&cache->ready, memory_order_acquire)) {
        for (int32_t c = 0; c < 128; ++c)
            atomic_store_explicit(&cache->in[c], set_contains(ranges, len, c), memory_order_relaxed);
        atomic_store_explicit(&cache->ready, 1, memory_order_release);
    }
    return atomic_load_explicit(&cache->in[lookahead], memory_order_relaxed);
}

#define set_contains(ranges, len, lookahead)                    \
    velmor_set_contains(({                                      \
                            static VelmorAsciiSet velmor_cache; \
                            &velmor_cache;                      \
                        }),                                     \
                        ranges, len, lookahead)

#undef ADVANCE_MAP
#define ADVANCE_MAP(...)                                                                                  \
    {                                                                                                     \
        static const uint16_t map[] = {__VA_ARGS__};                                                      \
        static VelmorAsciiMap velmor_cache;                                                               \
        int32_t velmor_next = velmor_map_next(&velmor_cache, map, sizeof map / sizeof map[0], lookahead); \
        if (velmor_next >= 0) {                                                                           \
            state = velmor_next;                                                                          \
            goto next_state;                                                                              \
        }                                                                                                 \
    }

#undef START_LEXER
#define START_LEXER()                  \
    bool result = false;               \
    bool skip = false;                 \
    UNUSED                             \
    bool eof = false;                  \
    int32_t lookahead;                 \
    goto start;                        \
    next_state:                        \
    velmor_lexer_advance(lexer, skip); \
    start:                             \
    skip = false;                      \
    lookahead = lexer->lookahead;

#undef ACCEPT_TOKEN
#define ACCEPT_TOKEN(symbol_value)       \
    result = true;                       \
    lexer->result_symbol = symbol_value; \
    ts_lexer__mark_end(lexer);

#define version abi_version
#include VELMOR_TS_JS_PARSER_C
#undef version
#include VELMOR_TS_JS_SCANNER_C
