// The start-up probe of the outside tools: each is asked for "--version"
// once, gh with its prompts and colours off, and a tool that fails or is
// not there reads as missing afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/git_sync/tool_probe.h"
#include "sync_support.h"

namespace app::git_sync {
namespace {

using namespace testing;

// "exit 0" when the tool answers "--version", else "exit 1"; none: no such tool.
void put_tool(fs::path const& bin, char const* name, char const* script) {
    if (!script) return;
    put(bin / name, std::string("#!/bin/sh\n") + script + "\n");
    ::chmod((bin / name).c_str(), 0755);
}

TEST(ToolProbe, AnswersOfTheToolsOnThePath) {
    struct Case {
        char const* name;
        char const* git;
        char const* gh;
        bool git_found, gh_found;
    } const cases[] = {
        {"both answer", "[ \"$1\" = --version ] && exit 0; exit 1",
         "[ \"$1\" = --version ] && [ \"$GH_PROMPT_DISABLED\" = 1 ] && [ \"$NO_COLOR\" = 1 ] && exit 0; exit "
         "1",
         true, true},
        {"git fails", "exit 1", "exit 0", false, true},
        {"no gh", "exit 0", nullptr, true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        auto const bin = box.path() / "bin";
        fs::create_directories(bin);
        put_tool(bin, "git", c.git);
        put_tool(bin, "gh", c.gh);
        box.env().set("PATH", bin.string());
        box.env().set("GH_PROMPT_DISABLED", std::nullopt);
        box.env().set("NO_COLOR", std::nullopt);
        probe_tools();
        EXPECT_EQ(git_available(), c.git_found);
        EXPECT_EQ(gh_available(), c.gh_found);
    }
    set_tool_answers(std::nullopt, std::nullopt);
    // Unanswered, a tool reads as found: nothing waits on a probe.
    EXPECT_TRUE(git_available());
    EXPECT_TRUE(gh_available());
}

// The git panel's ask: unanswered, git is asked now and the answer kept;
// answered, git is not asked again.
TEST(ToolProbe, GitIsAskedOnlyWhileUnanswered) {
    struct Step {
        char const* git;
        bool forget;
        bool found;
    } const steps[] = {
        {"exit 1", true, false},
        {"exit 0", false, false},  // the kept answer stands
        {"exit 0", true, true},
    };
    Sandbox box;
    auto const bin = box.path() / "bin";
    fs::create_directories(bin);
    box.env().set("PATH", bin.string());
    for (auto const& s : steps) {
        SCOPED_TRACE(s.git);
        put_tool(bin, "git", s.git);
        if (s.forget) {
            set_tool_answers(std::nullopt, std::nullopt);
            EXPECT_EQ(git_answer(), std::nullopt);
        }
        EXPECT_EQ(probe_git(), s.found);
        EXPECT_EQ(git_answer(), s.found);
        EXPECT_EQ(git_available(), s.found);
    }
    set_tool_answers(std::nullopt, std::nullopt);
}

}  // namespace
}  // namespace app::git_sync
