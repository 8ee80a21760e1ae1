// node tests/platform/url/data/make_fixture.mjs > tests/platform/url/data/url_fixture.json
//
// Expected results of the URL parser, the setters and the form encoding, from
// node's built-in URL and URLSearchParams, which implement the URL Standard.

const absolute = [
  // special schemes, case, default ports
  "http://example.com", "HTTP://EXAMPLE.COM/A", "https://example.com:443/", "https://example.com:444/",
  "http://example.com:80/x", "http://example.com:0080/x", "http://example.com:/x", "ws://h:80/", "wss://h:443/",
  "ftp://h:21/", "ftp://h:22/", "http://h:65535/", "http://h:65536/", "http://h:99999999999999999999/",
  "http://h:8a/", "http://h:-1/", "http://h:00000000000000000081/", "foo://h:80/",
  "http://h:8080?x", "http://h:8080#y",
  // credentials
  "http://user:pass@host/", "http://user@host/", "http://:pass@host/", "http://user:@host/", "http://@host/",
  "http://a@b@c/", "http://us er:p@ss@h/", "http://u%41:p%42@h/", "http://user@/", "http://user:pass@/",
  "http://:@h/", "foo://u:p@h/", "http://ü:ß@h/", "http://a:b:c@h/", "http://[::1]@h/",
  // paths and dot segments
  "http://h/a/b/../c", "http://h/a/./b", "http://h/a/b/..", "http://h/a/b/.", "http://h/..", "http://h/../../x",
  "http://h/%2e/x", "http://h/%2E%2e/x", "http://h/a/.%2e/b", "http://h/a/%2e./b", "http://h/a/.../b",
  "http://h/a b", "http://h/a\"b<c>d`e{f}g", "http://h/a^b|c", "http://h/a?b", "http://h/%zz", "http://h/ü",
  "http://h/a%2fb", "http://h//a//b", "http://h/;x=1", "http://h/[]", "http://h\\a\\b", "http://h/a\\b",
  "foo://h/a\\b", "foo://h/a/../b", "foo:/a/../b", "foo:/.//p", "foo:/..//p", "foo://h/./..", "http://h/\u0000",
  "http://h/\u007f", "http://h/\u00a0", "http://h/😀",
  // queries and fragments
  "http://h/?a=b c", "http://h/?a'b", "foo://h/?a'b", "http://h/?a\"b#c\"d", "http://h/?#", "http://h/?",
  "http://h/#", "http://h/#a b", "http://h/#a`b<c>", "http://h/#a#b", "http://h/?a#b?c", "http://h/?ü#ü",
  "http://h/?%zz", "http://h/?a{b}c", "http://h/#{x}",
  // tabs, newlines, leading and trailing controls
  "  http://h/  ", "\thttp://h/\n", "ht\ttp://h/", "http://h\n/a\rb", "http://h/a\tb", "\u0001http://h/\u001f",
  "http://h/ a ", "http://h/a?b #c ",
  // backslashes and slashes
  "http:\\\\h\\a", "http:/h/a", "http:h/a", "http:///h/a", "http:////h/a", "https:\\h", "foo:\\\\h\\a",
  "foo:///x", "foo://", "foo:/", "foo:", "foo://h", "foo://h/", "foo:////x",
  // IPv4 number forms
  "http://127.0.0.1/", "http://127.1/", "http://127.0.1/", "http://2130706433/", "http://0x7f000001/",
  "http://0x7F.0.0.1/", "http://0177.0.0.1/", "http://017700000001/", "http://0x7f.1/", "http://1.2.3.4./",
  "http://1.2.3.4../", "http://1.2.3.4.5/", "http://256.0.0.1/", "http://1.256/", "http://1.2.65536/",
  "http://4294967295/", "http://4294967296/", "http://0x100000000/", "http://0/", "http://0x/", "http://0x.0x.0/",
  "http://00/", "http://08/", "http://09.1/", "http://1.2.3.08/", "http://1.2.3.0x/", "http://a.1/",
  "http://1.a/", "http://a.0x1/", "http://1.2.3.4.a/", "http://0.0.0.0/", "http://0.0.0.0:8080/x", "foo://1.2.3/",
  "http://%30%78%37%66.1/", "http://１２７.０.０.１/", "http://999999999999999999999/",
  "http://0x0.0x0.0x0.0x100/", "file://1.2/x",
  // IPv6
  "http://[::1]/", "http://[::]/", "http://[::]:3000", "http://[0:0:0:0:0:0:0:1]/", "http://[1:0:0:2::3:0]/",
  "http://[1::2:0:0:3:0]/", "http://[1:2:3:4:5:6:7:8]/", "http://[1:2:3:4:5:6:7:8:9]/", "http://[1:2:3:4:5:6:7]/",
  "http://[::1.2.3.4]/", "http://[::ffff:127.0.0.1]/", "http://[::1.2.3]/", "http://[::1.2.3.4.5]/",
  "http://[::01.2.3.4]/", "http://[::1.2.3.256]/", "http://[1:2:3:4:5:6:1.2.3.4]/", "http://[1:2:3:4:5:6:7:1.2.3.4]/",
  "http://[ABCD::EF]/", "http://[0:0::0:0:8]/", "http://[1:0:0:4:0:0:7:8]/", "http://[::1]:80/",
  "http://[::1/", "http://[::1]x/", "http://[:1]/", "http://[1:::2]/", "http://[1::2::3]/", "http://[12345::]/",
  "http://[g::]/", "http://[1:2:3:4:5:6:7::]/", "http://[::1:2:3:4:5:6:7]/", "foo://[::1]/", "foo://[::1.2.3.4]:9/",
  "http://[::1%25eth0]/", "http://[]/", "http://[1.2.3.4]/",
  // hosts: domains, forbidden characters, opaque
  "http://ex ample.com/", "http://a<b/", "http://a>b/", "http://a^b/", "http://a|b/", "http://a%b/", "http://a%25b/",
  "http://a%20b/", "http://a%00b/", "http://a%7Fb/", "http://a_b/", "http://a*b/", "http://a!b/", "http://a$b/",
  "http://a'b/", "http://a,b/", "http://a;b/", "http://a=b/", "http://a{b/", "http://a`b/", "http://a~b/",
  "http://a..b/", "http://.a/", "http://a./", "http://./", "http://../", "http://-a-.b/", "http://ab--cd/",
  "http:///x", "http://:80/", "http://?", "http://#", "http://", "https://", "ws:", "http://%41/",
  "http://%C3%BC/", "http://%ff/", "http://EXAMPLE%2ECOM/", "foo://ex ample/", "foo://a<b/", "foo://a%b/",
  "foo://a^b/", "foo://ü/", "foo://A/", "foo://a%41/", "foo://a_b|c/", "foo://a\u0001b/", "foo://a\u007fb/",
  "foo://a\"b/", "foo://a{b}/", "foo://h:0/", "foo://:/x", "foo://u@/", "foo://u@:1/",
  // IDNA
  "http://ü.example/", "http://ÜBER.de/", "http://faß.de/", "http://ß.de/", "http://ς.gr/", "http://日本.jp/",
  "http://xn--zca.de/", "http://XN--ZCA.DE/", "http://xn--a.com/", "http://xn--/", "http://xn--.com/",
  "http://a.xn--/", "http://xn--abc-/", "http://\u200d.com/", "http://a\u200db.com/", "http://\u0645\u0635\u0631.eg/",
  "http://a\u0645.com/", "http://\u00ad.com/", "http://a\u00adb.com/", "http://ｅｘａｍｐｌｅ.com/", "http://a。b/",
  "http://\u2488.com/", "http://\ufffd.com/", "http://\ud83d\ude00.com/", "http://xn--ls8h.la/", "http://Ⅷ.com/",
  "http://a\u0301.com/", "http://\u0301a.com/", "http://1.ü/", "http://ü.1/", "http://%E2%80%8D.com/",
  "http://x\u3000y/", "http://-x.com/", "http://x-.com/", "http://xn--1ch.com/", "http://" + "a".repeat(64) + ".com/",
  "http://" + ("a".repeat(60) + ".").repeat(5) + "com/",
  // opaque paths
  "mailto:user@example.com", "data:text/plain,a b", "data:a  ?b", "data:a  #b", "javascript:alert(1)",
  "sc:\\../", "sc:ü", "sc:a\u0001b", "sc:a%zzb", "sc:?x", "sc:#x", "urn:ISBN:1", "about:blank", "blob:https://a.b/c",
  "blob:foo:bar", "a+b-c.d:x", "1a:x", "a_b:x", "ü:x", ":x", "", "  ", "#x", "?x", "/x", "x",
  // file URLs and Windows drive letters
  "file:///C:/x", "file:///C|/x", "file:C:/x", "file:C|/x", "file:/C:/x", "file://C:/x", "file://C|/x",
  "file:///c:/../..", "file:///C:/a/../../b", "file://localhost/x", "file://LOCALHOST/x", "file://localhost",
  "file://host/x", "file://HOST/x", "file://host:80/x", "file://u@host/x", "file://ü/x", "file:", "file:/",
  "file://", "file:///", "file:////x", "file:\\\\host\\x", "file:\\\\C:\\x", "file:///a/b/../c", "file:x",
  "file:/x?y#z", "file://[::1]/x", "file://1.2.3.4/x", "file://host/C:/x", "file:///C:", "file:///C:/",
  "file:///C", "file:///CC:/", "file:///1:/", "file:..", "file:///./C:", "file:///a/C:/", "file://%41/x",
  "file://a b/", "FILE:///X",
  // long and odd
  "http://h/" + "a/".repeat(50), "http://h/?" + "x".repeat(300), "http://" + "9".repeat(30) + "/",
];

