// The visible children of a tree-sitter node with their field ids, found in
// one pass over the node's subtrees; the converter's child walk.
#pragma once

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*VelmorTreeChildFn)(void* context, TSNode child, TSSymbol symbol, TSFieldId field);

// Calls `each` for every visible child of `node`, in order, with the same
// node and field id that a tree cursor's first-child and next-sibling steps
// give, and the child's ts_node_symbol. The cursor climbs back through the
// hidden repetition nodes at each sibling, which made it the walk's largest
// cost on wide nodes.
void velmor_tree_children(TSNode node, VelmorTreeChildFn each, void* context);

#ifdef __cplusplus
}
#endif
