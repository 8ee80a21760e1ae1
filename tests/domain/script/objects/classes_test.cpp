/*
 * Runs scripts that describe classes as maps with __js_ keys, pass them to js_class and build
 * instances with js_new, and checks the values and errors that come out. Most cases go through
 * expect_all, which compares the text from run_script with the expected one; a thrown error
 * arrives there as text starting with "error: ". Shared class definitions are put in front of a
 * case's own lines, so each script is complete in itself. The last test also builds a class from
 * C++ values, one whose parent is the class itself.
 */
#include "domain/script/objects/classes.h"

#include <gtest/gtest.h>

#include "domain/script/js/script_engine.h"
#include "domain/script/js/support.h"

namespace {

using namespace js_test;

// The script is a std::string because many cases join class definitions with their own lines. The
// result is the printed value, so a text keeps its quotes.
struct Snippet {
    char const* name;
    std::string script;
    char const* result;
};

// EXPECT lets the cases after a failing one still run, and the name tells which one failed.
void expect_all(std::initializer_list<Snippet> cases) {
    for (auto const& c : cases) EXPECT_EQ(run_script(c.script), c.result) << c.name;
}

// Without a parent, the fields run before the constructor, so the constructor can copy this.f and
// find 1. Methods of __js_proto are put on the instance itself, which is why m is among its keys.
// A getter is stored with __js_get_ before its name and read through js_get: x is 3, inc makes it
// 4, and double gives 8.
TEST(ScriptValueClasses, NewBuildsInstances) {
    expect_all({
        {"no constructor or fields",
         R"(let A = js_class(#{ "__js_name": "A", "__js_parent": (), "__js_ctor": (), "__js_fields": (),
                                "__js_proto": #{ "m": || 1 } });
            let a = js_new(A, []);
            [a.keys(), a.__js_class])",
         R"([["m", "__js_class"], ["A"]])"},
        {"base class: fields before the constructor",
         R"(let A = js_class(#{ "__js_name": "A", "__js_parent": (),
                                "__js_ctor": |v| { this.seen = this.f; this.v = v; },
                                "__js_fields": || { this.f = 1; }, "__js_proto": #{} });
            let a = js_new(A, [5]);
            [a.seen, a.v])",
         "[1, 5]"},
        {"a getter and a method",
         R"(let A = js_class(#{ "__js_name": "A", "__js_parent": (), "__js_ctor": |x| { this.x = x; },
                                "__js_fields": (),
                                "__js_proto": #{ "__js_get_double": || this.x * 2, "inc": || { this.x += 1; } } });
            let a = js_new(A, [3]);
            a.inc();
            js_get(a, "double"))",
         "8"},
        {"the constructor's result is dropped",
         R"(let A = js_class(#{ "__js_name": "A", "__js_parent": (), "__js_ctor": || { this.k = 1; 42 },
                                "__js_fields": (), "__js_proto": #{} });
            js_new(A, []).k)",
         "1"},
        {"a plain function returning an object gives that object",
         R"(fn make(x) { #{ made: x } }
            js_new(Fn("make"), [2]))",
         R"(#{"made": 2})"},
        {"a plain function returning a number gives this",
         R"(fn make(x) { this.x = x; 7 }
            js_new(Fn("make"), [2]))",
         R"(#{"x": 2})"},
        {"new of a number", "js_new(5, [])", "error: TypeError: 5 is not a constructor"},
        {"a map that is no class", "js_new(#{ a: 1 }, [])",
         R"(error: TypeError: #{"a": 1} is not a constructor)"},
    });
}

// js_super_init is given the class whose parent is to run, so each level of a chain can name its
// own. It runs A's fields and constructor, then B's fields, and then returns to the rest of B's
// constructor. The order matters: B's fields push onto this.order, which exists only once A's
// constructor has set it.
TEST(ScriptValueClasses, InheritanceAndSuper) {
    // The lowering binds classes in variables first, so the closures that
    // name them (super calls) capture the variable.
    std::string classes = R"(
        let A = (); let B = ();
        A = js_class(#{ "__js_name": "A", "__js_parent": (),
                        "__js_ctor": |x| { this.order = ["A ctor"]; this.x = x; },
                        "__js_fields": || { this.a_field = true; },
                        "__js_proto": #{ "who": || "A", "hello": || "hi from " + this.who() } });
        B = js_class(#{ "__js_name": "B", "__js_parent": A,
                        "__js_ctor": |x| { this.js_super_init(B, [x]); this.order.push("B ctor"); },
                        "__js_fields": || { this.order.push("B fields"); this.y = 1; },
                        "__js_proto": #{ "who": || "B",
                                         "greet": || this.js_super_call(B, "hello", []),
                                         "missing": || this.js_super_call(B, "nope", []) } });
    )";
    // In greet, js_super_call finds A's hello through B's parent, but this stays the B instance,
    // so this.who() answers B. Calling A as a function is refused, yet js_call_with_this may run
    // it on an existing map, where both its fields and its constructor take effect.
    expect_all({
        {"parent first, then the fields, then the rest of the constructor",
         classes + "let b = js_new(B, [1]); [b.order, b.x, b.y, b.a_field, b.__js_class]",
         R"([["A ctor", "B fields", "B ctor"], 1, 1, true, ["B", "A"]])"},
        {"super.m() runs the parent's method on this", classes + "let b = js_new(B, [1]); b.greet()",
         R"("hi from B")"},
        {"super.m() that no ancestor has", classes + "let b = js_new(B, [1]); b.missing()",
         "error: TypeError: (intermediate value).nope is not a function"},
        {"a class called without new", classes + "js_call(A, [])",
         "error: TypeError: Class constructor cannot be invoked without 'new'"},
        {"Parent.call(this, ...)", classes + "let o = #{}; o.js_call_with_this(A, [9]); [o.x, o.a_field]",
         "[9, true]"},
        {"super outside a class", "let o = #{}; o.js_super_init(5, [])", "error: 'super' outside of a class"},
        {"js_call of a number", "js_call(5, [])", "error: TypeError: 5 is not a function"},
        {"js_call_with_this of a map", "let o = #{}; o.js_call_with_this(#{}, [])",
         "error: TypeError: not a function"},
    });
}

