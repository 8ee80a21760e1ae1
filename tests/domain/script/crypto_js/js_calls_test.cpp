// crypto-js calls as scripts write them, through translation and the engine, with crypto-js 4.2.0's results.
#include "domain/script/js_calls.h"

namespace {

using js_calls::check;
using js_calls::ScriptSyntax;

// Base64 text is read leniently: a blank or a line feed is not skipped but counts as a digit of
// value 0. In 'aGVs bG8=' the first four digits give 68656c, and the next four, 0 27 6 60, give
// 01b1bc. Reading ends at the '='. The hex text 'abc' has one digit left over, which becomes a
// byte of its own, 0c.
TEST(CryptoJsCalls, Encodings) {
    // A row holds setup statements, the expression and the text expected of it. MD5(123) and
    // MD5('123') differ because a number is not turned into text before hashing. The HMAC calls
    // take the message first and the key second. With format.Hex the result is the same 16 bytes
    // that the first row of the Ciphers test has in Base64: 7bedce here is e+3O there.
    check(
        R"js(const CryptoJS = require('crypto-js');)js",
        {
            {R"js()js", R"js(CryptoJS.enc.Base64.parse('aGVs bG8=').toString())js", R"js(68656c01b1bc)js"},
            {R"js()js", R"js(CryptoJS.enc.Base64.parse('aGVs\nbG8=').toString())js", R"js(68656c01b1bc)js"},
            {R"js()js", R"js(CryptoJS.enc.Base64.parse('aGVsbG8=').toString(CryptoJS.enc.Utf8))js",
             R"js(hello)js"},
            {R"js()js", R"js(CryptoJS.enc.Hex.parse('abc').toString())js", R"js(ab0c)js"},
            {R"js()js",
             R"js(CryptoJS.AES.encrypt('hello', CryptoJS.enc.Utf8.parse('0123456789abcdef'), {iv: CryptoJS.enc.Utf8.parse('fedcba9876543210')}).toString(CryptoJS.format.Hex))js",
             R"js(7bedceb0655f38941069789f36462091)js"},
            {R"js()js", R"js(CryptoJS.MD5(123).toString())js", R"js(487f7b22f68312d2c1bbc93b1aea445b)js"},
            {R"js()js", R"js(CryptoJS.MD5('123').toString())js", R"js(202cb962ac59075b964b07152d234b70)js"},
            {R"js()js", R"js(CryptoJS.MD5('a').toString().toUpperCase())js",
             R"js(0CC175B9C0F1B6A831C399E269772661)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA256('msg', 'key').toString(CryptoJS.enc.Base64))js",
             R"js(LZPLwb4We8sWN6SiPL/wGnh48MUO6DOVTqUiG7G4xig=)js"},
            {R"js()js", R"js(CryptoJS.enc.Base64.stringify(CryptoJS.enc.Utf8.parse('hi')))js", R"js(aGk=)js"},
            {R"js()js", R"js(CryptoJS.SHA1('a').toString().length)js", R"js(40)js"},
            {R"js()js", R"js(CryptoJS.enc.Utf8.parse('hi').toString())js", R"js(6869)js"},
        });
}

// A key given as a word array, with a fixed IV or with ECB, makes the output repeatable, so the
// ciphertext itself is compared. A passphrase such as 'pass' is different: crypto-js derives key
// and IV from it with a random salt, so two runs give different ciphertext and just the round trip
// can be compared.
TEST(CryptoJsCalls, Ciphers) {
    // With NoPadding the 16-byte message stays one block, 24 Base64 characters; the default
    // padding would add a second block. U+00FF is c3 bf in UTF-8, which Latin1 shows as two
    // characters. 'garbage' is seven Base64 digits, 42 bits, so it decodes to five bytes, less
    // than one AES block; the row expects an empty text from it, not an exception.
    check(
        R"js(const CryptoJS = require('crypto-js');)js",
        {
            {R"js()js",
             R"js(CryptoJS.AES.encrypt('hello', CryptoJS.enc.Utf8.parse('0123456789abcdef'), {iv: CryptoJS.enc.Utf8.parse('fedcba9876543210')}).toString())js",
             R"js(e+3OsGVfOJQQaXifNkYgkQ==)js"},
            {R"js()js",
             R"js(CryptoJS.AES.encrypt('0123456789abcdef', CryptoJS.enc.Utf8.parse('0123456789abcdef'), {iv: CryptoJS.enc.Utf8.parse('fedcba9876543210'), padding: CryptoJS.pad.NoPadding}).toString())js",
             R"js(ZXXPazdHnZIVM3/5dn/nhg==)js"},
            {R"js()js",
             R"js(CryptoJS.AES.decrypt(CryptoJS.AES.encrypt('hello', 'pass').toString(), 'pass').toString(CryptoJS.enc.Utf8))js",
             R"js(hello)js"},
            {R"js()js",
             R"js(CryptoJS.AES.encrypt('hello', CryptoJS.enc.Utf8.parse('0123456789abcdef'), {mode: CryptoJS.mode.ECB}).toString())js",
             R"js(Z0x+8454yr2c7JwSWCOmOQ==)js"},
            {R"js()js", R"js(CryptoJS.enc.Utf8.parse('\u00ff').toString(CryptoJS.enc.Latin1))js",
             R"js(Ã¿)js"},
            {R"js()js",
             R"js(CryptoJS.AES.decrypt('garbage', CryptoJS.enc.Utf8.parse('0123456789abcdef'), {iv: CryptoJS.enc.Utf8.parse('fedcba9876543210')}).toString(CryptoJS.enc.Utf8))js",
             R"js()js"},
        });
}

// An odd hex digit counts as half a byte, as crypto-js counts it.
TEST(CryptoJsCalls, HalfBytes) {
    // The odd digit sits in the low half of its byte: 'abc' is stored as ab 0c with size 1.5.
    // Clamping keeps the digits ab0, so the c is lost; Base64 output clamps first, and concat
    // clamps its left side. concat then places the added bytes at the fractional size. For
    // '1234567' plus 'abcdef' the first shift is 24 - 3.5 * 8 = -4, which JavaScript takes as 28,
    // so ab lands as b0 on the first byte, 12 | b0 = b2; cd and ef follow as 0cdef0, and the size
    // is 6.5.
    check(
        R"js(const CryptoJS = require('crypto-js');)js",
        {
            {R"js()js", R"js(CryptoJS.enc.Hex.parse('abc').sigBytes)js", R"js(1.5)js"},
            {R"js()js",
             R"js(CryptoJS.enc.Hex.parse('a').toString() + ' ' + CryptoJS.enc.Hex.parse('a').sigBytes)js",
             R"js(0a 0.5)js"},
            {R"js()js",
             R"js(CryptoJS.enc.Hex.parse('abc').toString(CryptoJS.enc.Base64) + ' ' + CryptoJS.enc.Hex.parse('abcde').toString(CryptoJS.enc.Base64) + ' ' + CryptoJS.enc.Hex.parse('a').toString(CryptoJS.enc.Base64))js",
             R"js(qw== q80A A===)js"},
            {R"js()js", R"js(CryptoJS.enc.Base64.stringify(CryptoJS.enc.Hex.parse('abcdefa')))js",
             R"js(q83vA===)js"},
            {R"js(var w = CryptoJS.enc.Hex.parse('abc'); w.clamp();)js",
             R"js(w.toString() + ' ' + w.sigBytes)js", R"js(ab00 1.5)js"},
            {R"js(var w = CryptoJS.enc.Hex.parse('abcdef1').concat(CryptoJS.enc.Hex.parse('12345'));)js",
             R"js(w.toString() + ' ' + w.sigBytes)js", R"js(abcdef000340 6)js"},
            {R"js(var w = CryptoJS.enc.Hex.parse('1234567').concat(CryptoJS.enc.Hex.parse('abcdef'));)js",
             R"js(w.toString() + ' ' + w.sigBytes)js", R"js(b23456000cdef0 6.5)js"},
            {R"js(var w = CryptoJS.enc.Hex.parse('12').concat(CryptoJS.enc.Hex.parse('abc'));)js",
             R"js(w.toString() + ' ' + w.sigBytes)js", R"js(12ab0c 2.5)js"},
            {R"js(var w = CryptoJS.enc.Hex.parse('abc').concat(CryptoJS.enc.Hex.parse('abc'));)js",
             R"js(w.toString() + ' ' + w.sigBytes)js", R"js(ab0ab0 3)js"},
            {R"js()js", R"js(CryptoJS.enc.Hex.parse('abc').clone().sigBytes)js", R"js(1.5)js"},
        });
}

// Word arrays as message and key; a falsy message is none, another
// non-text one digests as crypto-js's NaN-sized input; a key must be a
// text or a word array.
TEST(CryptoJsCalls, HashInputs) {
    // The digest does not depend on what the odd value is: {a: 1} and true give the same HMAC.
    // null, 0 and false hash as the empty message, so MD5(0) is the MD5 of no bytes. The two key
    // errors arise at different steps: null fails when its sigBytes is read, while 123 gets past
    // that, since a number merely lacks the property, and fails at the clamp call. The key of 100
    // letters exceeds the 64-byte block of SHA-256, so it is hashed first.
    check(
        R"js(const CryptoJS = require('crypto-js');)js",
        {
            {R"js()js", R"js(CryptoJS.HmacSHA256(CryptoJS.enc.Utf8.parse('msg'), 'key').toString())js",
             R"js(2d93cbc1be167bcb1637a4a23cbff01a7878f0c50ee833954ea5221bb1b8c628)js"},
            {R"js()js",
             R"js(CryptoJS.HmacSHA256(CryptoJS.enc.Hex.parse('00ff'), CryptoJS.enc.Hex.parse('0102')).toString())js",
             R"js(0d278b2d52a4753ed601a523809eca9377ef276ac765684a0da9dfb5c4d72bdd)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA1('m', CryptoJS.SHA256('k')).toString())js",
             R"js(bf6a54409e784eb82de96fb550e88879feac4db2)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA256(123, 'key').toString())js",
             R"js(549bb47cf2fd9b27a061159fdaea5c6b8476eb2aa51af1cca672d73cf489b9f8)js"},
            {R"js()js",
             R"js(CryptoJS.HmacSHA256({a: 1}, 'k').toString() === CryptoJS.HmacSHA256(true, 'k').toString())js",
             R"js(true)js"},
            {R"js()js",
             R"js(CryptoJS.HmacMD5(123, 'k').toString() + ' ' + CryptoJS.HmacSHA1(123, 'k').toString())js",
             R"js(007ba50a3922038053870fe6da8b822a ab7cc85cc59d232d100f4eddceaaea0bf0827cc5)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA224(123, 'k').toString())js",
             R"js(4d1ad86dfafd9e4d896d7eae514422fde5129eea575fc5006b105069)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA384(123, 'k').toString())js",
             R"js(aa1772fea76ab595beeabc16583bde8a539576dcd537e4c44bbcfa6c95907a8da216045f12d7dbe17deeeb557ba02f3c)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA512(123, 'k').toString())js",
             R"js(36d8665742f970fe58b2f6d685f2dba487050028466a1038c64f9ab99b7fc2759e17c4a25748f76df83e612b155ea0836616a3c9aca6ae4ebbd50280553f961e)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA256(123, 'a'.repeat(100)).toString())js",
             R"js(94ca1084b5a809fdadc5ee41481cf1d891d51aca2773eda7c8ccda882e67d9d6)js"},
            {R"js()js",
             R"js(CryptoJS.HmacSHA256(null, 'k').toString() === CryptoJS.HmacSHA256('', 'k').toString() && CryptoJS.HmacSHA256(0, 'k').toString() === CryptoJS.HmacSHA256('', 'k').toString())js",
             R"js(true)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA256('msg', 123).toString())js",
             R"js(throws TypeError: key.clamp is not a function)js"},
            {R"js()js", R"js(CryptoJS.HmacSHA256('msg', null).toString())js",
             R"js(throws TypeError: Cannot read properties of null (reading 'sigBytes'))js"},
            {R"js()js",
             R"js(CryptoJS.MD5(0).toString() + ' ' + CryptoJS.MD5(false).toString() + ' ' + CryptoJS.SHA256(true).toString())js",
             R"js(d41d8cd98f00b204e9800998ecf8427e d41d8cd98f00b204e9800998ecf8427e 4ea5c508a6566e76240543f8feb06fd457777be39549c4016436afda65d2330e)js"},
            {R"js()js", R"js(CryptoJS.SHA512(1).toString())js",
             R"js(632008c3b59e037f2e761675c88296e146add6240cb9d35ec6366041238417ea833675ce168e34a852457224a827a0ff2e723a95ae682458c6ef4baee2118c71)js"},
        });
}

// A half byte at the end is hashed with crypto-js's own padding of it.
TEST(CryptoJsCalls, HalfByteDigests) {
    // The longer inputs sit just past the points where padding changes. 113 digits are 56.5 bytes,
    // over the 56 that leave room for the 8-byte length in a 64-byte block; 129 digits are 64.5
    // bytes, just over a block; 225 digits are 112.5 bytes, over the 112 that leave room for the
    // 16-byte length in SHA-384's 128-byte block. The key of 131 digits, 65.5 bytes, is longer
    // than the HMAC block, unlike the 1.5-byte key beside it.
    check(
        R"js(const CryptoJS = require('crypto-js');)js",
        {
            {R"js()js",
             R"js(CryptoJS.MD5(CryptoJS.enc.Hex.parse('abc')).toString() + ' ' + CryptoJS.SHA1(CryptoJS.enc.Hex.parse('abcdef1')).toString())js",
             R"js(631fdae2dfefb9ac0c0d27c82ae5117c 27c51988a2a58187d45a16aa35ce2d6dd35d4dc2)js"},
            {R"js()js", R"js(CryptoJS.SHA256(CryptoJS.enc.Hex.parse('abc')).toString())js",
             R"js(551501b3d9a872418b3e1a25a4a054e9bf4065d7a216e0d7471301343af9ceac)js"},
            {R"js()js",
             R"js(CryptoJS.MD5(CryptoJS.enc.Hex.parse('a'.repeat(113))).toString() + ' ' + CryptoJS.SHA224(CryptoJS.enc.Hex.parse('1'.repeat(129))).toString())js",
             R"js(4749743226cb2ad181287920c45f6991 cd65652cf9f563c8946c4df04fdf04be15541d40c1928da4a5b4e2a4)js"},
            {R"js()js", R"js(CryptoJS.SHA512(CryptoJS.enc.Hex.parse('abc')).toString())js",
             R"js(2d86b011d0adc202f9d3c47bb8e57ff29cfb6adfe7f878e4bfefb90f95a46858871ce0fb1e582da276f9f33b4e571ba97f426c08f171e80e74de8618ec360713)js"},
            {R"js()js", R"js(CryptoJS.SHA384(CryptoJS.enc.Hex.parse('b'.repeat(225))).toString())js",
             R"js(42fde405107d48c628e7a2bc2dc19a0275e1c577070aca04e98289d0d17aab3da83eca9fdb7aad32603f687983dafb9c)js"},
            {R"js()js",
             R"js(CryptoJS.HmacSHA256(CryptoJS.enc.Hex.parse('abc'), 'k').toString() + ' ' + CryptoJS.HmacMD5(CryptoJS.enc.Hex.parse('abcdef1'), 'key').toString())js",
             R"js(b2277bc867f3a97ae4c309ad54ba0d8706647ed2074ae5f6cb8a6930b07c8bab 140e31d37001095275eea43b81973096)js"},
            {R"js()js",
             R"js(CryptoJS.HmacSHA256('m', CryptoJS.enc.Hex.parse('c'.repeat(131))).toString() + ' ' + CryptoJS.HmacSHA256('m', CryptoJS.enc.Hex.parse('abc')).toString())js",
             R"js(7f768260fea965b909addbc35446b20d951ff8117cdee8e7ef95a99d924c5020 e596f878fb2aa88f49fb3146b28ecb390aeaceb30002c06ed615fa7e12ac7ac8)js"},
        });
}

}  // namespace
