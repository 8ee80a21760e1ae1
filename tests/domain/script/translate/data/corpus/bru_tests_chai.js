// dialect: bruno
// kind: tests
// needs: bruno-objects, chai
// response: 200 {"user": {"id": 3, "tags": ["x", "y"]}}
// expect-test: status is 200 = pass
// expect-test: user has tags = pass
// expect-test: response is fast = pass
test("status is 200", function () {
    expect(res.getStatus()).to.equal(200);
});
test("user has tags", () => {
    const { user } = res.getBody();
    expect(user).to.have.property("id", 3);
    expect(user.tags).to.deep.equal(["x", "y"]);
});
test("response is fast", () => expect(res.getResponseTime()).to.be.below(5000));
