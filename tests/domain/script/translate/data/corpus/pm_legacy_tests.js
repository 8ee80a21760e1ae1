// dialect: postman
// kind: tests
// needs: postman-objects
// response: 201 {"ok": true}
// expect-test: Created = pass
// expect-test: Body is ok = pass
// expect-var: lastCode = 201
tests["Created"] = responseCode.code === 201;
var body = JSON.parse(responseBody);
tests["Body is ok"] = body.ok === true;
postman.setEnvironmentVariable("lastCode", responseCode.code);
