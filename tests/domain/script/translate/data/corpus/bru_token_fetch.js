// dialect: bruno
// kind: before-request
// needs: bruno-objects, execution
// env: authUrl = https://auth.example/token
// env: clientId = velmor
// send-response: 200 {"access_token": "tok-9"}
// expect-var: token = tok-9
const axios = require("axios");
async function fetchToken() {
    const response = await axios.post(bru.getEnvVar("authUrl"), {
        client_id: bru.getEnvVar("clientId"),
        grant_type: "client_credentials",
    });
    return response.data.access_token;
}
const cached = bru.getVar("token");
if (!cached) {
    const token = await fetchToken();
    bru.setVar("token", token);
    req.setHeader("Authorization", `Bearer ${token}`);
}
