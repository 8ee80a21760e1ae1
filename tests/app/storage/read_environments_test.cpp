/*
 * Writes small YAML files into a temporary folder and checks what the environment, globals and
 * collection readers make of them, and how secrets held outside the files get back into variables.
 * env_file builds the text for the environment and globals cases. Those readers hand back their
 * result and append failures to a LoadErrors list, so a test looks at both: a bad file must show
 * up in the list without spoiling the rest. The last test reads no files and merges a secret map
 * into a collection built in memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/storage/tree_read/collection_file.h"
#include "app/storage/tree_read/environments.h"
#include "root_temp_dir.h"

namespace app::storage::tree_read {
namespace {

using testing::put_file;
using testing::TempDir;

// Name and variables are left out when empty, while the extensions block is written in every case.
// Both strings go in unescaped, so a caller quotes the name itself and passes variables already
// indented and ending in a newline; otherwise the extensions key would run into the last variable.
std::string env_file(std::string const& name, std::string const& id, long order,
                     std::string const& vars = "") {
    std::string text;
    if (!name.empty()) text += "name: " + name + "\n";
    if (!vars.empty()) text += "variables:\n" + vars;
    text += "extensions:\n  velmor:\n    id: " + id + "\n    order: " + std::to_string(order) + "\n";
    return text;
}

TEST(ReadEnvironments, NamesOrdersAndFolders) {
    TempDir dir;
    auto const d = dir.path();
    // The name is a quoted pair of spaces. It counts as no name, so the environment is called
    // after the file's stem, "dev".
    put_file(d / "dev.yml", env_file("\"  \"", "e-dev", 10));
    put_file(d / "notes.yaml", env_file("Notes", "e-notes", 1));
    put_file(d / "sub" / "qa.yml", env_file("QA", "e-qa", 20));
    put_file(d / "b.yml", env_file("B", "e-b", 10));
    put_file(d / "first.yml", env_file("First", "e-first", -1));
    LoadErrors errors;
    auto envs = read_environments(d, "", {}, errors);
    EXPECT_TRUE(errors.empty());
    // Five files, four results: notes.yaml lacks the exact .yml extension and is passed over
    // without an error. The rest sort by order as -1, 10, 10, 20. The tie at 10 puts e-b before
    // e-dev, which sorting by path or by id would both give.
    ASSERT_EQ(envs.size(), 4u);
    EXPECT_EQ(envs[0].id, "e-first");
    EXPECT_EQ(envs[0].order, -1);
    EXPECT_EQ(envs[1].id, "e-b");
    EXPECT_EQ(envs[2].id, "e-dev");
    EXPECT_EQ(envs[2].name, "dev");
    EXPECT_EQ(envs[3].name, "QA");
}

TEST(ReadEnvironments, FileWithoutExtensionsIsRecordedAndSkipped) {
    TempDir dir;
    put_file(dir.path() / "bad.yml", "name: Bad\nvariables: []\n");
    put_file(dir.path() / "good.yml", env_file("Good", "g", 1));
    LoadErrors errors;
    auto envs = read_environments(dir.path(), "", {}, errors);
    ASSERT_EQ(envs.size(), 1u);
    EXPECT_EQ(envs[0].name, "Good");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].path, dir.path() / "bad.yml");
    // rfind with position 0 can match at the very start and nowhere else, so a result of 0 means
    // the message begins with the path.
    EXPECT_EQ(errors[0].message.rfind((dir.path() / "bad.yml").string() + ": ", 0), 0u);
    EXPECT_NE(errors[0].message.find("extensions"), std::string::npos) << errors[0].message;
}

TEST(ReadEnvironments, EmptyAndTwoDocumentFilesFail) {
    TempDir dir;
    put_file(dir.path() / "empty.yml", "");
    // The separator line makes this one file hold two documents. The whole file is refused, so
    // neither A nor B is returned, and it adds one error beside that of the empty file.
    put_file(dir.path() / "two.yml", env_file("A", "a", 1) + "---\n" + env_file("B", "b", 2));
    LoadErrors errors;
    EXPECT_TRUE(read_environments(dir.path(), "", {}, errors).empty());
    EXPECT_EQ(errors.size(), 2u);
}

TEST(ReadEnvironments, SecretsComeBackUnderThePrefixedKey) {
    TempDir dir;
    put_file(dir.path() / "dev.yml",
             env_file("Dev", "e1", 1,
                      "  - name: host\n    value: h\n  - name: token\n    value: ''\n    secret: true\n"));
    // A key is the prefix, then environment/, the id and the variable's position. The position
    // counts plain variables too: host is 0, so token is 1. The second entry lacks the prefix and
    // would surface as "wrong key" if the prefix were dropped.
    SecretMap secrets{{"p/environment/e1.variables[1].value", "s3cret"},
                      {"environment/e1.variables[1].value", "wrong key"}};
    LoadErrors errors;
    auto envs = read_environments(dir.path(), "p/", secrets, errors);
    ASSERT_EQ(envs.size(), 1u);
    ASSERT_EQ(envs[0].variables.size(), 2u);
    EXPECT_EQ(envs[0].variables[0].value, "h");
    EXPECT_EQ(envs[0].variables[1].value, "s3cret");
    EXPECT_TRUE(envs[0].variables[1].secret);
    EXPECT_FALSE(envs[0].variables[1].local);
}

TEST(ReadGlobals, NameIdAndSecrets) {
    TempDir dir;
    auto const path = dir.path() / "globals.yml";
    put_file(path, env_file("\"  \"", "g-file", 7, "  - name: k\n    value: ''\n    secret: true\n"));
    EnvironmentSet set;
    LoadErrors errors;
    // The second argument is the complete owner part of the secret key, not a prefix as in
    // read_environments: "environment/g-file" plus ".variables[0].value" finds "v".
    read_globals(path, "environment/g-file", {{"environment/g-file.variables[0].value", "v"}}, set, errors);
    EXPECT_TRUE(errors.empty());
    // The id and order 7 from the file do not survive: globals carry a fixed id and order 0, and
    // the blank name becomes "Globals".
    EXPECT_EQ(set.globals.id, "__globals__");
    EXPECT_EQ(set.globals.name, "Globals");
    EXPECT_EQ(set.globals.order, 0);
    ASSERT_EQ(set.globals.variables.size(), 1u);
    EXPECT_EQ(set.globals.variables[0].value, "v");
}

TEST(ReadGlobals, MissingLeavesTheSetBrokenIsRecorded) {
    TempDir dir;
    EnvironmentSet set;
    // A marker value that shows whether a failed read wrote to the set.
    set.globals.name = "before";
    LoadErrors errors;
    read_globals(dir.path() / "globals.yml", "o", {}, set, errors);
    EXPECT_EQ(set.globals.name, "before");
    EXPECT_TRUE(errors.empty());
    // The file now exists but has no extensions block, so the read fails with an error and still
    // leaves the earlier globals in place.
    put_file(dir.path() / "globals.yml", "name: G\n");
    read_globals(dir.path() / "globals.yml", "o", {}, set, errors);
    EXPECT_EQ(set.globals.name, "before");
    EXPECT_EQ(errors.size(), 1u);
}

TEST(CollectionFile, ReadAndParse) {
    TempDir dir;
    auto const path = dir.path() / "opencollection.yml";
    LoadErrors errors;
    EXPECT_FALSE(read_collection_file(path, errors));
    EXPECT_TRUE(errors.empty());
    // The same missing file seen by both functions: read_collection_file returns nothing and stays
    // silent, while parse_collection_file reports not_found, so its caller can tell absence from
    // damage.
    auto missing = parse_collection_file(path);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, root::IoErrorKind::not_found);

    put_file(path, "info:\n  name: API\nextensions:\n  velmor:\n    id: c1\n    order: 3\n");
    auto file = read_collection_file(path, errors);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->extensions.velmor.id, "c1");
    EXPECT_EQ(file->extensions.velmor.order, 3);

    // A list stands where a mapping is expected. The errors list is shared by all the reads above,
    // so a size of 1 also shows that the successful read added nothing.
    put_file(path, "- a list\n");
    EXPECT_FALSE(read_collection_file(path, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("struct CollectionFile"), std::string::npos) << errors[0].message;
}

TEST(MergeSecrets, CollectionEnvironmentsAndFoldersDepthFirst) {
    using domain::collection::CollectionFolder;
    using domain::request::EnvVar;
    // Leaves the value unset, so whatever value is found later came from the merge.
    auto secret = [](char const* key) {
        EnvVar v;
        v.key = key;
        v.secret = true;
        return v;
    };
    domain::collection::RequestCollection c;
    c.id = "c1";
    // The second variable is not secret. The map has an entry for its position as well, and the
    // merge must ignore it and keep both the value and the kind.
    c.variables = {secret("a"), EnvVar{"plain", "keep", true, false, false, std::nullopt}};
    c.variables[1].kind = domain::request::EnvVarKind::number;
    // The environment id itself contains a slash and enters the key as it is, which gives
    // collection/c1/environment/c1/env.variables[0].value.
    c.environments.push_back({"c1/env", "Env", {secret("b")}, 0});
    CollectionFolder inner;
    inner.id = "f2";
    inner.variables = {secret("d")};
    CollectionFolder outer;
    outer.id = "f1";
    outer.variables = {secret("c")};
    // The inner folder is moved into the outer one before that is moved into the collection, so
    // the checks below must reach both through c.
    outer.children.emplace_back(std::move(inner));
    c.items.emplace_back(std::move(outer));

    SecretMap const secrets{
        {"collection/c1.variables[0].value", "A"},
        {"collection/c1.variables[1].value", "not secret"},
        {"collection/c1/environment/c1/env.variables[0].value", "B"},
        {"folder/f1.variables[0].value", "C"},
        {"folder/f2.variables[0].value", "D"},
    };
    merge_collection_secrets(c, secrets);
    EXPECT_EQ(c.variables[0].value, "A");
    EXPECT_EQ(c.variables[1].value, "keep");
    EXPECT_EQ(c.variables[1].kind, domain::request::EnvVarKind::number);
    EXPECT_EQ(c.environments[0].variables[0].value, "B");
    // Folder keys hold just the folder's own id. The nested f2 is looked up as folder/f2, with
    // neither f1 nor c1 in the key.
    auto const& f1 = *c.items[0].folder();
    EXPECT_EQ(f1.variables[0].value, "C");
    EXPECT_EQ(f1.children[0].folder()->variables[0].value, "D");
}

}  // namespace
}  // namespace app::storage::tree_read
