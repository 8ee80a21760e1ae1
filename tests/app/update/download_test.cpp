/*
 * Runs download_update against the loopback HTTPS server, and the installer and quit hand-off
 * against small shell scripts, all within a temporary tree. Downloads are checked by the returned
 * message and by which files remain under "updates". The scripts write their arguments to a file,
 * so a test can tell whether they ran and how they were called.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/update/download.h"
#include "app/update/installer.h"
#include "update_support.h"

namespace {

using namespace app::update;
using namespace update_testing;

// The update points at /i and /i.sig. Neither has an answer until a test sets one, so both start
// out as 404.
struct Fixture {
    Keys keys;
    Service svc;
    TempTree tree;
    std::string installer = "#!/bin/sh\necho installed\n";
    AvailableUpdate update() {
        return {svc.url("/i"), "Velmor-Setup-x86_64.run", *parse_version("1.3.0"), svc.url("/i.sig")};
    }
    DownloadSettings settings() { return {tree.root, keys.public_hex(), svc.ca()}; }
};

TEST(update_download, GoodSignatureKeepsTheInstaller) {
    Fixture f;
    f.svc.answer("/i", response(200, f.installer));
    f.svc.answer("/i.sig", response(200, f.keys.sign(f.installer)));
    // A file from an earlier download, which a successful one is expected to clear away.
    write_file(f.tree.root / "updates" / "stale.run", "old");
    std::atomic<std::uint64_t> progress{kProgressUnknown};
    auto const path = download_update(f.update(), progress, f.settings());
    ASSERT_TRUE(path) << path.error().message;
    EXPECT_EQ(path->filename(), "velmor-1.3.0-Velmor-Setup-x86_64.run");
    EXPECT_EQ(read_file(*path), f.installer);
    EXPECT_EQ(progress.load(), kProgressDone);
    EXPECT_FALSE(fs::exists(f.tree.root / "updates" / "stale.run"));
    // The name used while downloading ends in .download where the finished file has .run; it must
    // not outlive the download.
    EXPECT_FALSE(fs::exists(f.tree.root / "updates" / "velmor-1.3.0-Velmor-Setup-x86_64.download"));
}

TEST(update_download, BadMissingOrNoKeyDeletesTheFile) {
    struct Case {
        std::string name;
        std::optional<std::string> signature;  // none: 404
        bool key = true;
        std::string expect;
    };
    Fixture f;
    // A signature may come as 64 raw bytes, as sign() makes it, or as 128 hex digits. The 128 a's
    // are therefore well formed and fail only the match, while "short" fits neither form and is
    // malformed.
    Case const cases[] = {
        {"bad", f.keys.sign("another file"), true, "the installer's signature does not match"},
        {"hex of another", std::string(128, 'a'), true, "the installer's signature does not match"},
        {"garbage", std::string("short"), true, "the signature is malformed"},
        {"missing", std::nullopt, true, "signature download answered 404"},
        {"no key", f.keys.sign(f.installer), false, "this build has no update signing key"},
    };
    for (auto const& c : cases) {
        f.svc.answer("/i", response(200, f.installer));
        if (c.signature)
            f.svc.answer("/i.sig", response(200, *c.signature));
        else
            f.svc.answer("/i.sig", response(404, ""));
        std::atomic<std::uint64_t> progress{kProgressUnknown};
        auto settings = f.settings();
        // A blank key counts as none, and the download is then refused even though this row's
        // signature is good.
        if (!c.key) settings.signing_key = " ";
        auto const path = download_update(f.update(), progress, settings);
        ASSERT_FALSE(path) << c.name;
        EXPECT_EQ(path.error().message, c.expect) << c.name;
        EXPECT_FALSE(fs::exists(f.tree.root / "updates" / "velmor-1.3.0-Velmor-Setup-x86_64.run")) << c.name;
    }
}

TEST(update_download, AnsweredStatusAndHttpsOnly) {
    Fixture f;
    std::atomic<std::uint64_t> progress{kProgressUnknown};
    // No answer was set, so the installer itself gets the 404. This message carries the reason
    // phrase, unlike the one for a missing signature.
    auto const missing = download_update(f.update(), progress, f.settings());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "update download answered 404 Not Found");

    LoopbackServer plain([](WireRequest const&) { return response(200, "x"); });
    auto u = f.update();
    u.url = plain.url("/i");
    EXPECT_FALSE(download_update(u, progress, f.settings()));
    // The refusal comes before any connection is used: the plain server would have answered 200.
    EXPECT_TRUE(plain.requests().empty());
}

TEST(update_installer, RunsOnlyASignedInstaller) {
    Keys keys;
    TempTree tree;
    auto const installer = tree.root / "updates" / "setup.run";
    auto const seen = tree.root / "args.txt";
    // Records its arguments, writes two lines to stderr and exits with 3. The expected error gives
    // that code and joins the two lines with a space.
    std::string const script =
        "#!/bin/sh\necho \"$@\" > '" + seen.string() + "'\necho line one >&2\necho line two >&2\nexit 3\n";
    write_file(installer, script);
    // The signature is looked for beside the installer, under its full name plus .sig:
    // setup.run.sig.
    write_file(fs::path(installer).concat(".sig"), keys.sign(script));
    auto const failed = run_installer(installer, tree.root, keys.public_hex());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "the installer failed (exit code: 3): line one line two");
    EXPECT_EQ(read_file(seen), "/verysilent /update=true /MERGETASKS=!desktopicon\n");

    std::string const ok_script = "#!/bin/sh\nexit 0\n";
    write_file(installer, ok_script);
    write_file(fs::path(installer).concat(".sig"), keys.sign(ok_script));
    auto const helper = run_installer(installer, tree.root, keys.public_hex());
    ASSERT_TRUE(helper) << helper.error().message;
    // Success returns the helper's path under the tree, although the test itself puts no file
    // there.
    EXPECT_EQ(*helper, tree.root / "tools" / "velmor-update-helper");

    // Changed after its check: refused, deleted, never run.
    fs::remove(seen);
    // The .sig file still belongs to ok_script, so this script no longer matches although it was
    // signed with the same key earlier. With args.txt removed just before, its absence at the end
    // shows that the script did not run.
    write_file(installer, script);
    auto const changed = run_installer(installer, tree.root, keys.public_hex());
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.error().message, "the installer's signature does not match");
    EXPECT_FALSE(fs::exists(installer));
    EXPECT_FALSE(fs::exists(seen));
}

TEST(update_installer, QuitHandOffAndLeftovers) {
    TempTree tree;
    // An empty tree has nothing to hand off, so no process is started.
    EXPECT_FALSE(hand_off_on_quit(tree.root));
    auto const seen = tree.root / "helper-args.txt";
    // The script appends, so a second start of the helper would show up as a second line.
    write_file(helper_path(tree.root), "#!/bin/sh\necho \"$@\" >> '" + seen.string() + "'\n");
    ::chmod(helper_path(tree.root).c_str(), 0700);
    write_file(tree.root / "updates" / "versions.txt", "");
    auto const pid = hand_off_on_quit(tree.root);
    ASSERT_TRUE(pid);
    // The helper runs as its own process; reading its output before it ends could find the file
    // missing or incomplete.
    wait_for_helper_exit(*pid);
    EXPECT_EQ(read_file(seen), "--launch false\n");

    // The cleanup is tried on a tree without versions.txt. It removes "updates" and "install" but
    // leaves "old" alone while that still holds the program.
    fs::remove(tree.root / "updates" / "versions.txt");
    fs::create_directories(tree.root / "install");
    write_file(tree.root / "old" / "velmor", "x");
    remove_update_leftovers(tree.root);
    EXPECT_FALSE(fs::exists(tree.root / "updates"));
    EXPECT_FALSE(fs::exists(tree.root / "install"));
    EXPECT_TRUE(fs::exists(tree.root / "old" / "velmor"));
}

}  // namespace
