// Reads tree-sitter's own subtree layout, so it is built with the runtime
// (the version pinned by scripts/install-deps.sh), not with the core.
#include "tree_children.h"

#include "language.h"
#include "subtree.h"
#include "tree.h"

// One hidden node being read, or the node whose children are asked for.
typedef struct {
    Subtree parent;
    const TSSymbol* aliases;
    const TSFieldMapEntry* fields;
    const TSFieldMapEntry* fields_end;
    Length position;  // where the next child starts
    uint32_t index;
    uint32_t structural_index;  // counts the children that are not extras
    TSFieldId inherited;        // the field the hidden node itself has
} Level;

enum { inline_levels = 32 };

static void enter(Level* level, const TSLanguage* language, Subtree parent, Length position,
                  TSFieldId inherited) {
    level->parent = parent;
    level->aliases = ts_language_alias_sequence(language, parent.ptr->production_id);
    ts_language_field_map(language, parent.ptr->production_id, &level->fields, &level->fields_end);
    level->position = position;
    level->index = 0;
    level->structural_index = 0;
    level->inherited = inherited;
}

// Field by field, so the level's fields go from registers straight to the
// stack slot; a whole-struct copy is first put together in a temporary and
// read back wide, which stalls on the narrow stores just made.
static inline void save(Level* to, const Level* from) {
    to->parent = from->parent;
    to->aliases = from->aliases;
    to->fields = from->fields;
    to->fields_end = from->fields_end;
    to->position = from->position;
    to->index = from->index;
    to->structural_index = from->structural_index;
    to->inherited = from->inherited;
}

static TSFieldId own_field(const Level* level, uint32_t structural_index) {
    for (const TSFieldMapEntry* m = level->fields; m < level->fields_end; m++)
        if (!m->inherited && m->child_index == structural_index) return m->field_id;
    return 0;
}

void velmor_tree_children(TSNode node, VelmorTreeChildFn each, void* context) {
    if (!node.id) return;
    Subtree root = *(const Subtree*)node.id;
    if (ts_subtree_child_count(root) == 0) return;
    const TSTree* tree = node.tree;
    const TSLanguage* language = tree->language;
    Level stack[inline_levels];
    Level* levels = stack;
    uint32_t capacity = inline_levels;
    uint32_t depth = 0;
    // The level being read lives in locals; the stack keeps the ones above it.
    Level at;
    Length start = {ts_node_start_byte(node), ts_node_start_point(node)};
    enter(&at, language, root, start, 0);
    const Subtree* children = ts_subtree_children(at.parent);
    uint32_t count = at.parent.ptr->child_count;
    for (;;) {
        if (at.index == count) {
            if (depth == 0) break;
            at = levels[--depth];
            children = ts_subtree_children(at.parent);
            count = at.parent.ptr->child_count;
            continue;
        }
        const Subtree* child = &children[at.index];
        Length position = at.position;
        TSSymbol alias = 0;
        TSFieldId field = 0;
        // Extras carry no alias and no field, and take no structural place.
        if (!ts_subtree_extra(*child)) {
            if (at.aliases) alias = at.aliases[at.structural_index];
            field = own_field(&at, at.structural_index);
            if (!field) field = at.inherited;
            at.structural_index++;
        }
        at.position = length_add(at.position, ts_subtree_size(*child));
        at.index++;
        if (at.index < count) at.position = length_add(at.position, ts_subtree_padding(children[at.index]));
        if (ts_subtree_visible(*child) || alias) {
            TSSymbol symbol = ts_language_public_symbol(language, alias ? alias : ts_subtree_symbol(*child));
            // As ts_node_new makes it, without the call.
            TSNode found = {
                {position.bytes, position.extent.row, position.extent.column, alias}, child, tree};
            each(context, found, symbol, field);
        } else if (ts_subtree_visible_child_count(*child) > 0) {
            if (depth == capacity) {
                Level* grown = ts_malloc(2 * capacity * sizeof(Level));
                for (uint32_t i = 0; i < depth; i++) grown[i] = levels[i];
                if (levels != stack) ts_free(levels);
                levels = grown;
                capacity *= 2;
            }
            save(&levels[depth++], &at);
            enter(&at, language, *child, position, field);
            children = ts_subtree_children(at.parent);
            count = at.parent.ptr->child_count;
        }
    }
    if (levels != stack) ts_free(levels);
}
