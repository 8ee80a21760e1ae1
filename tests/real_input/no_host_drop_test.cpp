// A Bruno collection folder dropped on the window whose host variable is
// empty, or not defined at all: Send refuses the request, naming the
// variable, instead of sending it to a host named after its first path
// segment or handing the HTTP client a URL it cannot read; streamed or
// whole, by the pointer or F5.
#include "send_steps.h"
#include "support/real_input/xdnd_drag.h"

namespace real_input {
namespace {

TEST(RealInputNoHostDrop, AnEmptyOrUndefinedHostVariableIsNamedAndNothingIsSent) {
    struct Case {
        char const* name;
        // The environment that would fill the host left to its user; the
        // collection's own variable is what is left of it, or nothing is.
        char const* collection_bru;
        char const* refusal;
        char const* shown;
        char const* png;
    } const cases[] = {
        {"an empty host variable", "vars:pre-request {\n  host: \n}\n",
         "No host in the URL \"/activities\": the variable \"host\" is empty",
         "the variable \"host\" is empty", "real-input-no-host-refused"},
        {"an undefined host variable", "",
         "No host in the URL \"{{host}}/activities\": the variable \"host\" is not defined",
         "the variable \"host\" is not defined", "real-input-undefined-host-refused"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        journeys::put_profile(root.path());
        auto const folder = root.path() / "user" / "Activities";
        put_file(folder / "bruno.json", R"({"version": "1", "name": "Activities", "type": "collection"})");
        put_file(folder / "collection.bru", c.collection_bru);
        put_file(folder / "List activities.bru",
                 "meta {\n  name: List activities\n  type: http\n  seq: 1\n}\n\n"
                 "get {\n  url: {{host}}/activities\n  body: none\n  auth: none\n}\n");
        SEND_WINDOW(w, root.path());

        Point const at{400, 300};
        w.hover(at);
        auto drag = XdndDrag::start(w.x->window(), at, {folder.string()});
        ASSERT_TRUE(drag) << "the window takes no drops";
        ASSERT_TRUE(w.wait_for([&] { return drag->step(); })) << "the drop did not finish";
        ASSERT_TRUE(w.wait_for([&] { return find_request(w.app, "List activities") != nullptr; }))
            << "status: " << w.model().status.text;
        ASSERT_TRUE(open_request(w, "List activities"));

        for (auto const& way :
             {SendWay{"pointer, whole", false, true}, SendWay{"F5, streamed", true, false}}) {
            ASSERT_TRUE(send_by(w, way)) << way.name;
            ASSERT_TRUE(send_done(w)) << way.name;
            auto const& response = *w.model().active_tab().response;
            EXPECT_EQ(response.error.value_or("(no error)"), c.refusal) << way.name;
            EXPECT_TRUE(w.wait_for([&] { return drawn(w, c.shown); })) << way.name;
        }
        shot(w, c.png);
    }
}

}  // namespace
}  // namespace real_input
