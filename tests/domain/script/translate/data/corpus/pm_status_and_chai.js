// dialect: postman
// kind: tests
// needs: postman-objects, chai
// response: 200 {"items": [{"id": 1, "name": "a", "price": 3.5}, {"id": 2, "name": "b", "price": 1}], "total": 2}
// expect-test: Status code is 200 = pass
// expect-test: Response has items = pass
// expect-test: Every item has a positive price = pass
// expect-test: Total matches = pass
// expect-test: Content type is JSON = fail
pm.test("Status code is 200", function () {
    pm.response.to.have.status(200);
});
const data = pm.response.json();
pm.test("Response has items", () => {
    pm.expect(data).to.have.property("items");
    pm.expect(data.items).to.be.an("array").with.lengthOf(2);
    pm.expect(data.items.map((i) => i.name)).to.include("a");
});
pm.test("Every item has a positive price", () => {
    data.items.forEach((item) => {
        pm.expect(item.price, `price of ${item.name}`).to.be.above(0);
    });
});
pm.test("Total matches", () => pm.expect(data.total).to.eql(data.items.length));
pm.test("Content type is JSON", () => {
    pm.expect(pm.response.headers.get("Content-Type")).to.include("application/json");
});
