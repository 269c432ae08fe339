// The program from its start to its first state and to its exit, on the
// project's data set (each run with a fresh user data folder). The time to
// the first state is read from the program's own line, seen on its output
// pipe; the exit is the child's end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct RunTimes {
  double firstStateSeconds = 0;
  double exitSeconds = 0;
  bool ok = false;
};

RunTimes RunOnce(const std::string& dataHome) {
  using Clock = std::chrono::steady_clock;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addchdir_np(&actions, DECIDER_BENCH_BUILD_FOLDER);
  std::vector<std::string> variables = {"XDG_DATA_HOME=" + dataHome};
  for (char** variable = environ; *variable; ++variable) {
    if (std::string(*variable).rfind("XDG_DATA_HOME=", 0) != 0) variables.emplace_back(*variable);
  }
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  char program[] = DECIDER_BENCH_PROGRAM;
  char* arguments[] = {program, nullptr};
  const Clock::time_point start = Clock::now();
  pid_t child = -1;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  RunTimes times;
  if (spawned != 0) {
    close(pipeEnds[0]);
    return times;
  }
  std::string output;
  char buffer[4096];
  ssize_t read = 0;
  while ((read = ::read(pipeEnds[0], buffer, sizeof(buffer))) > 0) {
    const bool seen = output.find("first state entered") != std::string::npos;
    output.append(buffer, static_cast<size_t>(read));
    if (!seen && output.find("first state entered") != std::string::npos) {
      times.firstStateSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  times.exitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  times.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && times.firstStateSeconds > 0;
  return times;
}

void BM_ProgramStartToFirstStateAndExit(benchmark::State& state) {
  char pattern[] = "/tmp/decider_bench_XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double firstState = 0;
  for (auto _ : state) {
    const RunTimes times = RunOnce(pattern);
    if (!times.ok) {
      state.SkipWithError("the program did not reach its first state and end with 0");
      break;
    }
    firstState += times.firstStateSeconds;
    state.SetIterationTime(times.exitSeconds);
  }
  state.counters["first_state_ms"] =
      benchmark::Counter(firstState * 1000.0 / static_cast<double>(state.iterations() ? state.iterations() : 1));
  std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_ProgramStartToFirstStateAndExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
