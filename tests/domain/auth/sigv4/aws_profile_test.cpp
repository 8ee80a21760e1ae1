/*
 * Checks how AWS access keys are found: where each file lies, how one profile is picked out of its
 * text, and how loading tries the credentials file before the config file. The environment comes
 * in as a lookup function, so the tests use a map instead of the process's own variables. The file
 * tests write into a temporary .aws directory that the fake HOME leads to.
 */
#include "domain/auth/sigv4/aws_profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace domain::auth::aws_profile {
namespace {

namespace fs = std::filesystem;

// The lookup captures this, so the FakeEnv must outlive it, and variables set later are seen by it
// too. An absent name gives nullopt but one stored as "" gives an empty string, a difference the
// path rules depend on.
struct FakeEnv {
    std::map<std::string, std::string> vars;
    EnvLookup lookup() const {
        return [this](char const* name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        };
    }
};

TEST(AwsProfile, FilePath) {
    FakeEnv env;
    EXPECT_EQ(file_path("AWS_CONFIG_FILE", "config", env.lookup()), std::nullopt);
    env.vars["USERPROFILE"] = "/win";
    EXPECT_EQ(file_path("AWS_CONFIG_FILE", "config", env.lookup()),
              (fs::path("/win") / ".aws" / "config").string());
    env.vars["HOME"] = "";
    // An empty HOME does not fall back to USERPROFILE.
    EXPECT_EQ(file_path("AWS_CONFIG_FILE", "config", env.lookup()), std::nullopt);
    env.vars["HOME"] = "/home/me";
    EXPECT_EQ(file_path("AWS_CONFIG_FILE", "config", env.lookup()),
              (fs::path("/home/me") / ".aws" / "config").string());
    // An empty override counts as unset, unlike an empty HOME, so the path still comes from the
    // home directory.
    env.vars["AWS_CONFIG_FILE"] = "";
    EXPECT_EQ(file_path("AWS_CONFIG_FILE", "config", env.lookup()),
              (fs::path("/home/me") / ".aws" / "config").string());
    env.vars["AWS_CONFIG_FILE"] = "/etc/aws.conf";
    EXPECT_EQ(file_path("AWS_CONFIG_FILE", "config", env.lookup()), "/etc/aws.conf");
}

constexpr char kCredentials[] =
    "# comment\r\n"
    "[default]\r\n"
    "aws_access_key_id = DEFAULTKEY\r\n"
    "aws_secret_access_key = defaultsecret\r\n"
    "\n"
    "[ prod ]\n"
    "AWS_ACCESS_KEY_ID = PRODKEY\n"
    "aws_secret_access_key=\"quoted\"\n"
    "; another comment\n"
    "aws_security_token = tok1\n"
    "not a setting\n"
    "[profile prod]\n"
    "aws_access_key_id = WRONG\n"
    "[prod\n"
    "aws_session_token = tok2\n";

TEST(AwsProfile, ParseCredentialsFile) {
    // The header "[ prod ]" is trimmed, key names match in either case, the quotes stay part of
    // the secret, and aws_security_token serves as the session token. tok2 is not taken, as it
    // stands outside the section.
    auto prod = parse_profile(kCredentials, "prod", false);
    ASSERT_TRUE(prod);
    // "[profile prod]" is another section in this file; "[prod" is no header
    // and leaves that other section selected.
    EXPECT_EQ(*prod, (AwsCredentials{"PRODKEY", "\"quoted\"", "tok1"}));
    auto def = parse_profile(kCredentials, "default", false);
    ASSERT_TRUE(def);
    EXPECT_EQ(*def, (AwsCredentials{"DEFAULTKEY", "defaultsecret", ""}));
    // Profile names, unlike key names, are compared with case.
    EXPECT_FALSE(parse_profile(kCredentials, "Prod", false));
    EXPECT_FALSE(parse_profile(kCredentials, "missing", false));
}

TEST(AwsProfile, ParseConfigFile) {
    constexpr char kConfig[] =
        "[profile prod]\naws_access_key_id=A\naws_secret_access_key=S\n"
        "[profileX]\naws_access_key_id=B\naws_secret_access_key=T\n"
        "[profile]\naws_access_key_id=C\naws_secret_access_key=U\n";
    // The last argument turns on the config file's naming, where "[profile prod]" heads the
    // profile "prod". "[profileX]" and "[profile]" have no name after a space, so they stand for
    // themselves.
    EXPECT_EQ(parse_profile(kConfig, "prod", true), (AwsCredentials{"A", "S", ""}));
    EXPECT_FALSE(parse_profile(kConfig, "prod", false));
    EXPECT_EQ(parse_profile(kConfig, "profileX", true), (AwsCredentials{"B", "T", ""}));
    EXPECT_EQ(parse_profile(kConfig, "profile", true), (AwsCredentials{"C", "U", ""}));
}

TEST(AwsProfile, RepeatedSectionAndPartialKeys) {
    constexpr char kText[] =
        "[p]\naws_access_key_id=A\n[q]\naws_secret_access_key=X\n[p]\naws_secret_access_key=S\n";
    // Sections of one name are merged: p takes A from its first part and S from its second. q has
    // a secret but no key id, so it gives nothing.
    EXPECT_EQ(parse_profile(kText, "p", false), (AwsCredentials{"A", "S", ""}));
    EXPECT_FALSE(parse_profile(kText, "q", false));
    // A line that opens a bracket without closing it is no header.
    EXPECT_EQ(parse_profile("[p]\naws_access_key_id=A\n[q\naws_secret_access_key=S\n", "p", false),
              (AwsCredentials{"A", "S", ""}));
}

class AwsProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("velmor-aws-profile-" + std::to_string(::getpid()));
        fs::create_directories(dir / ".aws");
        env.vars["HOME"] = dir.string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(std::string const& name, std::string const& text) {
        // Binary mode writes the bytes unchanged, and the temporary stream closes at the end of
        // the statement, so the file is complete before it is loaded.
        std::ofstream(dir / ".aws" / name, std::ios::binary) << text;
    }
    fs::path dir;
    FakeEnv env;
};

