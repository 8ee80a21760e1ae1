/*
 * Turns text into keystrokes, key contexts and context predicates, and finds the bindings a typed
 * sequence selects. A predicate is parsed once into a tree of nodes, which is then evaluated
 * against a stack of contexts running from the root to the innermost. Matching asks how deep in
 * that stack each candidate's context holds, then ranks complete matches by depth and, within one
 * depth, by order of addition. The order in which bindings are added is therefore part of the
 * result, for ties as well as for unbinding.
 */
#include "platform/ui/keymap.h"

#include <algorithm>
#include <cctype>

namespace platform::ui {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct ModifierName {
    std::string_view name;
    bool Modifiers::*flag;
};
constexpr ModifierName kModifierNames[] = {
    {"ctrl", &Modifiers::control},   {"control", &Modifiers::control}, {"alt", &Modifiers::alt},
    {"option", &Modifiers::alt},     {"shift", &Modifiers::shift},     {"cmd", &Modifiers::platform},
    {"super", &Modifiers::platform}, {"win", &Modifiers::platform},    {"platform", &Modifiers::platform},
    {"fn", &Modifiers::function},
};

bool is_ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

}  // namespace

// Strips modifier prefixes up to each "-" until none is left, and takes the rest as the key.
// "ctrl--" loses "ctrl-" and leaves "-", the minus key; "ctrl-" leaves nothing and fails, as does
// a prefix that is no modifier name.
Result<Keystroke> Keystroke::parse(std::string_view text) {
    if (text.empty()) return fail("empty keystroke");
    Keystroke k;
    std::string_view rest = text;
    while (true) {
        auto dash = rest.find('-');
        // A trailing or lone "-" is the minus key itself.
        if (dash == std::string_view::npos || dash == 0) break;
        std::string name = lower(rest.substr(0, dash));
        auto it = std::find_if(std::begin(kModifierNames), std::end(kModifierNames),
                               [&](ModifierName const& m) { return m.name == name; });
        if (it == std::end(kModifierNames)) return fail("invalid keystroke \"" + std::string(text) + "\"");
        k.modifiers.*(it->flag) = true;
        rest.remove_prefix(dash + 1);
        if (rest.empty()) return fail("invalid keystroke \"" + std::string(text) + "\"");
    }
    k.key = lower(rest);
    // Only a one-byte key without Ctrl, Alt or the platform modifier gets a text of its own:
    // "shift-a" has the key "a" and the text "A", while "ctrl-a" has no text.
    if (k.key.size() == 1 && !k.modifiers.control && !k.modifiers.platform && !k.modifiers.alt)
        k.key_char = k.modifiers.shift ? std::string(1, static_cast<char>(std::toupper(rest[0]))) : k.key;
    if (k.key == "space" && !k.modifiers.control && !k.modifiers.platform) k.key_char = " ";
    return k;
}

std::optional<std::string_view> Keystroke::typed_text() const {
    if (!key_char || key_char->empty()) return std::nullopt;
    std::string_view const text = *key_char;
    if (!modifiers.control && !modifiers.alt && !modifiers.platform) return text;
    // With a chord modifier held, text that merely repeats the key, in either case, counts as a
    // shortcut and not as typing: Alt with "q" reporting "q" or "Q" gives nothing, but "@" from
    // the same key is returned.
    bool const own =
        text == key || (key == "space" && text == " ") ||
        (key.size() == 1 && text.size() == 1 &&
         std::tolower(static_cast<unsigned char>(text[0])) == static_cast<unsigned char>(key[0]));
    if (own) return std::nullopt;
    return text;
}

// Writes the modifiers in a fixed order and under one name each, so "super-ctrl-x" comes back as
// "ctrl-cmd-x", which parse reads as the same keystroke.
std::string Keystroke::text() const {
    std::string out;
    if (modifiers.control) out += "ctrl-";
    if (modifiers.alt) out += "alt-";
    if (modifiers.shift) out += "shift-";
    if (modifiers.platform) out += "cmd-";
    if (modifiers.function) out += "fn-";
    return out + key;
}

