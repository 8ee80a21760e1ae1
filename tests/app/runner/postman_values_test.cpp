// Postman collections in the runner: values in scripts, loose equality,
// CryptoJS chains and the required libraries.
#include <gtest/gtest.h>

#include "postman_run_support.h"

namespace app::runner::postman_testing {
namespace {

// Each script here starts with kShow and calls show with a label and a value. The run goes against
// an EchoPeer, and the test reads back the rows under the item's name. A row is label=value, with
// texts in double quotes and numbers and booleans bare. Whole row lists are compared, so a
// missing, extra or reordered row fails the test just as a wrong value does.
TEST(PostmanRunValues, LooseEqualityFollowsTheAbstractEqualityTable) {
    EchoPeer peer;
    auto run = run_postman(collection({item("eq", "{{host}}/json", std::string(kShow) + R"(
show("md5 == hex", CryptoJS.MD5("x") == "9dd4e461268c8034f5c8564e155c67a6");
show("md5 != other", CryptoJS.MD5("x") != "nope");
show("[] == ''", [] == '');
show("[0] == false", [0] == false);
show("[1,2] == '1,2'", [1, 2] == '1,2');
show("null == undefined", null == undefined);
show("null == 0", null == 0);
show("'1' == 1", '1' == 1);
show("true == '1'", true == '1');
show("{} == '[object Object]'", ({}) == '[object Object]');
show("NaN == NaN", NaN == NaN);
)")}),
                           environment(peer));
    // A digest is an object, so == compares its text form, which is the hex digest. [0] == false
    // holds because both sides end as the number 0: the array becomes "0" first. null equals
    // undefined but is not turned into 0, so that row is false.
    EXPECT_EQ(run.rows("eq"),
              (Rows{"md5 == hex=true", "md5 != other=true", "[] == ''=true", "[0] == false=true",
                    "[1,2] == '1,2'=true", "null == undefined=true", "null == 0=false", "'1' == 1=true",
                    "true == '1'=true", "{} == '[object Object]'=true", "NaN == NaN=false"}));
}

TEST(PostmanRunValues, MethodsOnTheResultOfACryptoChain) {
    EchoPeer peer;
    auto run = run_postman(collection({item("c", "{{host}}/json", std::string(kShow) + R"(
show("upper", CryptoJS.MD5("a").toString().toUpperCase());
show("prefix", CryptoJS.SHA256("a").toString(CryptoJS.enc.Hex).substring(0, 8));
show("length", CryptoJS.enc.Base64.stringify(CryptoJS.HmacSHA256("m", "k")).length);
var viaVariable = CryptoJS.MD5("a").toString();
show("variable", viaVariable.toUpperCase());
)")}),
                           environment(peer));
    // The prefix is the first 4 bytes of the digest as 8 hex digits. An HMAC-SHA256 has 32 bytes,
    // and Base64 writes each started group of 3 as 4 characters: 11 * 4 = 44. The upper and
    // variable rows must agree, since a variable between the calls changes nothing.
    EXPECT_EQ(run.rows("c"), (Rows{R"(upper="0CC175B9C0F1B6A831C399E269772661")", R"(prefix="ca978112")",
                                   "length=44", R"(variable="0CC175B9C0F1B6A831C399E269772661")"}));
}

TEST(PostmanRunValues, RequiredLodashAndMomentHaveTheirMembers) {
    EchoPeer peer;
    auto run = run_postman(collection({item("m", "{{host}}/json", std::string(kShow) + R"(
show("version", require('lodash').VERSION);
const _ = require('lodash');
show("bound version", _.VERSION);
const moment = require('moment');
show("utc", typeof require('moment').utc);
show("bound utc", typeof moment.utc);
show("formatted", moment.utc("2020-01-02T03:04:05Z").format("YYYY-MM-DD HH:mm"));
)")}),
                           environment(peer));
    // The time is read and printed in UTC, so the row does not depend on the machine's time zone.
    // The format has no seconds, so 03:04:05 ends as 03:04.
    EXPECT_EQ(run.rows("m"), (Rows{R"(version="4.17.21")", R"(bound version="4.17.21")", R"(utc="function")",
                                   R"(bound utc="function")", R"(formatted="2020-01-02 03:04")"}));
}

// The results newman gives for lodash's null targets and character counts,
// and for arrays read as numbers.
TEST(PostmanRunValues, LodashTextsAndArraysAsNumbers) {
    EchoPeer peer;
    auto run = run_postman(collection({item("v", "{{host}}/json", std::string(kShow) + R"(
const L = require('lodash');
show("startsWith null", L.startsWith('abc', null));
show("startsWith null text", L.startsWith('nullx', null));
show("endsWith null", L.endsWith('abc', null));
show("endsWith null text", L.endsWith('xnull', null));
show("startsWith at", L.startsWith('é😀x', 'x', 3));
show("trim null", L.trim('nullanull', null));
show("truncate é", L.truncate('ééééééééééééééééééééééééé'));
show("truncate emoji", L.truncate('😀😀😀😀😀😀😀😀😀😀', {length: 8}));
show("Number [null]", Number([null]));
show("Number [[3]]", Number([[3]]));
show("parseInt [[3]]", parseInt([[3]]));
show("String [[3]]", String([[3]]));
)")}),
                           environment(peer));
    // A null target is read as the text "null", so trim strips the letters n, u and l from both
    // ends and leaves "a". Positions count UTF-16 units: é takes 1 and the emoji 2, which puts x
    // at 3. truncate counts characters: the é text stays within the default of 30, and a length of
    // 8 leaves 5 emoji before the three dots. [null] joins to an empty text, which is 0 as a
    // number.
    EXPECT_EQ(run.rows("v"),
              (Rows{"startsWith null=false", "startsWith null text=true", "endsWith null=false",
                    "endsWith null text=true", "startsWith at=true", R"(trim null="a")",
                    R"(truncate é="ééééééééééééééééééééééééé")", R"(truncate emoji="😀😀😀😀😀...")",
                    "Number [null]=0", "Number [[3]]=3", "parseInt [[3]]=3", R"(String [[3]]="3")"}));
}

}  // namespace
}  // namespace app::runner::postman_testing
