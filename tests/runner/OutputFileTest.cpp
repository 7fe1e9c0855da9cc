// The output appears under its name only once the job went through.
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/runner/OutputFile.h"

namespace {

// Each test gets a fresh temporary directory. TearDown unlinks every entry that Names lists, then
// removes the directory.
class OutputFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/xpschain-output-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        directory = pattern;
    }
    void TearDown() override
    {
        for (const std::string& name : Names())
            unlink((directory + "/" + name).c_str());
        rmdir(directory.c_str());
    }
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        DIR* dir = opendir(directory.c_str());
        // readdir returns null at the end of the directory, which ends the loop. The "." and ".."
        // entries are skipped so that only the files the tests made are counted.
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        closedir(dir);
        return names;
    }

    std::string directory;
};

// Until Commit, the only entry is a temporary file beside the output whose name starts with a dot.
// After Commit the temporary name is gone and out.prn holds the written bytes.
TEST_F(OutputFileTest, CommitPutsTheBytesUnderTheFinalName)
{
    COutputFile output;
    std::string error;
    ASSERT_TRUE(output.Create(directory + "/out.prn", &error)) << error;
    // Comparing the prefix with directory + "/" checks that the temporary file sits in the
    // output's own directory.
    EXPECT_EQ(directory + "/", output.TemporaryPath().substr(0, directory.size() + 1)) << "beside the output";
    EXPECT_EQ(std::set<std::string>{output.TemporaryPath().substr(directory.size() + 1)}, Names());
    EXPECT_EQ('.', output.TemporaryPath()[directory.size() + 1]) << "hidden while it is written";
    ASSERT_EQ(5, write(output.Descriptor(), "bytes", 5));
    ASSERT_TRUE(output.Commit(&error)) << error;
    EXPECT_EQ(std::set<std::string>{"out.prn"}, Names());
    std::ifstream file(directory + "/out.prn");
    std::string content;
    file >> content;
    EXPECT_EQ("bytes", content);
}

// Discard removes the temporary file. Destroying an uncommitted COutputFile removes it too, even
// after another writer replaced the file at that path.
TEST_F(OutputFileTest, AFileNotCommittedLeavesNothing)
{
    {
        COutputFile discarded;
        std::string error;
        ASSERT_TRUE(discarded.Create(directory + "/a.xps", &error));
        discarded.Discard();
        EXPECT_TRUE(Names().empty());
        COutputFile dropped;
        ASSERT_TRUE(dropped.Create(directory + "/b.xps", &error));
        // A writer that replaced the file by its name is cleaned up the same way.
        std::ofstream(dropped.TemporaryPath()) << "replaced";
    }
    EXPECT_TRUE(Names().empty());
}

TEST_F(OutputFileTest, AnUnwritableDirectoryIsReported)
{
    COutputFile output;
    std::string error;
    // A missing parent directory fails and the error names the path given.
    EXPECT_FALSE(output.Create(directory + "/missing/out.xps", &error));
    EXPECT_NE(std::string::npos, error.find("/missing/out.xps")) << error;
    // A path ending in a slash has no file name and is refused as well.
    EXPECT_FALSE(output.Create(directory + "/", &error));
}

// A converter or font helper the filters start must not inherit the open output.
TEST_F(OutputFileTest, TheTemporaryFileIsClosedOnExec)
{
    COutputFile output;
    std::string error;
    ASSERT_TRUE(output.Create(directory + "/out.prn", &error)) << error;
    // FD_CLOEXEC on the descriptor closes it in any program started through exec.
    EXPECT_NE(0, fcntl(output.Descriptor(), F_GETFD) & FD_CLOEXEC);
}

// The temporary name adds to the output's name; a name of the longest length still works.
TEST_F(OutputFileTest, ALongNameGetsAShorterTemporaryName)
{
    // 255 characters is the usual limit for a file name, so putting a dot before the name would
    // exceed it. The test asks only that the temporary name still begins with a dot and the name's
    // first characters, and that Commit produces the full name.
    const std::string name(255, 'n');
    COutputFile output;
    std::string error;
    ASSERT_TRUE(output.Create(directory + "/" + name, &error)) << error;
    EXPECT_EQ(".nnn", output.TemporaryPath().substr(directory.size() + 1, 4));
    ASSERT_TRUE(output.Commit(&error)) << error;
    EXPECT_EQ(std::set<std::string>{name}, Names());
}

// The output replaces the file a link leads to, taking over its mode; the link stays a link.
TEST_F(OutputFileTest, ALinkIsWrittenThroughAndTheReplacedModeKept)
{
    std::ofstream(directory + "/target") << "old";
    ASSERT_EQ(0, chmod((directory + "/target").c_str(), 0604));
    ASSERT_EQ(0, symlink("target", (directory + "/link").c_str()));
    COutputFile output;
    std::string error;
    ASSERT_TRUE(output.Create(directory + "/link", &error)) << error;
    // FinalPath follows the relative link to the file it names.
    EXPECT_EQ(directory + "/target", output.FinalPath());
    ASSERT_EQ(3, write(output.Descriptor(), "new", 3));
    ASSERT_TRUE(output.Commit(&error)) << error;

    // lstat shows the link is still a link, and stat through it shows the target kept mode 0604
    // and holds the new bytes. No third entry is left behind.
    struct stat link {}, target {};
    ASSERT_EQ(0, lstat((directory + "/link").c_str(), &link));
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_EQ(0, stat((directory + "/target").c_str(), &target));
    EXPECT_EQ(0604u, target.st_mode & 07777);
    std::string content;
    std::ifstream(directory + "/link") >> content;
    EXPECT_EQ("new", content);
    EXPECT_EQ((std::set<std::string>{"link", "target"}), Names());
}

TEST_F(OutputFileTest, ALinkThatLeadsNowhereIsRefused)
{
    ASSERT_EQ(0, symlink("missing", (directory + "/link").c_str()));
    COutputFile output;
    std::string error;
    // A link to a missing file is refused with an error about the symbolic link, and nothing is
    // created beside it.
    EXPECT_FALSE(output.Create(directory + "/link", &error));
    EXPECT_NE(std::string::npos, error.find("symbolic link")) << error;
    EXPECT_EQ(std::set<std::string>{"link"}, Names());
}

} // namespace
