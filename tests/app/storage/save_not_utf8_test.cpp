// A save never leaves an item out without saying so: an item whose text is
// not UTF-8 (which no collection file can hold) fails the save with its
// name, keeps the file it had, and every other change of the save is
// written; a load then still finds the item as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/model/request_tab.h"
#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

// A lone E9 byte is é in Latin-1. In UTF-8 it opens a three-byte sequence, and as nothing follows
// it here, any text ending in this is invalid.
constexpr char kLatin1[] = "Caf\xE9";

// Everything one save writes, kept as plain values so that a case can spoil a single member and
// build a second snapshot from the rest unchanged.
struct Model {
    RequestCollection managed = my_api();
    // Another collection, whose change lands whatever is spoilt.
    RequestCollection other;
    RequestCollection folder_linked;
    domain::variables::Environment staging{"e1", "Staging", {var("host", "h")}, 0};
    SavedRequest history = saved("h1", "Sent", request_with_secrets("T-HIST"));
};

// The ids are fixed because the cases find their items by them, and the loaded items are keyed by
// them. Each request gets a token of its own, so one item's secret turning up in another would be
// visible.
Model model_in(fs::path const& linked_folder) {
    Model m;
    CollectionFolder users;
    users.id = "f1";
    users.name = "Users";
    users.children.emplace_back(saved("r2", "List users", request_with_secrets("T-R2")));
    m.managed.items.emplace_back(saved("r1", "Get user", request_with_secrets("T-R1")));
    m.managed.items.emplace_back(std::move(users));
    m.other.id = "c2";
    m.other.name = "Other API";
    m.other.items.emplace_back(saved("r9", "Elsewhere", request_with_secrets("T-R9")));
    m.folder_linked = linked(linked_folder);
    CollectionFolder orders;
    orders.id = "oc-folder-orders";
    orders.name = "Orders";
    orders.children.emplace_back(saved("oc-orders/list.yml", "List orders", request_with_secrets("T-L1")));
    m.folder_linked.items.emplace_back(std::move(orders));
    return m;
}

ProfileSnapshot snapshot_of(Model const& m) {
    auto s = workspaces_snapshot({{"w1", "Work"}});
    // Copies the collections, so the model can still be changed after a save and a new snapshot
    // taken from it.
    s.collections = shared_collections({m.managed, m.other, m.folder_linked});
    s.globals.environments = {m.staging};
    s.history = {m.history};
    return s;
}

SavedRequest* request_in(RequestCollection& c, std::string const& id) {
    // collect_requests hands out pointers to const. Casting that away is allowed here because `c`
    // itself is not const. An unknown id gives a null pointer, which the cases dereference
    // unchecked, so their ids must exist in the model.
    for (auto* r : domain::collection::collect_requests(c.items))
        if (r->id == id) return const_cast<SavedRequest*>(r);
    return nullptr;
}

CollectionFolder& first_folder(RequestCollection& c) {
    for (auto& item : c.items)
        if (auto* f = item.folder()) return *f;
    // There is no folder to refer to, so it throws, which gtest reports as a failure of the
    // running test.
    throw std::logic_error("no folder");
}

// What a load shows of every item the model holds, by id.
std::map<std::string, std::string> loaded_items(fs::path const& root) {
    tree_read::LoadErrors errors;
    auto s = load_testing::load_for_save(root, errors);
    // The kind is part of each key, so a request and a folder with the same id cannot overwrite
    // each other.
    std::map<std::string, std::string> out;
    for (auto const& e : s.globals.environments) out["env " + e.id] = e.name;
    for (auto const& h : s.history.entries()) out["history " + h->id] = h->request.url;
    // A std::function rather than a plain lambda because it calls itself for the children of a
    // folder, at any depth.
    std::function<void(std::vector<domain::collection::CollectionItem> const&)> walk =
        [&](auto const& items) {
            for (auto const& item : items) {
                if (auto const* f = item.folder()) {
                    out["folder " + f->id] = f->name;
                    walk(f->children);
                } else {
                    auto const* r = item.request();
                    // Name, URL and body are joined by single spaces. A request with an empty body
                    // therefore ends in a space, which the expectation for r9 has to include.
                    out["request " + r->id] = r->name + " " + r->request.url + " " + r->request.body;
                }
            }
        };
    for (auto const& c : *s.collections) {
        out["collection " + c.id] = c.name;
        walk(c.items);
    }
    return out;
}

