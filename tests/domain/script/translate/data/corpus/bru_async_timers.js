// dialect: bruno
// kind: after-response
// needs: value-model, execution
// expect-test: waits for both timers = pass
// expect-var: order = first,second
// expect-var: settled = 2
const order = [];
const delay = (ms, label) => new Promise((resolve) => setTimeout(() => { order.push(label); resolve(label); }, ms));
async function both() {
    const slow = delay(30, "second");
    await delay(10, "first");
    return Promise.all([slow]);
}
const results = await both();
bru.setVar("order", order.join(","));
bru.setVar("settled", order.length);
test("waits for both timers", async () => {
    const again = await delay(1, "third");
    if (again !== "third" || results[0] !== "second") throw new Error("order");
});