const bases = [
  "http://example.com/a/b/c?q#f", "https://u:p@h:8080/dir/file", "file:///C:/dir/file", "file://host/dir/file",
  "foo://h/a/b", "foo:/a/b", "mailto:x@y", "data:text/plain,x",
];

const relative = [
  "", "g", "./g", "g/", "/g", "//g", "?y", "g?y", "#s", "g#s", "g?y#s", ";x", "g;x", ".", "./", "..", "../",
  "../g", "../..", "../../", "../../g", "../../../g", "/./g", "/../g", "g.", ".g", "g..", "..g", "./../g",
  "./g/.", "g/./h", "g/../h", "\\g", "\\\\g", "/\\g", "\\/g", "http:g", "http:/g", "http://g", "https:g",
  "foo:g", "file:g", "C:/x", "C|/x", "/C:/x", "//C:/x", "///x", "////x", "#", "?", "  g  ", "g\th", "%2e%2e/g",
  "..%2fg", "//h:80/x", "//u@h/x", "//[::1]/x", "//1.2.3/x", "//ü/x", "//", "///", ":", ":g", "?a b#c d",
  "http:", "https:", "file:", "foo:", "..\\g",
];

const tests = [];
function record(input, base) {
  try {
    const u = base === null ? new URL(input) : new URL(input, base);
    tests.push({ input, base, href: u.href, protocol: u.protocol, username: u.username, password: u.password,
      host: u.host, hostname: u.hostname, port: u.port, pathname: u.pathname, search: u.search, hash: u.hash,
      origin: u.origin });
  } catch (e) {
    tests.push({ input, base, failure: true });
  }
}
for (const input of absolute) record(input, null);
for (const base of bases) for (const input of relative) record(input, base);