TEST(ScriptValueClasses, DerivedClassesWithoutConstructors) {
    std::string parent_throws = R"(
        let A = js_class(#{ "__js_name": "A", "__js_parent": (), "__js_ctor": |x| { throw "TypeError: bad " + x },
                            "__js_fields": (), "__js_proto": #{} });
        let C = js_class(#{ "__js_name": "C", "__js_parent": A, "__js_ctor": (),
                            "__js_fields": || { this.c = 1; }, "__js_proto": #{} });
    )";
    // C's field reads this.x, so it works only after the parent's constructor: x is 4 and c
    // becomes 4 + 1 = 5.
    std::string parent_sets = R"(
        let A = js_class(#{ "__js_name": "A", "__js_parent": (), "__js_ctor": |x| { this.x = x; },
                            "__js_fields": (), "__js_proto": #{} });
        let C = js_class(#{ "__js_name": "C", "__js_parent": A, "__js_ctor": (),
                            "__js_fields": || { this.c = this.x + 1; }, "__js_proto": #{} });
    )";
    // D's constructor does not call js_super_init. That call is what runs the fields of a derived
    // class, so neither A's a nor D's own df is set.
    std::string never_super = R"(
        let A = js_class(#{ "__js_name": "A", "__js_parent": (), "__js_ctor": (), "__js_fields": || { this.a = 1; },
                            "__js_proto": #{} });
        let D = js_class(#{ "__js_name": "D", "__js_parent": A, "__js_ctor": || { this.d = 1; },
                            "__js_fields": || { this.df = 1; }, "__js_proto": #{} });
    )";
    expect_all({
        {"the parent runs with the same arguments, then the fields",
         parent_sets + "let c = js_new(C, [4]); [c.x, c.c]", "[4, 5]"},
        {"a throwing parent ends construction", parent_throws + "js_new(C, [1])", "error: TypeError: bad 1"},
        {"a constructor without super leaves the fields unset", never_super + "js_new(D, []).keys()",
         R"(["__js_class", "d"])"},
    });
}

// The parent is a text naming a built-in error, not a class map. It takes the first argument as
// the message and turns it into text, so 2.5 becomes "2.5". The instance gets the built-in's name,
// not E, unless a name is already set. The class list runs on to Error, so extending TypeError
// lists both.
TEST(ScriptValueClasses, BuiltInErrorParents) {
    // The parent ends up inside quotes, but ctor is pasted as code, so "()" means that the class
    // has no constructor.
    auto error_class = [](char const* parent, char const* ctor) {
        return std::string("let E = (); E = js_class(#{ \"__js_name\": \"E\", \"__js_parent\": \"") + parent +
               "\", \"__js_ctor\": " + ctor + ", \"__js_fields\": (), \"__js_proto\": #{} });\n";
    };
    expect_all({
        {"extends Error",
         error_class("Error", "|m| { this.js_super_init(E, [m]); }") +
             "let e = js_new(E, [\"t\"]); [e.message, e.name, e.__js_class]",
         R"(["t", "Error", ["E", "Error"]])"},
        {"extends TypeError",
         error_class("TypeError", "|m| { this.js_super_init(E, [m]); }") +
             "let e = js_new(E, [\"t\"]); [e.name, e.__js_class]",
         R"(["TypeError", ["E", "TypeError", "Error"]])"},
        {"a name set before super stays",
         error_class("Error", "|m| { this.name = \"Custom\"; this.js_super_init(E, [m]); }") +
             "js_new(E, [\"t\"]).name",
         R"("Custom")"},
        {"no arguments and no constructor",
         error_class("RangeError", "()") + "let e = js_new(E, []); [e.message, e.name]",
         R"(["", "RangeError"])"},
        {"a number message", error_class("Error", "()") + "js_new(E, [2.5]).message", R"("2.5")"},
    });
}

// Keys without the __js_ prefix are static members, reached through this in a static method.
// js_static_call returns a pair: the method's result and a map of the static members that the call
// changed or added, for the caller to merge into the class. For bump that is 1 and a map with
// count 1, while the untouched label is left out.
TEST(ScriptValueClasses, StaticMembers) {
    std::string classes = R"(
        let A = (); let B = ();
        A = js_class(#{ "__js_name": "A", "__js_parent": (), "__js_ctor": (), "__js_fields": (), "__js_proto": #{},
                        "count": 0, "label": "a", "bump": || { this.count += 1; this.count },
                        "add": |k| { this.extra = k; "added" }, "describe": || "A" });
        B = js_class(#{ "__js_name": "B", "__js_parent": A, "__js_ctor": (), "__js_fields": (), "__js_proto": #{},
                        "label": "b", "describe": || "B of " + this.js_super_call(B, "describe", []) });
    )";
    expect_all({
        {"statics are inherited, own ones win", classes + "[B.count, B.label]", R"([0, "b"])"},
        {"a static change comes back to merge",
         classes + "let r = js_static_call(A, \"bump\", []); [r[0], r[1].count]", "[1, 1]"},
        {"an unchanged static member is not reported",
         classes + "let r = js_static_call(A, \"bump\", []); r[1].keys().contains(\"label\")", "false"},
        {"a new static member is reported", classes + "js_static_call(A, \"add\", [3])[1].extra", "3"},
        {"a missing static method", classes + "js_static_call(A, \"nope\", [])",
         "error: TypeError: nope is not a function"},
        {"a static method of a class that is no map", "js_static_call(5, \"m\", [])",
         "error: TypeError: m is not a function"},
        {"super in a static method", classes + "js_static_call(B, \"describe\", [])[0]", R"("B of A")"},
    });
}