TEST(SaveNotUtf8, AnItemThatCannotBeWrittenFailsTheSaveByNameAndKeepsItsFile) {
    struct Case {
        char const* name;
        std::function<void(Model&)> spoil;
        // Words the save's error names the item by.
        std::string named;
    };
    // Where the name itself is spoilt, only the kind of item is looked for in the error. Where
    // another field is spoilt, the name is still readable and has to be quoted.
    Case const cases[] = {
        {"request name", [](Model& m) { request_in(m.managed, "r1")->name = kLatin1; }, "request"},
        {"request URL", [](Model& m) { request_in(m.managed, "r1")->request.url += kLatin1; },
         "request \"Get user\""},
        {"request body in a folder", [](Model& m) { request_in(m.managed, "r2")->request.body = kLatin1; },
         "request \"List users\""},
        {"folder name", [](Model& m) { first_folder(m.managed).name = kLatin1; }, "folder"},
        {"collection name", [](Model& m) { m.managed.name = kLatin1; }, "collection"},
        {"environment name", [](Model& m) { m.staging.name = kLatin1; }, "environment"},
        {"history entry", [](Model& m) { m.history.request.url += kLatin1; }, "history entry \"Sent\""},
        {"linked request URL",
         [](Model& m) { request_in(m.folder_linked, "oc-orders/list.yml")->request.url += kLatin1; },
         "request \"List orders\""},
        {"linked folder name", [](Model& m) { first_folder(m.folder_linked).name = kLatin1; }, "folder"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DataRoot root;
        auto const folder = root.path() / "linked";
        auto m = model_in(folder);
        // The first save, with everything valid, gives each item the file that the failing save
        // must then leave in place.
        ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot_of(m)));
        auto const before = loaded_items(root.path());
        // Confirms that items come back under the ids they were saved with, in the managed and the
        // linked collection alike. Without that, the comparison of the two maps would say nothing
        // about them.
        ASSERT_EQ(before.count("request r1"), 1u);
        ASSERT_EQ(before.count("request oc-orders/list.yml"), 1u);

        // One item spoilt, and another change beside it.
        c.spoil(m);
        // Made in a collection that no case spoils, to show that a failing save still writes the
        // changes it can.
        request_in(m.other, "r9")->request.url = "https://changed.example/other";
        auto saved_now = coordinator::save_profile(root.path(), snapshot_of(m));
        EXPECT_FALSE(saved_now) << "the save said ok";
        if (!saved_now) {
            EXPECT_NE(saved_now.error().message.find(c.named), std::string::npos)
                << saved_now.error().message;
            EXPECT_NE(saved_now.error().message.find("not valid UTF-8"), std::string::npos)
                << saved_now.error().message;
        }

        // Loaded from disk again, because the model in memory holds the spoilt text and says
        // nothing about what was kept.
        auto after = loaded_items(root.path());
        EXPECT_EQ(after["request r9"], "Elsewhere https://changed.example/other ");
        // The one intended change is set back to its old value, so the whole maps can be compared.
        // The spoilt item has to read as the first save left it, and no item may be missing or
        // new.
        after["request r9"] = before.at("request r9");
        EXPECT_EQ(after, before) << "an item is not as the last save left it";
    }
}

// The session and the overlays are Velmor's own files: a draft or a secret
// with a byte that is not UTF-8 is kept read as Latin-1, and the files stay
// readable with every other tab and secret in them.
TEST(SaveNotUtf8, ADraftOrSecretThatIsNotUtf8KeepsTheSessionAndOverlaysReadable) {
    DataRoot root;
    auto m = model_in(root.path() / "linked");
    // Spoils a secret and not a visible field: the token becomes "T-Caf" followed by the lone
    // byte.
    request_in(m.managed, "r1")->request.auth.token = std::string("T-") + kLatin1;
    auto s = snapshot_of(m);
    model::RequestTab draft;
    draft.id = "t1";
    draft.request.url = std::string("https://x.test/") + kLatin1;
    model::RequestTab other;
    other.id = "t2";
    other.request = request_with_secrets("T-TAB");
    // The spoilt draft comes first, so the tab after it shows whether the session can still be
    // read beyond the bad text.
    s.tabs = {draft, other};
    (void)coordinator::save_profile(root.path(), s);

    tree_read::LoadErrors errors;
    auto const loaded = load_testing::load_for_save(root.path(), errors);
    EXPECT_TRUE(errors.empty()) << tree_read::load_errors_message(errors).value_or("");
    ASSERT_EQ(loaded.tabs.size(), 2u);
    // The single byte E9 comes back as the character é, which takes two bytes in UTF-8, so the URL
    // is valid text from then on.
    EXPECT_EQ(loaded.tabs[0].request.url, "https://x.test/Caf\u00e9");
    EXPECT_EQ(loaded.tabs[1].request.auth.token, "T-TAB");
    for (auto const& c : *loaded.collections) {
        // The cast is only there to reuse the lookup, and nothing is written through it. Only the
        // managed collection has r2, right beside the request with the spoilt token; for the
        // others the lookup gives null and they are skipped.
        if (auto const* r = request_in(const_cast<RequestCollection&>(c), "r2")) {
            EXPECT_EQ(r->request.auth.token, "T-R2");
        }
    }
}

}  // namespace
}  // namespace app::storage
