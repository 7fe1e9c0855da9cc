/*
 * Checks CJobSpool, which copies a job from a file descriptor into a temporary file for the rest
 * of the filter. Take reads the input to its end and, when it succeeds, Path names the file. The
 * file is removed when the spool is destroyed, and also when a read fails or a cancel arrives
 * partway. The tests point TMPDIR at a fresh directory to see that nothing is left behind, and
 * restore it afterwards.
 */
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "integration/cups/JobSpool.h"

namespace {

TEST(JobSpoolTest, CopiesStandardInputAndRemovesTheFile)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string content(200000, 'x');  // more than a pipe holds: written as it is read
    std::string path;
    {
        CJobSpool spool;
        std::string error;
        // A child process writes the content, so Take must drain the pipe while the writer still
        // blocks.
        pid_t writer = fork();
        if (writer == 0) {
            close(fds[0]);
            for (std::size_t done = 0; done < content.size();)
                done += static_cast<std::size_t>(write(fds[1], content.data() + done, content.size() - done));
            _exit(0);
        }
        close(fds[1]);
        // The second argument is where the third test passes its cancel descriptor; here -1.
        ASSERT_TRUE(spool.Take(fds[0], -1, &error)) << error;
        close(fds[0]);
        waitpid(writer, nullptr, 0);
        path = spool.Path();
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), content);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the spooled job goes with the spool";
}

TEST(JobSpoolTest, UnreadableInputLeavesNothing)
{
    // Each test gets a fresh directory through TMPDIR, so an empty directory afterwards shows the
    // spool left no file.
    char directory[] = "/tmp/xpschain-spool-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", directory, 1);
    CJobSpool spool;
    std::string error;
    const int closed = open("/dev/null", O_WRONLY);  // write-only: reading fails
    EXPECT_FALSE(spool.Take(closed, -1, &error));
    close(closed);
    // The error names standard input as what failed, and no path is kept.
    EXPECT_NE(error.find("standard input"), std::string::npos) << error;
    EXPECT_TRUE(spool.Path().empty());
    EXPECT_TRUE(std::filesystem::is_empty(directory)) << "the half-made file is removed";
    std::filesystem::remove_all(directory);
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST(JobSpoolTest, ACancelEndsAStalledReadAndLeavesNothing)
{
    char directory[] = "/tmp/xpschain-spool-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", directory, 1);
    int input[2], cancel[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(cancel), 0);
    // A few bytes, then the sender stalls with its end open; the cancel comes instead.
    ASSERT_EQ(write(input[1], "PK", 2), 2);
    // The cancel byte is already waiting before Take starts, while the input pipe stays open with
    // no end of file.
    ASSERT_EQ(write(cancel[1], "x", 1), 1);
    CJobSpool spool;
    std::string error;
    // Take returns false for a cancel as well, and Cancelled tells that case apart from a read
    // error.
    EXPECT_FALSE(spool.Take(input[0], cancel[0], &error));
    EXPECT_TRUE(spool.Cancelled());
    EXPECT_TRUE(std::filesystem::is_empty(directory)) << "the half-read job is removed";
    for (const int fd : {input[0], input[1], cancel[0], cancel[1]})
        close(fd);
    std::filesystem::remove_all(directory);
    if (saved)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace
