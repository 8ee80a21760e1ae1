// A corpus of realistic Postman and Bruno scripts under data/corpus, each
// with the test rows and variable changes it should give. Every entry must
// translate cleanly into Rhai that compiles; entries run when what they need
// of the script runtime is there. Until the runtime's issues land, entries
// run over the stub runtime, and those that need more are listed as waiting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "domain/script/translate/stub_runtime.h"
#include "domain/script/translate/translate.h"
#include "platform/rhai/engine.h"
#include "support/test_data.h"

namespace translate_test {
namespace {

namespace tr = domain::script::translate;

// What of the script runtime an entry needs, by the issue that builds it.
// Switch a need on here as its issue lands (and run such entries through the
// script phases once those build the request-script engine).
std::set<std::string> const kLanded = {"value-model", "execution", "libraries"};

struct Entry {
    std::string name;
    tr::ScriptSyntax syntax = tr::ScriptSyntax::bruno;
    std::set<std::string> needs;
    std::map<std::string, std::string> env;
    std::vector<TestRow> tests;
    std::vector<std::pair<std::string, std::string>> variables;
    std::string text;
};

std::string trimmed(std::string s) {
    auto a = s.find_first_not_of(' ');
    auto b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// "name = value" split at the last " = ".
std::pair<std::string, std::string> assignment(std::string const& s) {
    auto at = s.rfind(" = ");
    return {trimmed(s.substr(0, at)), trimmed(s.substr(at + 3))};
}

Entry read_entry(std::filesystem::path const& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    Entry e;
    e.name = path.stem().string();
    e.text = all.str();
    std::istringstream lines(e.text);
    std::string line;
    while (std::getline(lines, line) && line.starts_with("// ")) {
        auto colon = line.find(": ");
        auto key = line.substr(3, (colon == std::string::npos ? line.size() : colon) - 3);
        auto value = colon == std::string::npos ? std::string() : line.substr(colon + 2);
        if (key == "dialect")
            e.syntax = value == "postman" ? tr::ScriptSyntax::postman : tr::ScriptSyntax::bruno;
        if (key == "needs") {
            std::istringstream words(value);
            std::string w;
            while (std::getline(words, w, ',')) {
                w = trimmed(w);
                if (!w.empty()) e.needs.insert(w);
            }
        }
        if (key == "env") e.env.insert(assignment(value));
        if (key == "expect-test") {
            auto [name, outcome] = assignment(value);
            e.tests.push_back({name, outcome == "pass", {}});
        }
        if (key == "expect-var") e.variables.push_back(assignment(value));
    }
    return e;
}

std::vector<Entry> corpus() {
    std::vector<Entry> out;
    for (auto const& f :
         std::filesystem::directory_iterator(std::filesystem::path(VELMOR_TEST_DATA) / "corpus"))
        if (f.path().extension() == ".js") out.push_back(read_entry(f.path()));
    std::sort(out.begin(), out.end(), [](Entry const& a, Entry const& b) { return a.name < b.name; });
    return out;
}

TEST(TranslateCorpus, EveryEntryTranslatesToRhaiThatCompiles) {
    auto entries = corpus();
    ASSERT_GE(entries.size(), 10u);
    auto engine = platform::rhai::Engine::raw();
    for (auto const& e : entries) {
        SCOPED_TRACE(e.name);
        auto out = tr::translate_script(e.syntax, e.text);
        for (auto const& w : out.warnings) ADD_FAILURE() << w.message;
        auto compiled = engine.compile(out.text);
        EXPECT_TRUE(compiled) << (compiled ? "" : compiled.error().to_string()) << "\n" << out.text;
    }
}

TEST(TranslateCorpus, EntriesRunWithTheirExpectedResults) {
    std::vector<std::string> waiting;
    for (auto const& e : corpus()) {
        SCOPED_TRACE(e.name);
        std::string missing;
        for (auto const& need : e.needs)
            if (!kLanded.contains(need)) missing += (missing.empty() ? "" : ", ") + need;
        if (!missing.empty()) {
            waiting.push_back(e.name + " (needs " + missing + ")");
            continue;
        }
        StubRuntime rt;
        std::string prelude;
        for (auto const& [name, value] : e.env)
            prelude += "bru_set_env_var(\"" + name + "\", \"" + value + "\");\n";
        ASSERT_EQ(rt.run(prelude), "");
        rt.record().variables.clear();
        auto out = tr::translate_script(e.syntax, e.text);
        ASSERT_EQ(rt.run(out.text), "") << out.text;
        // The runtime decides the order of the rows; each must be there once.
        std::map<std::string, TestRow> rows;
        for (auto const& row : rt.record().tests) rows[row.name] = row;
        EXPECT_EQ(rows.size(), rt.record().tests.size());
        EXPECT_EQ(rows.size(), e.tests.size());
        for (auto const& want : e.tests) {
            auto it = rows.find(want.name);
            ASSERT_NE(it, rows.end()) << want.name;
            EXPECT_EQ(it->second.passed, want.passed) << want.name << ": " << it->second.error;
        }
        EXPECT_EQ(rt.record().variables, e.variables);
    }
    for (auto const& w : waiting) std::cout << "[ waiting  ] " << w << "\n";
}

}  // namespace
}  // namespace translate_test
