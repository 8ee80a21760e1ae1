// dialect: postman
// kind: before-request
// needs: postman-objects, execution
// env: authUrl = https://auth.example
// env: clientId = velmor
// send-response: 200 {"access_token": "tok-123", "expires_in": 3600}
// expect-var: accessToken = tok-123
const tokenUrl = pm.environment.get("authUrl") + "/oauth/token";
const expiry = pm.environment.get("tokenExpiry");
if (!pm.environment.get("accessToken") || !expiry || Date.now() > Number(expiry)) {
    pm.sendRequest({
        url: tokenUrl,
        method: "POST",
        header: { "Content-Type": "application/x-www-form-urlencoded" },
        body: {
            mode: "urlencoded",
            urlencoded: [
                { key: "grant_type", value: "client_credentials" },
                { key: "client_id", value: pm.environment.get("clientId") },
            ],
        },
    }, (err, res) => {
        if (err) {
            console.error("token request failed", err);
            return;
        }
        const body = res.json();
        pm.environment.set("accessToken", body.access_token);
        pm.environment.set("tokenExpiry", Date.now() + body.expires_in * 1000);
    });
}
