// dialect: postman
// kind: before-request
// needs: postman-objects, libraries
// env: secret = s3cr3t
// expect-var: signature = e465b6f15eebabe269cefd3252ea3b31faa76bfd192d77d3469d0f4cd64bdd1e
// expect-var: requestDate = 2024-01-02
const _ = require("lodash");
const moment = require("moment");
const CryptoJS = require("crypto-js");
const params = { b: 2, a: 1, c: [3, 4] };
const canonical = _.sortBy(Object.keys(params)).map((k) => `${k}=${JSON.stringify(params[k])}`).join("&");
const date = moment("2024-01-01", "YYYY-MM-DD").add(1, "days").format("YYYY-MM-DD");
const signature = CryptoJS.HmacSHA256(canonical + date, pm.environment.get("secret")).toString(CryptoJS.enc.Hex);
pm.environment.set("signature", signature);
pm.environment.set("requestDate", date);
const unique = _.uniq([1, 1, 2]);
console.log("signed", canonical, unique);