TEST_F(AwsProfileFiles, CredentialsFirstThenConfig) {
    write("credentials", "[prod]\naws_access_key_id=ONLYKEY\n");
    write("config", "[profile prod]\naws_access_key_id=CK\naws_secret_access_key=CS\n");
    auto keys = load_credentials("  prod  ", env.lookup());
    ASSERT_TRUE(keys) << keys.error().message;
    // The credentials entry lacks a secret, so both keys come from the config file; ONLYKEY is not
    // paired with CS.
    EXPECT_EQ(*keys, (AwsCredentials{"CK", "CS", ""}));

    write("credentials", "[prod]\naws_access_key_id=K\naws_secret_access_key=S\naws_session_token=T\n");
    EXPECT_EQ(*load_credentials("prod", env.lookup()), (AwsCredentials{"K", "S", "T"}));
}

TEST_F(AwsProfileFiles, MissingProfileNamesTheCredentialsFile) {
    auto keys = load_credentials(" nope ", env.lookup());
    ASSERT_FALSE(keys);
    EXPECT_EQ(keys.error().message,
              "AWS profile \"nope\" has no access keys in " + (dir / ".aws" / "credentials").string());
    // With no home directory known there is no path to report, so the message falls back to the
    // "~" form.
    FakeEnv empty;
    keys = load_credentials("nope", empty.lookup());
    ASSERT_FALSE(keys);
    EXPECT_EQ(keys.error().message, "AWS profile \"nope\" has no access keys in ~/.aws/credentials");
}

TEST_F(AwsProfileFiles, FileThatIsNotUtf8CountsAsUnreadable) {
    // The byte 0xFF cannot occur in UTF-8. The whole file is passed over, not just the one line,
    // and the config file supplies the keys.
    write("credentials", "[prod]\naws_access_key_id=K\xFF\naws_secret_access_key=S\n");
    write("config", "[profile prod]\naws_access_key_id=CK\naws_secret_access_key=CS\n");
    EXPECT_EQ(*load_credentials("prod", env.lookup()), (AwsCredentials{"CK", "CS", ""}));
}

TEST_F(AwsProfileFiles, VariablesPointAtOtherFiles) {
    write("elsewhere", "[prod]\naws_access_key_id=E\naws_secret_access_key=F\n");
    env.vars["AWS_SHARED_CREDENTIALS_FILE"] = (dir / ".aws" / "elsewhere").string();
    EXPECT_EQ(*load_credentials("prod", env.lookup()), (AwsCredentials{"E", "F", ""}));
}

}  // namespace
}  // namespace domain::auth::aws_profile
