// Indexing, property access and assignment: reading elements, and walking
// an index/property chain to the value it names so that assignments and
// method calls change it in place (with write-back through temporaries for
// string characters, bits, blob bytes and custom getters/setters).
#include "platform/rhai/interp.h"

namespace platform::rhai {

namespace {

// Only a `what` of exactly "Array" gives the array wording; any other value reads as a string.
// With i = 5, n = 1 and unit "element" the text is "Array index 5 out of bounds: only 1 element in
// array".
std::string bounds_text(std::string_view what, int64_t i, size_t n, std::string_view unit) {
    std::string s = std::string(what) + " index " + std::to_string(i) + " out of bounds: ";
    if (n == 0) return s + std::string(what == "Array" ? "array" : "string") + " is empty";
    return s + "only " + std::to_string(n) + " " + std::string(unit) + (n == 1 ? "" : "s") + " in " +
           std::string(what == "Array" ? "array" : "string");
}

// Position of index i in a sequence of n (negative counts from the end), or -1.
long normalize(int64_t i, size_t n) {
    if (i < 0) {
        // Comparing -(i + 1) instead of -i keeps the negation from overflowing for INT64_MIN. With
        // n = 3, i = -3 gives 2, which is in range and maps to 0, while i = -4 gives 3 and is
        // refused.
        if (static_cast<uint64_t>(-(i + 1)) >= n) return -1;
        return static_cast<long>(n) + i;
    }
    return static_cast<uint64_t>(i) < n ? static_cast<long>(i) : -1;
}

// Byte offsets of the character at index ci.
bool char_span(std::string const& s, size_t ci, size_t& from, size_t& to) {
    // i walks bytes and k counts characters, so the cost grows with ci. In "aéb", ci = 1 gives
    // from = 1 and to = 3, because é takes two bytes.
    size_t i = 0, k = 0;
    while (i < s.size()) {
        size_t start = i;
        utf8_next(s, i);
        if (k++ == ci) {
            from = start;
            to = i;
            return true;
        }
    }
    // Reached when ci is at or past the character count, and for an empty string. from and to are
    // left unset then, so callers must test the result before using them.
    return false;
}

// The characters [from, to) a range names in a string of n: negative bounds
// count from the end, the rest is clamped; false for a negative start
// before the beginning.
bool slice_chars(int64_t n, Value const& range, int64_t& from, int64_t& to) {
    // With n = 5, -3..-1 becomes from = 2 and to = 4, naming characters 2 and 3. The inclusive
    // -3..=-1 ends at 5 and takes in the last character too.
    from = range.range_bounds().from;
    to = range.range_bounds().to;
    if (from < 0) {
        from += n;
        if (from < 0) return false;
    }
    if (to < 0) to = std::max<int64_t>(0, to + n);
    // INT64_MAX stands for an open end, and adding one to it would overflow.
    if (range.kind() == Kind::RangeInclusive && to != INT64_MAX) ++to;
    // from is clamped before to because std::clamp needs its lower limit to be no greater than its
    // upper one. A start past the end (7..9 with n = 5) or a reversed range (3..1) thus becomes an
    // empty slice, not an error.
    from = std::min(from, n);
    to = std::clamp(to, from, n);
    return true;
}

}  // namespace

// The bits a range names in an integer: counted from the least significant
// bit; a negative bound, a start past bit 63 or an end past the top is out of
// bounds, but an open end (`a..`) reaches the top.
bool Interp::bit_span(Value const& range, uint64_t& mask, int& shift, Position pos) {
    // On success, mask covers the named bits in their place in the integer and shift is the lowest
    // of them. Readers mask and then shift down; writers shift up and then mask. On failure the
    // error is already set and mask and shift are not to be used.
    auto const& r = range.range_bounds();
    auto bounds = [&](int64_t i) {
        return fail(ErrorKind::BitFieldBounds,
                    "Bit-field index " + std::to_string(i) + " out of bounds: only 64 bits in bit-field",
                    pos);
    };
    if (r.from < 0 || r.from >= 64) return bounds(r.from);
    if (r.to < 0) return bounds(r.to);
    bool const inclusive = range.kind() == Kind::RangeInclusive;
    // The highest bound is 64 for an exclusive range and 63 for an inclusive one, so 0..64 and
    // 0..=63 both name the whole integer.
    if (r.to != INT64_MAX && r.to > (inclusive ? 63 : 64)) return bounds(r.to);
    // end is exclusive whatever the range kind: 4..8 and 4..=7 both give 8. The open end INT64_MAX
    // is cut to 64 here, and the test against 64 keeps the + 1 away from it.
    int64_t end = range.kind() == Kind::RangeInclusive && r.to < 64 ? r.to + 1 : std::min<int64_t>(r.to, 64);
    shift = static_cast<int>(r.from);
    int64_t count = end - r.from;
    // An empty or reversed range names no bits, so it reads as 0 and a write through it changes
    // nothing. For 4..8, count is 4 and the mask is 0xF << 4 = 0xF0. A count of 64 needs its own
    // case because shifting a 64-bit value by 64 is undefined.
    if (count <= 0)
        mask = 0;
    else
        mask = (count >= 64 ? ~uint64_t{0} : ((uint64_t{1} << count) - 1)) << shift;
    return true;
}

// Reads one element into out without changing obj. Built-in pairs of container and index return
// from inside the switch; a `break` means the pair has no built-in meaning and leaves it to a
// registered indexer below. with_place also uses this to load the temporary that it later writes
// back.
bool Interp::index_value(Value const& robj, Value const& ridx, Value& out, Position pos) {
    Value const& obj = robj.deref();
    Value const& idx = ridx.deref();
    switch (obj.kind()) {
        case Kind::Array:
        case Kind::Blob: {
            bool arr = obj.kind() == Kind::Array;
            if (idx.kind() != Kind::Int) break;
            size_t n = arr ? obj.items().size() : obj.bytes().size();
            long p = normalize(idx.as_int(), n);
            if (p < 0)
                return fail(ErrorKind::ArrayBounds, bounds_text("Array", idx.as_int(), n, "element"), pos);
            // A blob byte is widened to an integer from 0 to 255, which is why with_place can't
            // hand out a reference to it as it does for an array element.
            out = arr ? obj.items()[p] : Value::integer(obj.bytes()[p]);
            return true;
        }
        case Kind::Map: {
            std::string key;
            if (idx.kind() == Kind::String)
                key = idx.text();
            else if (idx.kind() == Kind::Char)
                utf8_append(key, idx.as_char());
            else
                return fail(mismatch(type_name(idx), "string", pos));
            Value const* v = obj.entries().find(key);
            // A missing key reads as unit unless the engine is set to report it; a key that holds
            // unit is found and never raises this error.
            if (!v && eng.fail_on_missing_property)
                return fail(ErrorKind::PropertyNotFound, "Property not found: " + key, pos);
            out = v ? *v : Value();
            return true;
        }
        case Kind::String: {
            std::string const& s = obj.text();
            if (idx.kind() == Kind::Int) {
                // The length is in characters, not bytes, so bounds and error text agree with what
                // a script counts. "é" has length 1 here.
                size_t n = utf8_count(s);
                long p = normalize(idx.as_int(), n);
                size_t a, b;
                if (p < 0 || !char_span(s, p, a, b))
                    return fail(ErrorKind::StringBounds, bounds_text("String", idx.as_int(), n, "character"),
                                pos);
                size_t k = a;
                out = Value::character(utf8_next(s, k));
                return true;
            }
            if (idx.kind() == Kind::Range || idx.kind() == Kind::RangeInclusive) {
                auto n = static_cast<int64_t>(utf8_count(s));
                int64_t from, to;
                if (!slice_chars(n, idx, from, to))
                    return fail(ErrorKind::StringBounds,
                                bounds_text("String", idx.range_bounds().from, n, "character"), pos);
                // As in the reference engine, an inclusive range of one character reads as "".
                if (idx.kind() == Kind::RangeInclusive) {
                    // The end is resolved in the same way as in slice_chars so that it can be
                    // compared with from, which is already counted from the start. In "hello",
                    // 2..3 reads "l" but 2..=2 reads "".
                    int64_t last = idx.range_bounds().to;
                    if (last < 0) last = std::max<int64_t>(0, last + n);
                    if (last == from) {
                        out = Value::string("");
                        return true;
                    }
                }
                std::string r;
                size_t i = 0;
                // Both limits are character positions, so the text is walked from the start and
                // whole encoded characters are copied. Bytes before from are decoded but skipped,
                // and the walk stops at to without reading the rest.
                for (int64_t k = 0; i < s.size() && k < to; ++k) {
                    size_t start = i;
                    utf8_next(s, i);
                    if (k >= from) r.append(s, start, i - start);
                }
                out = Value::string(std::move(r));
                return true;
            }
            break;
        }
        case Kind::Int: {
            if (idx.kind() == Kind::Range || idx.kind() == Kind::RangeInclusive) {
                uint64_t mask;
                int shift;
                if (!bit_span(idx, mask, shift, pos)) return false;
                // The work is done unsigned so that the shift brings in zeros for a negative
                // integer. For 0xAB and 4..8 the mask is 0xF0, and the result is 0xA.
                out = Value::integer(
                    static_cast<int64_t>((static_cast<uint64_t>(obj.as_int()) & mask) >> shift));
                return true;
            }
            if (idx.kind() != Kind::Int) return fail(mismatch(type_name(idx), "integer", pos));
            int64_t i = idx.as_int();
            // Bit -1 becomes 63 and -64 becomes 0. -65 is still negative after the addition and
            // fails the next test, whose message shows the index as the script wrote it.
            if (i < 0) i += 64;
            if (i < 0 || i >= 64)
                return fail(ErrorKind::BitFieldBounds,
                            "Bit-field index " + std::to_string(idx.as_int()) +
                                " out of bounds: only 64 bits in bit-field",
                            pos);
            out = Value::boolean((static_cast<uint64_t>(obj.as_int()) >> i) & 1);
            return true;
        }
        default: break;
    }
    Value const* args[2] = {&obj, &idx};
    // Registered indexers are chosen by the types of both arguments. This also serves built-in
    // containers with an index they don't handle, such as an array indexed by a string.
    if (NativeEntry const* e = eng.find_native("index$get$", args)) {
        // A native call takes mutable pointers while obj and idx are const here, so it is given
        // local values.
        Value x = obj, y = idx;
        Value* ptrs[2] = {&x, &y};
        return call_native(e, "index$get$", ptrs, 2, pos, out);
    }
    return fail(
        ErrorKind::IndexingType,
        "Indexer unavailable: " + std::string(type_name(obj)) + " [" + std::string(type_name(idx)) + "]",
        pos);
}

// Looks a name up in three steps: a map's own entries, a registered getter, then a string indexer.
// A map never goes past the first step, so a getter registered for maps is not consulted here,
// even for a key that is absent.
bool Interp::prop_value(Value const& robj, std::string const& name, Value& out, Position pos) {
    Value const& obj = robj.deref();
    if (obj.kind() == Kind::Map) {
        Value const* v = obj.entries().find(name);
        if (!v && eng.fail_on_missing_property)
            return fail(ErrorKind::PropertyNotFound, "Property not found: " + name, pos);
        out = v ? *v : Value();
        return true;
    }
    // Getters are kept under "get$" plus the property name and picked by the object's type;
    // with_place builds the matching "set$" name for writing.
    std::string getter = "get$" + name;
    Value const* args[1] = {&obj};
    if (NativeEntry const* e = eng.find_native(getter, args)) {
        Value x = obj;
        Value* ptrs[1] = {&x};
        return call_native(e, getter, ptrs, 1, pos, out);
    }
    // A string indexer answers the names no getter does, for every type.
    {
        Value key = Value::string(name);
        Value const* iargs[2] = {&obj, &key};
        if (NativeEntry const* e = eng.find_native("index$get$", iargs)) {
            Value x = obj;
            Value* ptrs[2] = {&x, &key};
            return call_native(e, "index$get$", ptrs, 2, pos, out);
        }
    }
    return fail(ErrorKind::DotExpr,
                "Unknown property '" + name + "' - a getter is not registered for type '" +
                    std::string(type_name(obj)) + "'",
                pos);
}

// Finds the value that n names and runs f on it while the walk is still open. The reference given
// to f is valid just for that call, since it may point to a temporary or into a container. The
// result of f is passed back, and false means an error is already set. For a chain, each link
// walks its base first and does its own step inside the callback, so write-backs run from the last
// link to the root.
bool Interp::with_place(Node const* n, bool create, FnRef<bool(Value&, PlaceInfo const&)> f) {
    auto through = [&](Value& v, PlaceInfo const& info) -> bool {
        // A shared value is reached through its cell, which stays locked for the whole of f. A
        // second walk into the same cell during that time fails as a data race instead of giving
        // two live references to one value.
        if (!v.is_shared()) return f(v, info);
        SharedObj& cell = v.cell();
        if (cell.locked) return data_race(n->pos);
        cell.locked = true;
        Value keep = v;  // the cell must outlive the call
        // Unlocked however the call ends (a failed allocation unwinds).
        struct Unlock {
            SharedObj& c;
            ~Unlock() { c.locked = false; }
        } unlock{cell};
        // Locals are destroyed in reverse order, so unlock clears the flag while keep still holds
        // the cell.
        return f(cell.value, info);
    };
    switch (n->kind) {
        case NodeKind::Var: {
            Slot& s = stack.at(fr.base + n->slot);
            return through(s.v, PlaceInfo{s.constant, n->name});
        }
        case NodeKind::Capture:
            if (is_missing_capture(fr.caps[n->slot].deref())) return fail_missing(n);
            return through(fr.caps[n->slot], PlaceInfo{false, n->name});
        case NodeKind::GlobalVar: {
            // Here f gets a temporary marked constant, so an assignment through it ends in the
            // constant error in store.
            if (n->op == 2) {
                Value v;
                if (!read_var(n, v)) return false;
                return f(v, PlaceInfo{true, n->name});
            }
            // The fallbacks below are for reading and method calls. With create set they are
            // skipped, so assigning to an unknown name reports that the variable was not found.
            Unplaced u = find_unplaced(n->name, n->op == 0);
            if (!u.v && !create && fr.lib && fr.lib->has_name(n->name)) {
                // A bare function name read as a value: a pointer to it.
                Value v;
                if (!read_var(n, v)) return false;
                return f(v, PlaceInfo{false, n->name});
            }
            if (!u.v && !create && eng.variable_resolver()) {
                // A resolved value is a copy; a shared cell in it is still reached.
                if (auto v = eng.variable_resolver()(n->name)) {
                    Value held = std::move(*v);
                    return through(held, PlaceInfo{false, n->name});
                }
            }
            if (!u.v) return fail(ErrorKind::VariableNotFound, "Variable not found: " + n->name, n->pos);
            return through(*u.v, PlaceInfo{u.constant, n->name});
        }
        case NodeKind::This:
            if (!fr.this_ptr) return fail(ErrorKind::UnboundThis, "'this' not bound", n->pos);
            return through(*fr.this_ptr, PlaceInfo{fr.this_const, ""});
        case NodeKind::ModVar: {
            Value v;
            // f works on a copy of the module's variable, marked constant so that store refuses to
            // assign to it.
            if (!mod_var(n, v)) return false;
            return f(v, PlaceInfo{true, n->name});
        }
        case NodeKind::Index: {
            Value idx;
            // The index is evaluated before the base is walked, so script code in it runs before
            // any cell on this path is locked or any element reference is taken. In `a[i][j]` this
            // means j is evaluated before i.
            if (!eval(n->b, idx)) return false;
            Value const ix = idx.deref();
            // The link next to the root clears the flag for the chain. The recursion gets there
            // after the indexes of the outer links have been evaluated, so a chain inside one of
            // those can't leave its own flag behind.
            if (!is_chain_link(n->a)) chain_cut = false;
            // create is passed as false to the base, so just the last link may add an entry. In
            // `m.a.b = 1` a missing `a` is not created on the way to `b`.
            return with_place(n->a, false, [&](Value& obj, PlaceInfo const& info) -> bool {
                // Once a link flagged kSafe meets unit, the rest of the chain is skipped: each
                // later link hands on a fresh unit value without looking up its name or index. f
                // still runs at the end, so an assignment through a cut chain goes into a
                // temporary and is dropped.
                if ((chain_cut && is_chain_link(n->a)) || ((n->flags & kSafe) && obj.is_unit())) {
                    chain_cut = true;
                    Value tmp;
                    return f(tmp, info);
                }
                Position pos = n->pos;
                if (obj.kind() == Kind::Array && ix.kind() == Kind::Int) {
                    size_t len = obj.items().size();
                    long p = normalize(ix.as_int(), len);
                    if (p < 0)
                        return fail(ErrorKind::ArrayBounds, bounds_text("Array", ix.as_int(), len, "element"),
                                    pos);
                    // make_unique comes before the element reference is taken, so f writes into
                    // storage that obj holds alone. For a constant it is skipped, and f must
                    // honour info.constant and leave the element as it is.
                    if (!info.constant) obj.make_unique();
                    return f(obj.items()[p], info);
                }
                if (obj.kind() == Kind::Map && (ix.kind() == Kind::String || ix.kind() == Kind::Char)) {
                    std::string key;
                    if (ix.kind() == Kind::String)
                        key = ix.text();
                    else
                        utf8_append(key, ix.as_char());
                    if (!info.constant) obj.make_unique();
                    Value* e = obj.entries().find(key);
                    // A key that exists is handled before the size limit is looked at, so a full
                    // map can still have its entries changed.
                    if (e) return f(*e, info);
                    if (create && !info.constant) {
                        // A limit of 0 means no limit. The test uses >= because one more entry is
                        // about to be added: with a limit of 3, the fourth key is refused.
                        if (eng.limits.max_map_size && obj.entries().size() >= eng.limits.max_map_size)
                            return fail(ErrorKind::DataTooLarge, "Size of object map", pos);
                        // The order matters: f fills the new slot first, and grew then sees the
                        // map with its new content.
                        return f(obj.entries().slot(key), info) && grew(obj, pos);
                    }
                    if (eng.fail_on_missing_property)
                        return fail(ErrorKind::PropertyNotFound, "Property not found: " + key, pos);
                    Value tmp;
                    return f(tmp, info);
                }
                // Elements that are not stored as values: change a copy, then write it back.
                Value tmp;
                // Storing into a custom value needs only its index setter.
                bool write_only = false;
                if (create && obj.kind() == Kind::Custom) {
                    Value const* get_args[2] = {&obj, &ix};
                    // With no getter registered, tmp stays unit and f replaces it, so `c[i] = v`
                    // works on a type that can be written but not read. A compound assignment
                    // would see unit as its old value.
                    write_only = !eng.find_native("index$get$", get_args);
                }
                if (!write_only && !index_value(obj, ix, tmp, pos)) return false;
                // Kept so that the default case below can tell whether f changed the value at all.
                Value before = tmp;
                if (!f(tmp, info)) return false;
                // Nothing is written back to a constant; whatever f did to tmp is lost.
                if (info.constant) return true;
                switch (obj.kind()) {
                    case Kind::Blob: {
                        if (tmp.kind() != Kind::Int) return fail(mismatch(type_name(tmp), "i64", pos));
                        obj.make_unique();
                        // The index needs no new bounds test, because index_value has already
                        // refused one that is out of range.
                        long p = normalize(ix.as_int(), obj.bytes().size());
                        // The low eight bits are stored: 300 becomes 44 and -1 becomes 255.
                        obj.bytes()[p] = static_cast<uint8_t>(tmp.as_int() & 0xFF);
                        return true;
                    }
                    case Kind::String: {
                        if (ix.kind() != Kind::Int) {
                            // A slice takes the new text in its place.
                            std::string repl;
                            if (tmp.kind() == Kind::String)
                                repl = tmp.text();
                            else if (tmp.kind() == Kind::Char)
                                utf8_append(repl, tmp.as_char());
                            else
                                return fail(mismatch(type_name(tmp), "string", pos));
                            std::string s = obj.text();
                            int64_t from, to;
                            // The result can be ignored because index_value ran the same
                            // conversion and failed for a start before the beginning.
                            slice_chars(static_cast<int64_t>(utf8_count(s)), ix, from, to);
                            size_t a = s.size(), b = s.size(), i = 0;
                            // Turns the character range into the byte range [a, b). The loop may
                            // run once with i at the end of the text, so that a bound equal to the
                            // length is matched too. For "héllo" and 1..3, a is 1 and b is 4, so
                            // "él" is replaced.
                            for (int64_t k = 0; i <= s.size(); ++k) {
                                if (k == from) a = i;
                                if (k == to) {
                                    b = i;
                                    break;
                                }
                                if (i == s.size()) break;
                                utf8_next(s, i);
                            }
                            s.replace(a, b - a, repl);
                            obj = Value::string(std::move(s));
                            return true;
                        }
                        if (tmp.kind() != Kind::Char) return fail(mismatch(type_name(tmp), "char", pos));
                        std::string s = obj.text();
                        int64_t i = ix.as_int();
                        // A negative index writes counting from the start, as the reference engine does.
                        size_t ci = static_cast<size_t>(i < 0 ? -i : i);
                        size_t a, b;
                        if (char_span(s, ci, a, b)) {
                            std::string c;
                            utf8_append(c, tmp.as_char());
                            // The new character may have a different encoded length, as when a
                            // becomes é, so this is a replace by byte range and not an overwrite.
                            s.replace(a, b - a, c);
                        }
                        obj = Value::string(std::move(s));
                        return true;
                    }
                    case Kind::Int: {
                        if (ix.kind() != Kind::Int) {
                            if (tmp.kind() != Kind::Int)
                                return fail(mismatch(type_name(tmp), "integer", pos));
                            uint64_t mask;
                            int shift;
                            if (!bit_span(ix, mask, shift, pos)) return false;
                            uint64_t bits = static_cast<uint64_t>(obj.as_int());
                            // Clears the field, then puts the new bits in its place; bits of the
                            // value too high for the field are masked off. Writing 3 to bits 4..8
                            // of 0xAA gives 0x0A | 0x30 = 0x3A.
                            bits = (bits & ~mask) | ((static_cast<uint64_t>(tmp.as_int()) << shift) & mask);
                            obj = Value::integer(static_cast<int64_t>(bits));
                            return true;
                        }
                        if (tmp.kind() != Kind::Bool) return fail(mismatch(type_name(tmp), "bool", pos));
                        int64_t i = ix.as_int();
                        // One addition is enough: index_value has already limited i to -64 through
                        // 63.
                        if (i < 0) i += 64;
                        uint64_t bits = static_cast<uint64_t>(obj.as_int());
                        bits = tmp.as_bool() ? bits | (uint64_t{1} << i) : bits & ~(uint64_t{1} << i);
                        obj = Value::integer(static_cast<int64_t>(bits));
                        return true;
                    }
                    default: {
                        Value a0 = obj, a1 = ix;
                        Value const* args[3] = {&obj, &ix, &tmp};
                        // The setter is looked up after f, because its choice depends on the type
                        // of the new value as well as on the object and index. It gets obj itself,
                        // so it changes the container in place.
                        if (NativeEntry const* e = eng.find_native("index$set$", args)) {
                            Value* ptrs[3] = {&obj, &a1, &tmp};
                            Value ignored;
                            return call_native(e, "index$set$", ptrs, 3, pos, ignored);
                        }
                        // Without a setter, a walk that left the element as it was still succeeds,
                        // which lets a reading method be called on it. The kinds are compared too,
                        // so that an equal value of another kind counts as a change.
                        if (values_equal(before, tmp) && before.kind() == tmp.kind()) return true;
                        return fail(ErrorKind::IndexingType,
                                    "Indexer unavailable: " + std::string(type_name(obj)) + " [" +
                                        std::string(type_name(ix)) + "] = " + std::string(type_name(tmp)),
                                    pos);
                    }
                }
            });
        }
        case NodeKind::Prop: {
            if (!is_chain_link(n->a)) chain_cut = false;
            return with_place(n->a, false, [&](Value& obj, PlaceInfo const& info) -> bool {
                if ((chain_cut && is_chain_link(n->a)) || ((n->flags & kSafe) && obj.is_unit())) {
                    chain_cut = true;
                    Value tmp;
                    return f(tmp, info);
                }
                Position pos = n->pos;
                if (obj.kind() == Kind::Map) {
                    if (!info.constant) obj.make_unique();
                    Value* e = obj.entries().find(n->name);
                    if (e) return f(*e, info);
                    // Adding a key to a constant map is not blocked, as in the reference engine.
                    if (create) {
                        if (eng.limits.max_map_size && obj.entries().size() >= eng.limits.max_map_size)
                            return fail(ErrorKind::DataTooLarge, "Size of object map", pos);
                        // Needed again because the call above is skipped for a constant map, and
                        // this path writes to the map in either case.
                        obj.make_unique();
                        // The constant flag is cleared for the new entry; with it set, store would
                        // refuse the assignment.
                        return f(obj.entries().slot(n->name), PlaceInfo{false, info.root}) && grew(obj, pos);
                    }
                    if (eng.fail_on_missing_property)
                        return fail(ErrorKind::PropertyNotFound, "Property not found: " + n->name, pos);
                    Value tmp;
                    return f(tmp, info);
                }
                Value tmp;
                std::string getter = "get$" + n->name, setter = "set$" + n->name;
                Value const* gargs[1] = {&obj};
                bool has_getter = eng.find_native(getter, gargs) != nullptr;
                // An assignment to a property with no getter skips the read and lets f fill the
                // unit tmp, so a property with just a setter can be assigned. In the other cases
                // the old value is needed, and a failed read ends the walk.
                if (has_getter || !create) {
                    if (!prop_value(obj, n->name, tmp, pos)) return false;
                }
                if (!f(tmp, info)) return false;
                // The value came from the string indexer and this is not an assignment, so there
                // is no write-back.
                if (!create && !has_getter) return true;
                Value const* sargs[2] = {&obj, &tmp};
                // The type of the changed value takes part in choosing the setter, so it can't be
                // looked up before f has run. Without create it still runs when a getter and a
                // setter exist, which carries a method's changes to the property back into the
                // object.
                if (NativeEntry const* e = eng.find_native(setter, sargs)) {
                    if (info.constant)
                        return fail(ErrorKind::NonPureMethodCallOnConstant,
                                    "Cannot modify property '" + n->name + "' of constant", pos);
                    Value* ptrs[2] = {&obj, &tmp};
                    Value ignored;
                    return call_native(e, setter, ptrs, 2, pos, ignored);
                }
                // A property with a getter but no matching setter can still be read or have
                // methods called on it; changes to tmp are dropped.
                if (!create) return true;
                // The last resort for assigning to a custom value is its indexer, called with the
                // property name as a string key.
                if (obj.kind() == Kind::Custom) {
                    Value key = Value::string(n->name);
                    Value const* iargs[3] = {&obj, &key, &tmp};
                    if (NativeEntry const* e = eng.find_native("index$set$", iargs)) {
                        if (info.constant)
                            return fail(ErrorKind::NonPureMethodCallOnConstant,
                                        "Cannot modify property '" + n->name + "' of constant", pos);
                        Value* ptrs[3] = {&obj, &key, &tmp};
                        Value ignored;
                        return call_native(e, "index$set$", ptrs, 3, pos, ignored);
                    }
                }
                return fail(ErrorKind::DotExpr,
                            "No writable property '" + n->name + "' - a setter is not registered for type '" +
                                std::string(type_name(obj)) + "' to handle '" + std::string(type_name(tmp)) +
                                "'",
                            pos);
            });
        }
        default: {
            // Any other expression, such as a call, yields a temporary. Methods may change it, but
            // nothing refers to it after f returns.
            Value tmp;
            if (!eval(n, tmp)) return false;
            return f(tmp, PlaceInfo{false, ""});
        }
    }
}

// Runs plain and compound assignments; the expression itself yields unit. The right side is
// evaluated before the target is walked, so its code doesn't run while cells on the target's path
// are locked. Simple local variables are handled here, and the rest goes through store.
bool Interp::assign(Node const* n, Value& out) {
    out = Value();
    Value rhs;
    if (!eval(n->b, rhs)) return false;
    // Assignment stores the value and not the shared cell, so the target doesn't become an alias
    // of the source. The temporary takes the value before rhs lets go of the cell that it lives
    // in.
    if (rhs.is_shared()) rhs = Value(rhs.deref());
    bool plain = n->kind == NodeKind::Assign;
    BinOp op = static_cast<BinOp>(n->op);
    if (n->a->kind == NodeKind::Var) {
        Slot& s = stack.at(fr.base + n->a->slot);
        // Shared cells need the locking in with_place, and constants need the error from store, so
        // both skip the shortcut.
        if (!s.v.is_shared() && !s.constant) {
            if (plain) {
                s.v = std::move(rhs);
                return true;
            }
            // Numbers need no place walk.
            Kind k = s.v.kind();
            if (k == Kind::Int && rhs.kind() == Kind::Int) {
                int64_t x = s.v.as_int(), y = rhs.as_int(), r;
                bool done = true;
                // r is used just when the result fits. On overflow, or for another operator, done
                // is false and the general binary call below settles the result or the error.
                switch (op) {
                    case BinOp::Add: done = !__builtin_add_overflow(x, y, &r); break;
                    case BinOp::Sub: done = !__builtin_sub_overflow(x, y, &r); break;
                    case BinOp::Mul: done = !__builtin_mul_overflow(x, y, &r); break;
                    default: done = false;
                }
                if (done) {
                    s.v = Value::integer(r);
                    return true;
                }
            }
            if ((k == Kind::Int || k == Kind::Float) &&
                (rhs.kind() == Kind::Int || rhs.kind() == Kind::Float)) {
                // The result goes into r first, so the variable keeps its old value if the
                // operation fails.
                Value r;
                if (!binary(op, s.v, rhs, r, n->pos)) return false;
                s.v = std::move(r);
                return true;
            }
        }
    }
    Node const* root = n->a;
    while (root->kind == NodeKind::Index || root->kind == NodeKind::Prop) root = root->a;
    // A container stored inside another one may grow the whole beyond the
    // size limits (storing a map in itself doubles it each time).
    Kind rk = rhs.kind();
    // Needed just when the target is a link in a chain, the stored value is a container and a size
    // limit is set. The kind was read before the call to store, which may move rhs away.
    bool check_root = root != n->a && (rk == Kind::Array || rk == Kind::Map || rk == Kind::Blob) &&
                      (eng.limits.max_array_size || eng.limits.max_map_size);
    if (!store(n, root, plain, op, rhs)) return false;
    if (!check_root) return true;
    // A second walk from the root, made after store has returned and released its locks. The
    // root's total size can exceed a limit even when the part that was assigned to does not.
    return with_place(root, false, [&](Value& v, PlaceInfo const&) -> bool { return check_size(v, n->pos); });
}

// Walks to the target with create set, so a missing last map key is added, and changes it in
// place. rhs may be moved from, so the caller must not use its value afterwards. root is used for
// the position of the constant error, which thus points at the start of the chain.
bool Interp::store(Node const* n, Node const* root, bool plain, BinOp op, Value& rhs) {
    return with_place(n->a, true, [&](Value& target, PlaceInfo const& info) -> bool {
        if (info.constant)
            return fail(ErrorKind::AssignmentToConstant, "Cannot modify constant " + std::string(info.root),
                        root->pos);
        if (plain) {
            target = std::move(rhs);
            return true;
        }
        if (op == BinOp::Add) {
            switch (target.kind()) {
                case Kind::String: {
                    // Appending unit to a string changes nothing and is not an error.
                    if (rhs.kind() == Kind::Unit) return true;
                    std::string shown;
                    if (rhs.kind() == Kind::Blob)
                        shown = utf8_lossy(rhs.bytes());
                    else if (rhs.kind() != Kind::String)
                        shown = eng.display(rhs);
                    // more is a view into rhs or into shown; both live until the text has been
                    // appended.
                    std::string_view more = rhs.kind() == Kind::String ? std::string_view(rhs.text()) : shown;
                    // The length is tested before the append, so an oversized result is refused
                    // before memory is taken for it.
                    if (size_t total = target.text().size() + more.size(); !text_fits(total))
                        return fail_growth("Length of string", total, n->pos);
                    target.append_text(more);
                    return grew(target, n->pos);
                }
                case Kind::Array: {
                    // An array on the right is joined element by element, and anything else is
                    // added as one element: [1] += [2, 3] gives three elements, [1] += 4 gives
                    // two.
                    size_t total =
                        target.items().size() + (rhs.kind() == Kind::Array ? rhs.items().size() : 1);
                    if (!items_fit(total, sizeof(Value)))
                        return fail_growth("Size of array/BLOB", total * sizeof(Value), n->pos);
                    // Must come before src is read. Should rhs share its storage with target, as
                    // in `a += a`, this separates them, so the insert doesn't read from the vector
                    // that it is growing.
                    target.make_unique();
                    if (rhs.kind() == Kind::Array) {
                        auto const& src = rhs.items();
                        target.items().insert(target.items().end(), src.begin(), src.end());
                    } else {
                        target.items().push_back(std::move(rhs));
                    }
                    return grew(target, n->pos) && check_size(target, n->pos);
                }
                case Kind::Map:
                    // Any other right side goes to the general binary call at the end, as does an
                    // unsupported one for a blob.
                    if (rhs.kind() != Kind::Map) break;
                    target.make_unique();
                    for (auto const& [k, v] : rhs.entries().items()) target.entries().set(k, v);
                    return grew(target, n->pos) && check_size(target, n->pos);
                case Kind::Blob:
                    if (rhs.kind() == Kind::Int) {
                        if (!items_fit(target.bytes().size() + 1, 1))
                            return fail_growth("Size of array/BLOB", target.bytes().size() + 1, n->pos);
                        target.make_unique();
                        // An integer adds one byte, its low eight bits, so 300 adds 44.
                        target.bytes().push_back(static_cast<uint8_t>(rhs.as_int() & 0xFF));
                        return grew(target, n->pos) && check_size(target, n->pos);
                    }
                    if (rhs.kind() == Kind::Blob || rhs.kind() == Kind::String || rhs.kind() == Kind::Char) {
                        std::string text;
                        if (rhs.kind() == Kind::Char) utf8_append(text, rhs.as_char());
                        // For a character this is its encoded form, so é adds two bytes. For a
                        // blob it is empty and unused, since the bytes are taken from rhs
                        // directly.
                        std::string const& src_text = rhs.kind() == Kind::String ? rhs.text() : text;
                        size_t more = rhs.kind() == Kind::Blob ? rhs.bytes().size() : src_text.size();
                        if (!items_fit(target.bytes().size() + more, 1))
                            return fail_growth("Size of array/BLOB", target.bytes().size() + more, n->pos);
                        target.make_unique();
                        auto& dst = target.bytes();
                        if (rhs.kind() == Kind::Blob) {
                            auto const& src = rhs.bytes();
                            dst.insert(dst.end(), src.begin(), src.end());
                        } else {
                            dst.insert(dst.end(), src_text.begin(), src_text.end());
                        }
                        return grew(target, n->pos) && check_size(target, n->pos);
                    }
                    break;
                default: break;
            }
        }
        // Other kinds go straight to the general form; a custom value first gets a chance to
        // update itself, with the operator's name plus "=" as the function name, such as "+=" for
        // Add.
        if (target.kind() == Kind::Custom) {
            // A registered `op=` changes the custom value in place; else `x = x op y`.
            std::string name = std::string(binop_name(op)) + "=";
            Value const* args[2] = {&target, &rhs};
            if (NativeEntry const* e = eng.find_native(name, args)) {
                Value* ptrs[2] = {&target, &rhs};
                Value ignored;
                return call_native(e, name, ptrs, 2, n->pos, ignored);
            }
        }
        // target is an input of the operation, so the result is built apart and moved in on
        // success; a failed operation leaves target unchanged.
        Value r;
        if (!binary(op, target, rhs, r, n->pos)) return false;
        target = std::move(r);
        return true;
    });
}

}  // namespace platform::rhai
