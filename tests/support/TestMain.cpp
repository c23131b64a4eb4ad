// The test binaries' main: Google Test (and Mock) with a time limit on each test, so a test
// that hangs fails under its own name instead of stalling the run. The limit is 45 s, or
// DS_TEST_TIME_LIMIT seconds when set; ctest's own limit per test lies above it.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

unsigned timeLimit = 45;
char timeoutMessage[768];  // written from the signal handler, so prepared beforehand

void onAlarm(int) {
    const ssize_t ignored = write(STDERR_FILENO, timeoutMessage, std::strlen(timeoutMessage));
    (void)ignored;
    _exit(1);
}

class TimeLimit : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        std::snprintf(timeoutMessage, sizeof timeoutMessage,
                      "\n[  TIMEOUT ] %s.%s did not finish within %u s; stopped\n", test.test_suite_name(), test.name(),
                      timeLimit);
        alarm(timeLimit);
    }
    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    if (const char* s = std::getenv("DS_TEST_TIME_LIMIT"); s && std::atoi(s) > 0)
        timeLimit = static_cast<unsigned>(std::atoi(s));
    std::signal(SIGALRM, onAlarm);
    testing::UnitTest::GetInstance()->listeners().Append(new TimeLimit);
    return RUN_ALL_TESTS();
}
