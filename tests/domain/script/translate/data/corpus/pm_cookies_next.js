// dialect: postman
// kind: after-response
// needs: postman-objects
// response: 200 {}
// cookie: https://shop.example session = abc
// expect-var: session = abc
// expect-next: Checkout
const session = pm.cookies.get("session");
if (session) {
    pm.environment.set("session", session);
}
const jar = pm.cookies.jar();
jar.set(pm.request.url.toString(), "seen", "1", (error) => {
    if (error) console.log(error);
});
if (pm.response.code === 200) {
    pm.execution.setNextRequest("Checkout");
} else {
    postman.setNextRequest(null);
}
