// The optimized copy where the test needs POSIX on purpose: a disk that
// fills up (a file size limit) and the benchmark's generator run as a child.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "copy_check.h"
#include "loader/optimize.h"
#include "loader/text_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {


// A disk that fills up while the copy is written: the earlier copy of the
// same name stays whole and no part of the new one is left.
TEST(OptimizedCopy, FailedWriteKeepsTheEarlierCopyWhole) {
    TempWorkDir dir;
    std::string big = "; Kopf\r\nObject A\r\n";
    for (int i = 0; i < 20000; ++i) big += "#define MAKRO_" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    dir.write("daten.ini", big);
    const std::string first = writeOptimizedCopy({"daten.ini"}).path;
    dir.write(first, "#define ALT 1\r\n");

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 4096;
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(writeOptimizedCopy({"daten.ini"}), FileError);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);

    const auto left = copies(dir);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->second, "#define ALT 1\r\n");
}

// Runs the benchmark's data generator without a shell.
std::string generated(std::size_t lines) {
    const std::string out = (fs::temp_directory_path() / ("brumlok-copy-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(lines) + ".ini")).string();
    pid_t child = ::fork();
    if (child == 0) {
        const std::string count = std::to_string(lines);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) ::dup2(devnull, STDOUT_FILENO);
        ::execl(GENERATOR, GENERATOR, count.c_str(), out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << GENERATOR;
    std::string text = readSource(out);
    fs::remove(out);
    return text;
}

TEST(OptimizedCopyEquivalence, GeneratedBenchmarkFiles) {
    for (std::size_t lines : {10000u, 30000u}) {
        const std::string text = generated(lines);
        expectCopyLoadsLikeTheFile(std::to_string(lines) + " generated lines", text);
        expectCopyLoadsLikeTheFile(std::to_string(lines) + " generated lines without placeholder",
                                   withoutLine(text, "#define BRUMLOK_GENERATED"));
    }
}

}  // namespace
