#include "frame/ZvTempFile.h"
#include "core/Errors.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace numsieve {
namespace {

void Touch(const std::string& f) {
    ::close(CreateNewFile(f));
}

// Reads one line the child writes to the pipe.
std::string ReadLine(int fd) {
    std::string s;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n') s += c;
    return s;
}

TEST(ZvTempFile, PrivateFolderAndNames) {
    const std::string dir = GetWindowsTempDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(GetWindowsTempDir(), dir);

    std::string f = GetTempFile("~CurTZ.tmp");
    EXPECT_EQ(f.rfind(dir + "~", 0), 0u);
    EXPECT_EQ(fs::path(f).filename().string().size(), 1 + 24 + 1 + 10u);
    EXPECT_EQ(f.substr(f.size() - 11), "_~CurTZ.tmp");
    auto files = TZvTempFileList::Instance().Files();
    EXPECT_NE(std::find(files.begin(), files.end(), f), files.end());

    Touch(f);
    EXPECT_THROW(CreateNewFile(f), EFileError) << "an existing file is never reused";
    TZvTempFileList::Instance().DeleteAll();
    EXPECT_FALSE(fs::exists(f));
    EXPECT_TRUE(TZvTempFileList::Instance().Files().empty());
}

TEST(ZvTempFile, ForkedChildLeavesNoneAndKeepsParentFiles) {
    std::string parentFile = GetTempFile("parent.tmp");
    Touch(parentFile);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string f = GetTempFile("child.tmp");
        ::close(CreateNewFile(f));
        std::string line = GetWindowsTempDir() + "\n" + f + "\n";
        (void)!::write(fds[1], line.data(), line.size());
        ::close(fds[1]);
        std::exit(0); // runs the exit clean-up as a normal end does
    }
    ::close(fds[1]);
    std::string childDir = ReadLine(fds[0]);
    std::string childFile = ReadLine(fds[0]);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(childDir, GetWindowsTempDir()) << "the child works in a folder of its own";
    EXPECT_FALSE(fs::exists(childFile));
    EXPECT_FALSE(fs::exists(childDir));
    EXPECT_TRUE(fs::exists(parentFile)) << "the child must not delete its parent's files";
    EXPECT_TRUE(fs::exists(GetWindowsTempDir()));
    TZvTempFileList::Instance().DeleteAll();
}

TEST(ZvTempFile, FolderOfAKilledProcessIsRemovedAtTheNextStart) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string line = GetWindowsTempDir() + "\n";
        (void)!::write(fds[1], line.data(), line.size());
        for (;;) ::pause();
    }
    ::close(fds[1]);
    std::string deadDir = ReadLine(fds[0]);
    ::close(fds[0]);
    ASSERT_TRUE(fs::exists(deadDir));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(fs::exists(deadDir)) << "nothing ran at the kill";

    // A living process's folder survives the next start; the dead one's goes.
    pid_t next = ::fork();
    if (next == 0) {
        GetWindowsTempDir();
        std::_Exit(0);
    }
    ::waitpid(next, nullptr, 0);
    EXPECT_FALSE(fs::exists(deadDir));
    EXPECT_TRUE(fs::exists(GetWindowsTempDir()));
}

} // namespace
} // namespace numsieve