Result<std::vector<Keystroke>> parse_keystrokes(std::string_view text) {
    std::vector<Keystroke> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        // Trailing blanks leave an empty word here, which is skipped and not parsed as a
        // keystroke.
        if (j > i) out.push_back(TRY(Keystroke::parse(text.substr(i, j - i))));
        i = j;
    }
    if (out.empty()) return fail("empty keystroke");
    return out;
}

Result<KeyContext> KeyContext::parse(std::string_view text) {
    KeyContext c;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ') ++j;
        std::string_view word = text.substr(i, j - i);
        if (!word.empty()) {
            auto eq = word.find('=');
            // For a word without "=", eq is npos and eq + 1 wraps to 0, which a non-empty word's
            // size cannot equal, so plain identifiers pass this test.
            if (eq == 0 || eq + 1 == word.size())
                return fail("invalid key context \"" + std::string(text) + "\"");
            if (eq == std::string_view::npos)
                c.add(word);
            else
                c.set(word.substr(0, eq), word.substr(eq + 1));
        }
        i = j;
    }
    return c;
}

void KeyContext::add(std::string_view identifier) {
    entries_.emplace_back(std::string(identifier), std::string());
}

// Replaces the value of an existing pair, so the last of "mode=a mode=b" wins. An identifier with
// the same name has an empty value and is left beside the pair.
void KeyContext::set(std::string_view key, std::string_view value) {
    for (auto& [k, v] : entries_)
        if (k == key && !v.empty()) {
            v = value;
            return;
        }
    entries_.emplace_back(std::string(key), std::string(value));
}

// Looks at names only, so a pair counts too: "mode=full" contains "mode".
bool KeyContext::contains(std::string_view identifier) const {
    for (auto const& [k, v] : entries_)
        if (k == identifier) return true;
    return false;
}

// The returned view points into the stored entry and lasts only as long as that entry is
// unchanged.
std::optional<std::string_view> KeyContext::get(std::string_view key) const {
    for (auto const& [k, v] : entries_)
        if (k == key && !v.empty()) return std::string_view(v);
    return std::nullopt;
}

struct ContextPredicate::Node {
    enum class Op { Ident, Equal, NotEqual, Not, And, Or, Descendant } op;
    // Ident uses a alone and the comparisons use a and b; the other operators use the child nodes,
    // with r null for Not.
    std::string a, b;
    std::shared_ptr<Node const> l, r;

    bool eval(std::span<KeyContext const> s) const {
        switch (op) {
            case Op::Ident: return !s.empty() && s.back().contains(a);
            case Op::Equal: return !s.empty() && s.back().get(a) == std::optional<std::string_view>(b);
            // A missing key, or an empty stack, counts as not equal, which makes this the exact
            // opposite of Equal.
            case Op::NotEqual: return s.empty() || s.back().get(a) != std::optional<std::string_view>(b);
            case Op::Not: return !l->eval(s);
            case Op::And: return l->eval(s) && r->eval(s);
            case Op::Or: return l->eval(s) || r->eval(s);
            case Op::Descendant:
                // The right side must hold for the innermost context, the left for some shorter
                // stack, which leaves out the innermost. For "Picker > TextInput" on a stack of
                // Picker, Panel, TextInput, the left side is tried on two contexts, ending in
                // Panel, then on one, ending in Picker, where it holds.
                if (s.size() < 2 || !r->eval(s)) return false;
                for (std::size_t k = s.size() - 1; k >= 1; --k)
                    if (l->eval(s.first(k))) return true;
                return false;
        }
        return false;
    }
};

namespace {

using PNode = ContextPredicate::Node;
using NodePtr = std::shared_ptr<PNode const>;

// Precedence, loosest first: ">", "||", "&&", "!", then "a", "a == b", "(...)".
class PredicateParser {
public:
    explicit PredicateParser(std::string_view t) : t_(t) {}