// Two limits are tested: how many classes an instance lists, and how deep construction may go. In
// the first chain the classes above C0 have empty constructors that do not call their parent, so
// construction stays shallow and the list is cut without an error: 69 - 5 + 1 = 65 classes, with
// C5 at index 64.
TEST(ScriptValueClasses, ParentChainsThatLoopOrRunDeep) {
    std::string chain =
        "let c = js_class(#{ \"__js_name\": \"C0\", \"__js_parent\": (), \"__js_ctor\": (), "
        "\"__js_fields\": (), \"__js_proto\": #{ \"m0\": 0 } });\n"
        "for i in 1..70 { let p = #{}; p[\"m\" + i] = i;\n"
        "    c = js_class(#{ \"__js_name\": \"C\" + i, \"__js_parent\": c, "
        "\"__js_ctor\": || {}, \"__js_fields\": (), \"__js_proto\": p }); }\n";
    // Only the class and 64 ancestors take part: C69 down to C5.
    EXPECT_EQ(run_script(chain + "let i = js_new(c, []); [i.__js_class.len(), i.__js_class[64], "
                                 "i.contains(\"m5\"), i.contains(\"m4\")]"),
              R"([65, "C5", true, false])");

    // Without constructors every class of a 70-deep chain would construct
    // its parent: construction stops past 64 ancestors with an error.
    std::string no_ctors =
        "let c = js_class(#{ \"__js_name\": \"C0\", \"__js_parent\": (), \"__js_ctor\": (), "
        "\"__js_fields\": (), \"__js_proto\": #{} });\n"
        "for i in 1..70 { c = js_class(#{ \"__js_name\": \"C\" + i, \"__js_parent\": c, "
        "\"__js_ctor\": (), \"__js_fields\": (), \"__js_proto\": #{} }); }\n";
    EXPECT_EQ(run_script(no_ctors + "js_new(c, [])"), "error: RangeError: Maximum call stack size exceeded");
    // Five steps up from C69 is C64, whose ancestors C63 to C0 are exactly 64, the most that
    // construction accepts.
    EXPECT_EQ(run_script(no_ctors +
                         "let d = c; for i in 0..5 { d = d.__js_parent; } js_new(d, []).__js_class.len()"),
              "65");

    // A class whose parent is itself, through a shared cell.
    Value a = obj({{"__js_name", str("A")}, {"__js_proto", obj()}, {"__js_ctor", Value()}});
    Value looped = cell(a);
    // The loop can be closed only once the cell exists, since the map inside has to refer to that
    // cell.
    looped.cell().value.entries().set("__js_parent", looped);
    // The walk does not stop when it meets the same class again; the limit of one class and 64
    // ancestors ends it.
    EXPECT_EQ(domain::script::objects::js_class_chain(looped).size(), 65u);
    auto engine = script_engine();
    auto made = with_context(
        engine, "", [&](rhai::CallContext& ctx) { return domain::script::objects::js_new(ctx, looped, {}); });
    // ASSERT ends the test here, because there is an error to read below only if js_new failed.
    ASSERT_FALSE(made);
    EXPECT_EQ(error_text(made.error()), "RangeError: Maximum call stack size exceeded");
    // The cell holds a map that holds the cell, so it would keep itself alive after the test;
    // emptying it breaks the circle.
    looped.cell().value = Value();
}

}  // namespace
