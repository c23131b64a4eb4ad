// A test that hangs is stopped by the binary's time limit and named in the output.
#include <unistd.h>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Run only by the test below, in a child process with a one-second limit.
TEST(TimeLimit, DISABLED_HangsOnPurpose) {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(TimeLimit, AHangingTestFailsWithItsName) {
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // `timeout` only so that this test ends even when the limit does not work.
    const std::string command =
        std::string("DS_TEST_TIME_LIMIT=1 timeout 20 '") + self +
        "' --gtest_also_run_disabled_tests --gtest_filter=TimeLimit.DISABLED_HangsOnPurpose 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, child)) output.append(buffer, n);
    const int status = pclose(child);
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("TIMEOUT ] TimeLimit.DISABLED_HangsOnPurpose"), std::string::npos) << output;
}

}  // namespace
