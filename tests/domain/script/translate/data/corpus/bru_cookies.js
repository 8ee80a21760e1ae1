// dialect: bruno
// kind: after-response
// needs: bruno-objects
// cookie: https://shop.example sid = s-1
// expect-var: sid = s-1
const jar = bru.cookies.jar();
const sid = jar.getCookie("https://shop.example", "sid");
if (sid) {
    bru.setVar("sid", sid.value);
}
jar.setCookie("https://shop.example", "visited", "yes");