    Result<NodePtr> parse() {
        auto n = TRY(descendant());
        skip();
        // Text left over after a complete expression, such as a second identifier or a stray ")",
        // makes the whole predicate invalid.
        if (i_ != t_.size()) return bad();
        return n;
    }

private:
    // Groups from the left: "a > b > c" becomes (a > b) > c, so c is tested on the full stack and
    // "a > b" on the shorter ones.
    Result<NodePtr> descendant() {
        auto left = TRY(disjunction());
        while (eat(">")) {
            auto right = TRY(disjunction());
            left = make(PNode::Op::Descendant, left, right);
        }
        return left;
    }
    Result<NodePtr> disjunction() {
        auto left = TRY(conjunction());
        while (eat("||")) {
            auto right = TRY(conjunction());
            left = make(PNode::Op::Or, left, right);
        }
        return left;
    }
    Result<NodePtr> conjunction() {
        auto left = TRY(unary());
        while (eat("&&")) {
            auto right = TRY(unary());
            left = make(PNode::Op::And, left, right);
        }
        return left;
    }
    Result<NodePtr> unary() {
        // Deep nesting comes only from a broken file; refuse it before the stack runs out.
        if (++depth_ > kMaxDepth) return bad();
        // Gives the level back on every return below, early errors included, so the limit applies
        // to nesting through "!" and "(" and not to the length of the predicate.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        if (peek("!=")) return bad();
        if (eat("!")) {
            // The operand is a whole unary term, comparison included, so "!mode == full" negates
            // the comparison.
            auto inner = TRY(unary());
            return make(PNode::Op::Not, inner, nullptr);
        }
        if (eat("(")) {
            auto inner = TRY(descendant());
            if (!eat(")")) return bad();
            return inner;
        }
        auto name = ident();
        if (name.empty()) return bad();
        for (auto [tok, op] : {std::pair{"==", PNode::Op::Equal}, std::pair{"!=", PNode::Op::NotEqual}}) {
            if (eat(tok)) {
                auto value = ident();
                if (value.empty()) return bad();
                auto n = std::make_shared<PNode>();
                n->op = op;
                n->a = std::move(name);
                n->b = std::move(value);
                return NodePtr(n);
            }
        }
        auto n = std::make_shared<PNode>();
        n->op = PNode::Op::Ident;
        n->a = std::move(name);
        return NodePtr(n);
    }

    static NodePtr make(PNode::Op op, NodePtr l, NodePtr r) {
        auto n = std::make_shared<PNode>();
        n->op = op;
        n->l = std::move(l);
        n->r = std::move(r);
        return n;
    }
    void skip() {
        while (i_ < t_.size() && t_[i_] == ' ') ++i_;
    }
    // Blanks are consumed even when the token does not match, which does no harm because blanks
    // separate tokens anyway.
    bool peek(std::string_view tok) {
        skip();
        return t_.substr(i_, tok.size()) == tok;
    }
    bool eat(std::string_view tok) {
        if (!peek(tok)) return false;
        i_ += tok.size();
        return true;
    }
    std::string ident() {
        skip();
        std::size_t j = i_;
        while (j < t_.size() && is_ident_char(t_[j])) ++j;
        std::string out(t_.substr(i_, j - i_));
        i_ = j;
        return out;
    }
    unexpected<Error> bad() const { return fail("invalid context predicate \"" + std::string(t_) + "\""); }

    static constexpr int kMaxDepth = 128;
    std::string_view t_;
    std::size_t i_ = 0;
    int depth_ = 0;
};

// How deep in the stack the binding's context holds: 0 for a binding without
// a context, -1 when it does not hold at all.
int context_depth(KeyBinding const& b, std::span<KeyContext const> stack) {
    if (!b.context) return 0;
    // Tries the full stack first, then drops inner contexts one at a time, so the first success is
    // the deepest. With the contexts Workspace, Editor, Input, the predicate "Editor" gives 2.
    // "!Input" gives 2 as well, because it holds once Input is dropped.
    for (std::size_t d = stack.size(); d >= 1; --d)
        if (b.context->eval(stack.first(d))) return static_cast<int>(d);
    return -1;
}

bool same_keys(std::vector<Keystroke> const& a, std::vector<Keystroke> const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].matches(b[i])) return false;
    return true;
}

}  // namespace

