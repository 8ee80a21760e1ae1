// Built with the grammar's own parser.h, so the copied language has the
// layout the grammar was generated with.
#include "platform/js/dense_table.h"

#include <stdlib.h>
#include <string.h>

#include "tree_sitter/parser.h"

// Room past the grammar's struct, zeroed, in case a newer runtime reads
// fields an older grammar did not have.
enum { tail_room = 512 };

const TSLanguage* velmor_dense_language(const TSLanguage* base) {
    size_t rows = base->state_count;
    size_t cols = base->symbol_count;
    if (base->large_state_count >= base->state_count) return base;
    uint16_t* table = calloc(rows * cols, sizeof *table);
    unsigned char* seen = calloc(cols, 1);
    TSLanguage* copy = calloc(1, sizeof *copy + tail_room);
    if (!table || !seen || !copy) {
        free(table);
        free(seen);
        free(copy);
        return base;
    }
    memcpy(copy, base, sizeof *copy);
    memcpy(table, base->parse_table, (size_t)base->large_state_count * cols * sizeof *table);
    for (size_t state = base->large_state_count; state < rows; ++state) {
        // The runtime's search takes the first group that lists a symbol.
        memset(seen, 0, cols);
        uint16_t* row = table + state * cols;
        const uint16_t* data =
            &base->small_parse_table[base->small_parse_table_map[state - base->large_state_count]];
        uint16_t groups = *data++;
        for (unsigned g = 0; g < groups; ++g) {
            uint16_t value = *data++;
            uint16_t count = *data++;
            for (unsigned i = 0; i < count; ++i) {
                uint16_t symbol = *data++;
                if (symbol >= cols || seen[symbol]) continue;
                seen[symbol] = 1;
                row[symbol] = value;
            }
        }
    }
    free(seen);
    copy->parse_table = table;
    copy->large_state_count = copy->state_count;
    return copy;
}

uint32_t velmor_parse_symbol_count(const TSLanguage* language) { return language->symbol_count; }
