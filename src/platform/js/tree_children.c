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
    uint32_t depth = 1;
    Length start = {ts_node_start_byte(node), ts_node_start_point(node)};
    enter(&levels[0], language, root, start, 0);
    while (depth > 0) {
        Level* level = &levels[depth - 1];
        uint32_t count = level->parent.ptr->child_count;
        if (level->index == count) {
            --depth;
            continue;
        }
        const Subtree* children = ts_subtree_children(level->parent);
        const Subtree* child = &children[level->index];
        Length position = level->position;
        TSSymbol alias = 0;
        TSFieldId field = 0;
        // Extras carry no alias and no field, and take no structural place.
        if (!ts_subtree_extra(*child)) {
            if (level->aliases) alias = level->aliases[level->structural_index];
            field = own_field(level, level->structural_index);
            if (!field) field = level->inherited;
            level->structural_index++;
        }
        level->position = length_add(level->position, ts_subtree_size(*child));
        level->index++;
        if (level->index < count)
            level->position = length_add(level->position, ts_subtree_padding(children[level->index]));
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
            enter(&levels[depth], language, *child, position, field);
            depth++;
        }
    }
    if (levels != stack) ts_free(levels);
}