const setterCases = [
  ["http://h/", "protocol", "https"], ["http://h/", "protocol", "foo"], ["foo://h/", "protocol", "http"],
  ["http://h:443/", "protocol", "https:"], ["http://u@h/", "protocol", "file"], ["file:///x", "protocol", "http"],
  ["foo://h/", "protocol", "bar:x"], ["http://h/", "protocol", "1x"], ["http://h/", "protocol", "HTTPS"],
  ["http://h/", "username", "a b@c"], ["http://h/", "password", "p:w"], ["file:///x", "username", "u"],
  ["http://h/", "host", "example.com:8080"], ["http://h/", "host", "EXAMPLE.com:80"], ["http://h/", "host", ""],
  ["http://h:81/", "host", "x"], ["http://h/", "host", "a:b"], ["http://h/", "host", "127.0.0.1/x"],
  ["foo://h/", "host", ""], ["foo://u@h/", "host", ""], ["mailto:x", "host", "h"], ["file://h/x", "host", "localhost"],
  ["http://h/", "host", "[::]"], ["http://h/", "hostname", "a.b:80"], ["http://h/", "hostname", "127.0.0.1"],
  ["http://h:81/", "hostname", "x"], ["http://h/", "hostname", "a b"], ["http://h/", "hostname", "ü"],
  ["http://h/", "port", "8080"], ["http://h/", "port", "80"], ["http://h:81/", "port", ""], ["http://h/", "port", "8a"],
  ["http://h/", "port", "a"], ["http://h/", "port", "65536"], ["file://h/", "port", "1"],
  ["http://h/a?q#f", "pathname", "/x y/../z"], ["http://h/", "pathname", "a"], ["foo://h/a", "pathname", ""],
  ["foo:/a", "pathname", "//x"], ["mailto:x", "pathname", "y"], ["http://h/", "pathname", "?#"],
  ["http://h/", "pathname", "\\a\\b"], ["file:///C:/a", "pathname", "/../b"],
  ["http://h/?a", "search", "b c"], ["http://h/?a", "search", ""], ["http://h/?a", "search", "?"],
  ["http://h/", "search", "?x=1#y"], ["foo://h/", "search", "a'b"], ["data:a  #f", "hash", ""],
  ["data:a  ?q", "search", ""], ["http://h/#a", "hash", "b c"], ["http://h/#a", "hash", ""], ["http://h/", "hash", "#"],
  ["http://h/a", "href", "https://x/y"],
];
const setters = [];
for (const [href, setter, value] of setterCases) {
  const u = new URL(href);
  try { u[setter] = value; } catch (e) { /* href failure leaves the URL */ }
  setters.push({ href, setter, value, expected: u.href });
}

const formInputs = [
  "a=b", "a=b&c=d", "a+b=c+d", "a%20b=%41", "a", "a=", "=b", "&&a=b&&", "a=b=c", "%zz=%4", "%C3%BC=%FF",
  "%E2%82=x", "a=%F0%9F%98%80", "a=?b", "a&b&a", "%2B=%26", "ü=ß",
];
const form = formInputs.map((input) => {
  const pairs = [...new URLSearchParams(input)];
  return { input, pairs, serialized: new URLSearchParams(pairs).toString() };
});

console.log(JSON.stringify({ parse: tests, setters, form }, null, 1));
