// The contained renderer's guard against a renderer that hangs, with a stand-in renderer program.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/render/ContainedRenderer.h"
#include "tests/support/ScratchDirectory.h"

namespace {

class ContainedRendererTest : public testing::Test {
protected:

    // A renderer program running script (sh) in place of drawing.
    std::string Program(const std::string& script)
    {
        const std::string path = directory_ + "/renderer";
        std::ofstream(path) << "#!/bin/sh\n" << script;
        chmod(path.c_str(), 0700);
        return path;
    }

    CScratchDirectory scratch_;
    const std::string& directory_ = scratch_.Path();
};

TEST_F(ContainedRendererTest, EndsARendererSilentOnAPageForLongerThanTheLimit)
{
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::size_t> failed;  // pages reported as not drawn
    };
    // The first run hangs on its first page; a second run (from the next page) draws the rest.
    const std::string once = "[ -e '" + directory_ + "/ran' ] && { echo 'begin 0'; echo done; exit 0; }\n: > '" + directory_ +
                             "/ran'\n";
    const Case cases[] = {
        {"a hang", once + "echo 'begin 0'\nexec sleep 30\n", {0}},
        {"slow pages, each within the limit", "echo 'begin 0'\nsleep 1.2\necho 'begin 1'\nsleep 1.2\necho done\n", {}},
    };
    for (const Case& c : cases) {
        std::remove((directory_ + "/ran").c_str());
        CContainedRenderer renderer(Program(c.script), std::chrono::seconds(2));
        // Each case draws into a directory of its own.
        const std::string drawings = directory_ + "/" + std::to_string(&c - cases);
        ASSERT_EQ(mkdir(drawings.c_str(), 0700), 0);
        RenderJob job{directory_ + "/sheets.xps", {{0, 816, 1056}, {1, 816, 1056}}, RenderTarget::kPictures, drawings, 96};
        RenderResult result;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(renderer.Render(job, &result, &error)) << c.name << ": " << error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
        std::vector<std::size_t> failed;
        for (const PageFailure& failure : result.failures) {
            failed.push_back(failure.page);
            EXPECT_EQ(failure.reason, "the renderer took more than 2 seconds to draw it") << c.name;
        }
        EXPECT_EQ(failed, c.failed) << c.name;
    }
}

} // namespace
