// dialect: postman
// kind: tests
// needs: postman-objects, chai, builtins
// response: 200 {"id": 7, "email": "a@b.c", "roles": ["admin"]}
// expect-test: matches the user schema = pass
// expect-test: tv4 agrees = pass
const schema = {
    type: "object",
    required: ["id", "email"],
    properties: {
        id: { type: "integer" },
        email: { type: "string" },
        roles: { type: "array", items: { type: "string" } },
    },
};
pm.test("matches the user schema", () => {
    pm.response.to.have.jsonSchema(schema);
});
const tv4 = require("tv4");
pm.test("tv4 agrees", function () {
    pm.expect(tv4.validate(pm.response.json(), schema)).to.be.true;
});
