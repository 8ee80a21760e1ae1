// A collection going into a folder of its own (here an import, whose folder
// the save makes) is named in the workspace only once the folder reads back
// whole: a request with a blank name reads back under the name a load gives
// it, and so no longer keeps the collection out of its folder at every save
// and start.
#include <gtest/gtest.h>

#include <string>

#include "app/import/app_host.h"
#include "app/import/merge.h"
#include "restart_support.h"

namespace app::startup {
namespace {

using namespace testing;
using domain::collection::SavedRequest;

TEST(startup_blank_name_move, AnImportWithBlankNamedRequestsIsInItsFolderAfterARestart) {
    TempDir root;
    { Start fresh(root.path()); }
    {
        Start s(root.path());
        domain::import::ImportResult result(domain::import::ImportFormat::postman_collection);
        domain::collection::RequestCollection c;
        c.id = "import-collection-1";
        c.name = "Blanks";
        for (std::string const name : {"", "   ", "Named"}) {
            domain::request::RequestState r;
            r.url = "https://blank.test/" + std::to_string(c.items.size());
            c.items.emplace_back(SavedRequest::make("import-request-" + std::to_string(c.items.size()), name,
                                                    std::move(r), 0));
        }
        result.collections.push_back(std::move(c));
        result.request_count = 3;
        s.update([&](VelmorApp& v) {
            import::AppImportHost host(v);
            (void)import::apply_import_result(host, std::move(result));
        });
        s.writer->flush();
        s.update([](VelmorApp& v) { v.save(); });
        s.writer->flush();
    }
    Start again(root.path());
    domain::collection::RequestCollection const* blanks = nullptr;
    for (auto const& c : again.get().profile.collection_list())
        if (c.name == "Blanks") blanks = &c;
    ASSERT_TRUE(blanks) << "the import is gone after the restart; " << again.get().status.text;
    ASSERT_TRUE(blanks->source_folder);
    std::set<std::string> urls;
    for (auto const* r : domain::collection::collect_requests(blanks->items)) urls.insert(r->request.url);
    EXPECT_EQ(urls, (std::set<std::string>{"https://blank.test/0", "https://blank.test/1",
                                           "https://blank.test/2"}));
}

}  // namespace
}  // namespace app::startup
