// Turns tree-sitter's concrete JavaScript tree into the typed tree of ast.h;
// parse_module drives it after reporting the parser's own errors.
#pragma once

#include <tree_sitter/api.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/js/arena.h"
#include "platform/js/ast.h"
#include "platform/js/grammar.h"
#include "platform/js/parse.h"

namespace platform::js {

class Converter {
public:
    Converter(Grammar const& g, Arena& arena, std::string_view source, std::vector<SyntaxError>& errors);
    Converter(Converter const&) = delete;
    Converter& operator=(Converter const&) = delete;

    Block* program(TSNode root);

private:
    struct Child {
        TSNode node;
        Sym sym;
        TSFieldId field;
    };
    // Children of one node in buf_[begin, end); comments are left out.
    struct Range {
        std::uint32_t begin;
        std::uint32_t end;
    };
    // Releases the children collected for one node when it goes out of scope.
    struct Frame {
        Converter& c;
        Range r;
        ~Frame() { c.buf_.resize(r.begin); }
    };
    struct Depth {
        Converter& c;
        explicit Depth(Converter& conv) : c(conv) { ++c.depth_; }
        ~Depth() { --c.depth_; }
        bool too_deep() const { return c.depth_ > max_nesting; }
    };

    Range collect(TSNode node);
    Child const& at(std::uint32_t i) const { return buf_[i]; }
    TSNode field(Range r, TSFieldId id) const;
    TSNode first_named(Range r) const;
    bool has_token(Range r, std::string_view text) const;
    std::string_view text(TSNode node) const;
    Span span(TSNode node) const;

    // Walks a comma list in `r`: a hole (nullptr) goes into `elements` for
    // each comma with nothing before it, and `add` takes each named child.
    // The child is copied: `add` may collect more children into buf_.
    template <class Add>
    void comma_elements(Range r, SmallList<Node*>& elements, Add&& add) {
        bool have = false;
        for (auto i = r.begin; i < r.end; ++i) {
            Child c = at(i);
            if (!ts_node_is_named(c.node)) {
                if (text(c.node) == ",") {
                    if (!have) elements.push_back(nullptr);
                    have = false;
                }
                continue;
            }
            have = true;
            add(c);
        }
    }

    template <class T>
    T* make(Kind kind, TSNode node) {
        T* n = arena_.make<T>();
        n->kind = kind;
        n->span = span(node);
        return n;
    }
    template <class T>
    T* make(Kind kind, Span s) {
        T* n = arena_.make<T>();
        n->kind = kind;
        n->span = s;
        return n;
    }

    void error(TSNode node, std::string_view what);
    // Marks the enclosing statement as unusable; the node returned keeps the
    // walk going and never reaches the finished tree.
    Node* fail(TSNode node);
    Node* too_deep(TSNode node);

    // Statements.
    void statement_list(Range r, SmallList<Node*>& out, bool only_field, TSFieldId field);
    Node* listed_statement(TSNode node);
    Node* statement(TSNode node);
    Block* block(TSNode node, Kind kind = Kind::block);
    VariableDeclaration* declaration(TSNode node);
    Node* head(TSNode paren);
    Node* for_statement(TSNode node, Range r);
    Node* for_in_statement(TSNode node, Range r);
    Node* switch_statement(TSNode node, Range r);
    Node* try_statement(TSNode node, Range r);

    // Functions and classes.
    Function* function(TSNode node, Kind kind);
    Class* class_node(TSNode node, Kind kind);
    Node* class_member(TSNode node);
    Node* property_key(TSNode node, bool& computed);
    Function* method_function(TSNode node, Range r, bool is_async, bool is_generator);

    // Expressions.
    Node* expression(TSNode node);
    Node* expression_inner(TSNode node);
    Node* chain_top(TSNode node);
    Node* chain_part(TSNode node, bool& optional);
    Node* sequence(TSNode node);
    Node* number(TSNode node);
    Node* string(TSNode node);
    TemplateLiteral* template_literal(TSNode node, bool tagged);
    Node* array(TSNode node);
    Node* object(TSNode node);
    Node* binary(TSNode node, Range r);
    Node* meta_property(TSNode node, Range r);
    NodeList arguments(TSNode node);
    Identifier* identifier(TSNode node, Kind kind);

    // Patterns and assignment targets.
    Node* pattern(TSNode node, bool binding);
    // The named parameter patterns of a formal parameter list.
    void add_params(TSNode list, SmallList<Node*>& params);
    Node* object_pattern(TSNode node, bool binding);
    Node* array_pattern(TSNode node, bool binding);

    Grammar const& g_;
    Fields const& f_;
    Arena& arena_;
    std::string_view source_;
    std::vector<SyntaxError>& errors_;
    std::vector<Child> buf_;
    unsigned depth_ = 0;
    unsigned functions_ = 0;  // enclosing function bodies, for `return`
    bool dropped_ = false;
    bool reported_depth_ = false;
    std::string scratch_;
};

}  // namespace platform::js
