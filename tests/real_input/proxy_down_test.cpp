// A proxy that is down, set on the request's Settings tab by the keyboard:
// Send fails saying it is the proxy that could not be reached, in the status
// line and the response panel; the same request without the proxy reaches
// its server.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/http/client.h"
#include "send_steps.h"

namespace real_input {
namespace {

TEST_F(RealInput, AProxyThatIsDownIsSaidToBeTheProxy) {
    JsonServer server;
    // A bound socket that never listens: the proxy's port refuses.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string const proxy = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    ASSERT_TRUE(click_list_orders(*w));
    ASSERT_TRUE(retype_url(*w, server.url("/orders")));
    ASSERT_TRUE(w->click("request-tab-settings"));
    auto const field = w->window().bounds_of(platform::ui::ElementId(
        "field", app::model::InputField(app::model::InputFieldTag::SettingsProxyUrl).element_number()));
    ASSERT_TRUE(field) << "no Proxy field";
    w->click_at({field->origin.x + 12, field->origin.y + field->size.height / 2});
    ASSERT_TRUE(w->type(proxy));
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.settings.proxy_url == proxy; }));

    auto send = [&] {
        auto const before = w->model().send_flow.send_sequence;
        return press_send(*w) && w->wait_for([&] {
            return w->model().send_flow.send_sequence > before && !w->model().active_tab_sending();
        });
    };
    ASSERT_TRUE(send());
    std::string const said(platform::http::kProxyUnreachable);
    auto const& response = w->model().active_tab().response;
    ASSERT_TRUE(response && response->error);
    EXPECT_TRUE(response->error->starts_with(said)) << *response->error;
    EXPECT_NE(response->error->find("port " + std::to_string(ntohs(addr.sin_port))), std::string::npos);
    EXPECT_TRUE(w->wait_for([&] { return drawn(*w, said); }, 5s)) << "the window does not say it";
    EXPECT_EQ(server.received, 0);
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-proxy-down", *shot);

    // Without the proxy the server answers.
    w->click_at({field->origin.x + 12, field->origin.y + field->size.height / 2});
    w->tap("ctrl+a");
    w->tap("BackSpace");
    ASSERT_TRUE(w->wait_for([&] { return w->model().active_tab().request.settings.proxy_url.empty(); }));
    ASSERT_TRUE(send());
    EXPECT_EQ(server.received, 1);
    ::close(fd);
}

}  // namespace
}  // namespace real_input