Result<ContextPredicate> ContextPredicate::parse(std::string_view text) {
    ContextPredicate p;
    p.root_ = TRY(PredicateParser(text).parse());
    p.source_ = std::string(text);
    return p;
}

// A predicate that was never parsed has no root and does not hold anywhere.
bool ContextPredicate::eval(std::span<KeyContext const> stack) const { return root_ && root_->eval(stack); }

Result<KeyBinding> KeyBinding::make(std::string_view keystrokes, AnyAction action, std::string_view context) {
    KeyBinding b;
    b.keystrokes = TRY(parse_keystrokes(keystrokes));
    b.action = std::move(action);
    // An empty context leaves the predicate unset, which ranks the binding at depth 0, below any
    // whose context holds.
    if (!context.empty()) b.context = TRY(ContextPredicate::parse(context));
    return b;
}

void Keymap::add(KeyBinding binding) {
    if (auto const* u = binding.action.as<Unbind>()) {
        // Unbinding works on what is already there, then is kept out of matching.
        for (auto it = bindings_.begin(); it != bindings_.end();) {
            // The context is not compared, so the action loses these keys in every context.
            // Bindings added afterwards are not affected.
            if (it->action.name() == u->action && same_keys(it->keystrokes, binding.keystrokes))
                it = bindings_.erase(it);
            else
                ++it;
        }
        return;
    }
    bindings_.push_back(std::move(binding));
}

void Keymap::add_all(std::vector<KeyBinding> bindings) {
    // Added in list order, so an unbinding also removes matching entries that come before it in
    // the same list.
    for (auto& b : bindings) add(std::move(b));
}

void Keymap::clear() { bindings_.clear(); }

KeyMatch Keymap::match(std::span<Keystroke const> typed, std::span<KeyContext const> stack) const {
    KeyMatch m;
    if (typed.empty()) return m;
    struct Hit {
        int depth;
        std::size_t index;
    };
    std::vector<Hit> complete;
    int pending_depth = -1;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        auto const& b = bindings_[i];
        // A binding shorter than what was typed cannot match; an equal one is complete, and a
        // longer one with the same beginning is a chord still waiting for keys.
        if (b.keystrokes.size() < typed.size()) continue;
        bool prefix = true;
        for (std::size_t k = 0; k < typed.size() && prefix; ++k) prefix = b.keystrokes[k].matches(typed[k]);
        if (!prefix) continue;
        int depth = context_depth(b, stack);
        if (depth < 0) continue;
        if (b.keystrokes.size() == typed.size())
            complete.push_back({depth, i});
        else if (!b.action.is<NoAction>())
            pending_depth = std::max(pending_depth, depth);
    }
    std::sort(complete.begin(), complete.end(), [](Hit const& x, Hit const& y) {
        return x.depth != y.depth ? x.depth > y.depth : x.index > y.index;
    });
    // A no-action entry ends the list: stronger bindings stay, and everything ranked below it is
    // cut off.
    for (auto const& h : complete) {
        auto const& action = bindings_[h.index].action;
        if (action.is<NoAction>()) break;
        m.actions.push_back(action);
    }
    m.consumed = !m.actions.empty();
    // The best complete match counts here even when it is a no-action. A chord waits only if its
    // context is at least as deep: "ctrl-k ctrl-s" at depth 2 holds back "ctrl-k" at depth 1, but
    // not one at depth 3. The complete actions stay in the result beside the pending flag.
    int best = complete.empty() ? -1 : complete.front().depth;
    if (pending_depth >= 0 && pending_depth >= best) {
        m.pending = true;
        m.consumed = true;
    }
    return m;
}

std::optional<std::vector<Keystroke>> Keymap::keystrokes_for(AnyAction const& action,
                                                             std::span<KeyContext const> stack) const {
    // Runs from the newest binding to the oldest and returns the first whose action type agrees
    // and whose context holds at some depth; depths are not compared with each other.
    for (std::size_t i = bindings_.size(); i-- > 0;) {
        auto const& b = bindings_[i];
        if (b.action.type() == action.type() && context_depth(b, stack) >= 0) return b.keystrokes;
    }
    return std::nullopt;
}

}  // namespace platform::ui
