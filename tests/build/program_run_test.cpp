// The whole program, started as the run command starts it: from the build
// folder, on the project's data set, with a user data folder of its own.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/decider_run_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_root = pattern;
    m_output = m_root / "output.txt";
  }
  void TearDown() override { fs::remove_all(m_root); }

  // Starts the program with its output going to a file; answers its id.
  pid_t Start() {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, DECIDER_TEST_BUILD_FOLDER);
    std::vector<std::string> variables = {"XDG_DATA_HOME=" + m_root.string()};
    for (char** variable = environ; *variable; ++variable) {
      if (std::string(*variable).rfind("XDG_DATA_HOME=", 0) != 0) variables.emplace_back(*variable);
    }
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    char program[] = DECIDER_TEST_PROGRAM;
    char* arguments[] = {program, nullptr};
    pid_t child = -1;
    const int result = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? child : -1;
  }

  // Waits for the program's end (at most a minute); its exit code, or -1000
  // when it did not end by itself.
  int Wait(pid_t child) {
    for (int i = 0; i < 600; ++i) {
      int status = 0;
      if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1000;
  }

  std::string Output() const {
    std::string text;
    if (FILE* file = fopen(m_output.c_str(), "rb")) {
      char buffer[4096];
      size_t read = 0;
      while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, read);
      fclose(file);
    }
    return text;
  }

  bool HasMarker() const { return fs::exists(m_root / "Decider" / "a.dat"); }

  fs::path m_root;
  fs::path m_output;
};

// One test, so that no two copies of the program run at once: the second
// would be refused as a second instance.
TEST_F(ProgramRunTest, RunsToItsFirstStateAndEndsCleanlyAndAKilledRunMeansSafeMode) {
  const pid_t child = Start();
  ASSERT_GT(child, 0);
  EXPECT_EQ(Wait(child), 0);
  const std::string output = Output();
  for (const char* line : {"decider: first state entered", "safeMode=no",
                           "decider: registration core, base, game, rules, ai, sim, app.network, attributes, "
                           "listeners, rendering, app\n",
                           "decider: postRegistrationCallback seen registrar=yes",
                           "decider: service getMarshaller ok", "decider: service getVersion ok",
                           "decider: service getLocationManager ok", "decider: service getControlManager ok",
                           "decider: value inputDevices 6", "decider: first state done"}) {
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  }
  EXPECT_EQ(output.find("error"), std::string::npos) << output;
  EXPECT_FALSE(HasMarker());

  const pid_t killed = Start();
  ASSERT_GT(killed, 0);
  // Killed as soon as its marker exists: the whole run takes a fraction of a
  // second, and the marker lives from the entry's first steps to its last.
  for (int i = 0; i < 60000 && !HasMarker(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(500));
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  EXPECT_TRUE(HasMarker()) << "a run that did not end cleanly leaves its marker";

  const pid_t next = Start();
  ASSERT_GT(next, 0);
  EXPECT_EQ(Wait(next), 0);
  EXPECT_NE(Output().find("safeMode=yes"), std::string::npos) << Output();
  EXPECT_FALSE(HasMarker());

  const pid_t third = Start();
  ASSERT_GT(third, 0);
  EXPECT_EQ(Wait(third), 0);
  EXPECT_NE(Output().find("safeMode=no"), std::string::npos) << Output();
}

}  // namespace
