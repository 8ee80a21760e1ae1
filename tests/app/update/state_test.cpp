/*
 * Drives the update state machine through plain calls on an UpdateModel, with no network or files.
 * begin_check enters Checking and hands out a generation and the previous state; finish_check
 * takes both back with the outcome. A found release then goes through apply_progress,
 * finish_download and finish_install under the same generation, ending in Ready or UpdateFailed.
 */
#include <gtest/gtest.h>

#include "app/update/download.h"
#include "app/update/state.h"

namespace {

using namespace app::update;

// The text must parse, as the result is dereferenced unchecked. The signature URL can stay empty
// because nothing is downloaded here.
AvailableUpdate found(std::string_view v) {
    return {"https://d/i", "Velmor-Setup-x86_64.run", *parse_version(v), ""};
}

TEST(update_state, CheckOutcomesFromEachState) {
    struct Case {
        std::string name;
        UpdateState before;
        bool manual;
        CheckOutcome outcome;
        UpdateState after;
        std::optional<std::string> status;  // none: left alone
        bool error = false;
    };
    // An automatic check stays silent unless it finds a release, and its failure puts the earlier
    // Ready back. A manual check reports its result, and its failure replaces the earlier failure
    // state. Finding nothing keeps Ready but clears CheckFailed to Idle.
    Case const cases[] = {
        {"manual nothing from ready", state::Ready{"1.3.0"}, true, NothingNewer{}, state::Ready{"1.3.0"},
         "Velmor is up to date"},
        {"auto failure keeps ready", state::Ready{"1.3.0"}, false, std::string("x"), state::Ready{"1.3.0"},
         std::nullopt},
        {"manual failure from failed", state::UpdateFailed{"1.3.0", "e"}, true, std::string("boom"),
         state::CheckFailed{"boom"}, "Update check failed: boom", true},
        {"manual failure again", state::CheckFailed{"old"}, true, std::string("new"),
         state::CheckFailed{"new"}, "Update check failed: new", true},
        {"auto nothing clears check failure", state::CheckFailed{"old"}, false, NothingNewer{}, state::Idle{},
         std::nullopt},
        {"auto finds a release", state::Idle{}, false, found("1.3.0"),
         state::Downloading{"1.3.0", std::nullopt}, "Downloading Velmor 1.3.0\u2026"},
    };
    for (auto const& c : cases) {
        // Starting at generation 4 lets the 5 below show that a check raises it by exactly one.
        UpdateModel m{c.before, 4, false};
        auto started = begin_check(m, c.manual);
        ASSERT_TRUE(started) << c.name;
        EXPECT_EQ(m.generation, 5u);
        EXPECT_EQ(m.state, UpdateState(state::Checking{}));
        EXPECT_EQ(started->status.has_value(), c.manual) << c.name;
        // The model holds only Checking by now, so the state to fall back to has to come from
        // started->previous.
        auto applied = finish_check(m, started->generation, started->previous, c.manual, c.outcome);
        ASSERT_TRUE(applied) << c.name;
        EXPECT_EQ(m.state, c.after) << c.name;
        // Stops the test on a mismatch, since the lines below dereference the status whenever one
        // is expected.
        ASSERT_EQ(applied->status.has_value(), c.status.has_value()) << c.name;
        if (c.status) {
            EXPECT_EQ(applied->status->text, *c.status) << c.name;
            EXPECT_EQ(applied->status->is_error, c.error) << c.name;
        }
    }
}

TEST(update_state, BusyStatesAndStaleGenerations) {
    UpdateModel m{state::Downloading{"1.3.0", std::nullopt}, 1, false};
    // A running download blocks even a manual check. The generation must stay as it is, or the
    // download's own results would be taken for stale ones.
    EXPECT_FALSE(begin_check(m, true));
    EXPECT_EQ(m.generation, 1u);

    UpdateModel idle;
    auto first = begin_check(idle, false);
    ASSERT_TRUE(first);
    // A result of an older generation is dropped.
    EXPECT_FALSE(finish_check(idle, first->generation - 1, first->previous, false, NothingNewer{}));
    EXPECT_EQ(idle.state, UpdateState(state::Checking{}));
}

TEST(update_state, DownloadAndInstallChain) {
    UpdateModel m;
    auto started = begin_check(m, false);
    auto applied = finish_check(m, started->generation, started->previous, false, found("1.3.0"));
    ASSERT_TRUE(applied && applied->download);
    // Unknown progress is accepted but leaves the fraction empty.
    EXPECT_TRUE(apply_progress(m, started->generation, kProgressUnknown));
    EXPECT_EQ(m.state, UpdateState(state::Downloading{"1.3.0", std::nullopt}));
    // Progress counts in millionths: 250'000 becomes 0.25, which a float holds exactly, so
    // comparing for equality works.
    EXPECT_TRUE(apply_progress(m, started->generation, 250'000));
    EXPECT_EQ(m.state, UpdateState(state::Downloading{"1.3.0", 0.25f}));
    EXPECT_FALSE(apply_progress(m, started->generation + 1, 0));

    auto s = finish_download(m, started->generation, "1.3.0", std::nullopt);
    EXPECT_EQ(s->text, "Installing Velmor 1.3.0\u2026");
    // The generation still matches, but the model is installing by now; a late progress report
    // must not pull it back to Downloading.
    EXPECT_FALSE(apply_progress(m, started->generation, 0));
    s = finish_install(m, started->generation, "1.3.0", std::nullopt);
    EXPECT_EQ(s->text, "Velmor 1.3.0 is ready to use");
    EXPECT_EQ(m.state, UpdateState(state::Ready{"1.3.0"}));

    // Ready does not block checks; a failed download becomes UpdateFailed.
    started = begin_check(m, false);
    ASSERT_TRUE(started);
    (void)finish_check(m, started->generation, started->previous, false, found("1.3.0"));
    // The last argument is the error: nullopt moves on to installing, a text ends in UpdateFailed.
    s = finish_download(m, started->generation, "1.3.0",
                        std::string("update download answered 404 Not Found"));
    EXPECT_EQ(s->text, "Update download failed: update download answered 404 Not Found");
    EXPECT_TRUE(s->is_error);
    EXPECT_EQ(m.state, UpdateState(state::UpdateFailed{"1.3.0", "update download answered 404 Not Found"}));
    // UpdateFailed does not block a new check either, so the same version can be tried again.
    started = begin_check(m, false);
    (void)finish_check(m, started->generation, started->previous, false, found("1.3.0"));
    (void)finish_download(m, started->generation, "1.3.0", std::nullopt);
    s = finish_install(m, started->generation, "1.3.0",
                       std::string("the installer failed (exit code: 3): x"));
    EXPECT_EQ(s->text, "Update installation failed: the installer failed (exit code: 3): x");
}

}  // namespace
