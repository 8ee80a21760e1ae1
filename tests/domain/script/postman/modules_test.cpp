/*
 * Checks the modules that pm_require_module hands to scripts, the conversion of buffers to text,
 * and the Blob and File classes. Most cases run as scripts through a PmRun and are compared as
 * debug text. Where identity or class membership matters, the tests take the values themselves and
 * compare host objects or ask a PmNativeClass. The last test covers the names that the SDK
 * namespace offers.
 */
#include <gtest/gtest.h>

#include "domain/script/postman/members.h"
#include "domain/script/postman/modules.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

TEST(PmRequire, SandboxModules) {
    PmRun run;
    struct Case {
        std::string script;
        std::string expected;
    };
    // Some known names, and even " chai" with a leading blank, give an empty map, while an unknown
    // name such as left-pad raises an error. Numbers are forced into a byte: 300 becomes ff, -5
    // becomes 00 and 1.7 becomes 01. An encoding name wrapped in its own quotes still works.
    Case const cases[] = {
        {"let b = pm_require_module(\"buffer\"); [b.kMaxLength, b.INSPECT_MAX_BYTES, "
         "b.constants.MAX_STRING_LENGTH]",
         "[9007199254740991.0, 50, 536870888.0]"},
        {"pm_require_module(\"buffer\").keys()",
         "[\"Buffer\", \"File\", \"Blob\", \"SlowBuffer\", \"atob\", \"btoa\", \"kMaxLength\", "
         "\"kStringMaxLength\", "
         "\"INSPECT_MAX_BYTES\", \"constants\"]"},
        {"type_of(pm_require_module(\"chai\").expect)", "\"Fn\""},
        {"pm_require_module(\"path\")", "#{}"},
        {"pm_require_module(\"events\")", "#{}"},
        {"pm_require_module(\" chai\")", "#{}"},
        {"pm_require_module(\"left-pad\")", "error: Error: Cannot find module 'left-pad'"},
        {"buffer_to_string(js_call(pm_require_module(\"buffer\").SlowBuffer, [[104, 105]]), \"utf8\")",
         "\"hi\""},
        {"buffer_to_string([72, 105], \"hex\")", "\"4869\""},
        {"buffer_to_string([300, -5, 1.7], \"hex\")", "\"ff0001\""},
        {"buffer_to_string(\"hi\", \"\\\"base64\\\"\")", "\"aGk=\""},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // The module hands out the sandbox's own objects.
    for (std::string name : {"Buffer", "atob"}) {
        // atob is a module of its own, while Buffer is a member of the buffer module, so each
        // needs its own path.
        std::string script =
            name == "atob" ? "pm_require_module(\"atob\")" : "pm_require_module(\"buffer\").Buffer";
        auto got = run.engine.eval_with_scope(run.scope, script);
        ASSERT_TRUE(got.has_value()) << name;
        // Compares the host objects behind the values, so an equal copy would not pass.
        EXPECT_EQ(pm::PmObject::host_of(*got), pm::PmObject::host_of(*run.sandbox.state->global(name)))
            << name;
    }
}

TEST(PmBlob, PartsTypesAndConstruction) {
    auto parts = Value::array(std::vector<Value>{pm::PmBuffer::new_value({1, 2}), Value::string("ab")});
    // Two bytes from the buffer and two from "ab" make 4. A bare string is not a list of parts and
    // counts as 0.
    EXPECT_EQ(pm::blob_parts_length(parts), 4u);
    EXPECT_EQ(pm::blob_parts_length(Value::string("ab")), 0u);
    platform::rhai::Map options;
    options.set("type", Value::string("text/plain"));
    EXPECT_EQ(pm::blob_type_option(Value::map(options)), "text/plain");
    EXPECT_EQ(pm::blob_type_option(Value::string("x")), std::nullopt);

    PmRun run;
    struct Case {
        std::string script;
        std::string expected;
    };
    // The size of 20 is 3 buffer bytes, 2 bytes for the accented letter in UTF-8, and 15 for the
    // map, which counts as the text [object Object]. A File made without a name is called
    // "undefined". Without a lastModified option it gets a large number, but a given one is kept
    // as it is, even 0 or "x"; a Blob has none and reads as ().
    Case const cases[] = {
        {"let b = js_new(Blob, [[\"ab\", \"c\"], #{type: \"text/plain\"}]); [b.size, b.type]",
         "[3, \"text/plain\"]"},
        {"let f = js_new(File, [[\"ab\"], \"f.txt\"]); [f.name, f.size, f.type]", "[\"f.txt\", 2, \"\"]"},
        {"pm_invoke(js_new(File, [[], \"f\"]))", "error: TypeError: File is not a function"},
        {"pm_invoke(js_new(Blob, []))", "error: TypeError: Blob is not a function"},
        {"js_call(Blob, [])", "error: TypeError: Class constructor Blob cannot be invoked without 'new'"},
        {"js_new(Buffer, [2]).length", "2"},
        {"js_new(Blob, [[js_new(Buffer, [3]), \"\u00e9\", #{}]]).size", "20"},
        {"let f = js_new(File, [[]]); [f.name, f.lastModified > 1700000000000]", "[\"undefined\", true]"},
        {"js_new(File, [[], \"f\", #{lastModified: 0}]).lastModified", "0"},
        {"js_new(File, [[], \"f\", #{lastModified: \"x\"}]).lastModified", "\"x\""},
        {"js_new(Blob, [[]]).lastModified", "()"},
        {"[to_string(js_new(File, [[], \"f\"])), to_string(js_new(Blob, []))]",
         "[\"[object File]\", \"[object Blob]\"]"},
        {"Blob.name", "()"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;

    // instanceof: a File is a Blob too; a Buffer is neither; no answer for plain values.
    auto made = [&](std::string const& script) { return *run.engine.eval_with_scope(run.scope, script); };
    // These class objects are built here and not taken from the sandbox, yet they recognise values
    // that scripts made, so the answer rests on the class kind and not on which class object is
    // asked.
    pm::PmNativeClass blob(pm::PmClassKind::blob), file(pm::PmClassKind::file);
    // The lambda dereferences the result directly, so these scripts have to succeed.
    Value f = made("js_new(File, [[], \"f\"])"), b = made("js_new(Blob, [[]])"),
          buf = made("js_new(Buffer, [1])");
    EXPECT_EQ(blob.has_instance(f), true);
    EXPECT_EQ(file.has_instance(f), true);
    EXPECT_EQ(blob.has_instance(b), true);
    EXPECT_EQ(file.has_instance(b), false);
    EXPECT_EQ(blob.has_instance(buf), false);
    EXPECT_EQ(file.has_instance(buf), false);
    EXPECT_EQ(blob.has_instance(Value::map()), std::nullopt);
    // The File answers for name and size when asked, but lists no keys.
    EXPECT_TRUE(pm::PmObject::host_of(f)->keys().empty());
}

TEST(PmRequire, SdkNamespaceNamesItsClasses) {
    PmRun run;
    struct Case {
        std::string script;
        std::string expected;
    };
    // The error for a call names the class that was reached, and a name the namespace lacks reads
    // as () instead of failing.
    Case const cases[] = {
        {"pm_invoke(pm_require_module(\"postman-collection\").Header)",
         "error: TypeError: Header is not a function"},
        {"pm_require_module(\"postman-collection\").Nothing", "()"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // Comparing whole vectors fixes the order of the names as well as the set.
    EXPECT_EQ(pm::PmSdkNamespace().keys(),
              (std::vector<std::string>{"VariableScope", "Request", "Response", "Url", "CookieList",
                                        "HeaderList", "PropertyList", "Collection", "RequestBody", "Header",
                                        "Cookie", "QueryParam", "Item"}));
}

}  // namespace
