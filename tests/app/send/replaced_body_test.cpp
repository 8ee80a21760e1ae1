// Recording a send lets go of the body the tab showed on the background
// pool, even when the pool's job is done before the recording returns.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "platform/ui/fake_platform.h"

namespace app::send {
namespace {

using platform::ui::Context;

// Background jobs run at once on a thread of their own, the poster waiting
// for it: the job and its closure are gone before the UI thread goes on.
// After each job the watched text is looked at.
class EagerDispatcher : public platform::ui::Dispatcher {
public:
    void post(std::function<void()> fn) override { foreground.push_back(std::move(fn)); }
    void post_background(std::function<void()> fn) override {
        bool const alive_before = !watched.expired();
        std::thread([job = std::move(fn)]() mutable {
            job();
            job = nullptr;
        }).join();
        if (alive_before && watched.expired()) freed_by_a_job = true;
    }
    void post_after(platform::ui::Duration, std::function<void()>) override {}
    platform::ui::Duration now() const override { return {}; }
    void run_pending() {
        while (!foreground.empty()) {
            auto fn = std::move(foreground.front());
            foreground.pop_front();
            fn();
        }
    }

    std::deque<std::function<void()>> foreground;
    std::weak_ptr<std::string const> watched;
    bool freed_by_a_job = false;
};

TEST(ResponseRecording, TheReplacedBodyIsFreedOnTheBackgroundPool) {
    startup::testing::CountingWriter writer;
    auto dispatcher = std::make_shared<EagerDispatcher>();
    platform::ui::App ui(platform::ui::AppServices{dispatcher, std::make_shared<platform::ui::FakePlatform>(),
                                                   std::make_shared<platform::ui::FakeTextSystem>(),
                                                   std::make_shared<platform::ui::MemoryAssets>()});
    AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-replaced-body";
    env.writer = writer.writer.get();
    env.watch_files = false;
    auto app = ui.create<VelmorApp>([&](Context<VelmorApp>&) { return VelmorApp(std::move(env)); });
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "the active tab" : "a tab in the background");
        app.update(ui, [&](VelmorApp& v, Context<VelmorApp>&) {
            v.tabs.tabs.clear();
            for (char const* id : {"request-tab-1", "request-tab-2"}) {
                model::RequestTab tab;
                tab.id = id;
                v.tabs.tabs.push_back(std::move(tab));
            }
            v.tabs.active_id = shown ? "request-tab-1" : "request-tab-2";
            domain::response::ParkedResponse old;
            old.status = 200;
            old.body = std::string(300000, 'x');
            v.tabs.tabs[0].response = std::move(old);
            v.on_active_tab_shown();
            dispatcher->watched = v.tabs.tabs[0].response->body.shared();
        });
        dispatcher->freed_by_a_job = false;
        domain::response::ResponseRecord record;
        record.status = 201;
        record.view.body = "new";
        app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            v.record_sent_request(cx, "request-tab-1", std::move(record));
        });
        dispatcher->run_pending();
        EXPECT_TRUE(dispatcher->watched.expired());
        EXPECT_TRUE(dispatcher->freed_by_a_job) << "freed on the UI thread";
        EXPECT_EQ(app.read(ui).tabs.tabs[0].response->body, "new");
    }
}

}  // namespace
}  // namespace app::send
