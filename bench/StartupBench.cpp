// The first start-up of a fresh process, as a game meets it: the runtime's start and the export of the real table.
//
//   drune-bench-startup                 one first start-up in this process; prints its CPU time and page faults
//   drune-bench-startup --runs N [--cpu K]
//                                       N fresh processes (this binary run again), each pinned to core K when
//                                       given; quartiles of each part over the runs
//
// Instructions: run it once as `valgrind --tool=callgrind --toggle-collect='*FirstStartup()' drune-bench-startup`
// and read the inclusive counts of FirstStartup, FirstStartupRuntime and FirstStartupExport (callgrind_annotate
// --inclusive=yes). Nothing in this binary exports before the measured export, so every first-time cost (types
// registered, member tables, dispatch tables, atoms, first touch of code and heap) falls inside it, as it does in
// the player.
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "bindings/JsBindingExport.h"
#include "host/modules/DefaultFileSystem.h"
#include "host/modules/FileResolver.h"
#include "host/runtime/JsEngine.h"

extern char** environ;

namespace {

struct Sample {
  double runtimeMs = 0.0;
  double exportMs = 0.0;
  long faults = 0;
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// The two parts the player's start-up step runs (Main::InitializeJs), each a function of its own so callgrind can
// count it by name.
[[gnu::noinline]] void FirstStartupRuntime() {
  Quick::JsEngine::Initialize(System::MakeRef<Quick::DefaultFileSystem>(), System::MakeRef<Quick::FileResolver>());
}
[[gnu::noinline]] void FirstStartupExport() { Quick::JsBindingExport::Export(Quick::JsEngine::defaultNativeContext()); }
[[gnu::noinline]] Sample FirstStartup() {
  Sample s;
  long faults = MinorFaults();
  double t0 = CpuMs();
  FirstStartupRuntime();
  double t1 = CpuMs();
  FirstStartupExport();
  double t2 = CpuMs();
  s.runtimeMs = t1 - t0;
  s.exportMs = t2 - t1;
  s.faults = MinorFaults() - faults;
  return s;
}

int RunOnce() {
  Sample s = FirstStartup();
  size_t bindings = Quick::JsBindingExport::bindingTypeList().size();
  std::printf("runtime_ms %.4f export_ms %.4f total_ms %.4f page_faults %ld bindings %zu\n", s.runtimeMs, s.exportMs,
              s.runtimeMs + s.exportMs, s.faults, bindings);
  // The process ends here as a game's would not; its teardown is not part of the start-up.
  std::fflush(stdout);
  std::_Exit(bindings > 0 ? 0 : 1);
}

// One fresh process: this binary without arguments, its line read back.
bool RunChild(const char* self, Sample& out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  char* argv[] = {const_cast<char*>(self), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  double total = 0.0;
  size_t bindings = 0;
  // The log may share the stream: the figures are on their own line.
  size_t at = text.find("runtime_ms ");
  if (at == std::string::npos) return false;
  return std::sscanf(text.c_str() + at, "runtime_ms %lf export_ms %lf total_ms %lf page_faults %ld bindings %zu",
                     &out.runtimeMs, &out.exportMs, &total, &out.faults, &bindings) == 5;
}

struct Quartiles {
  double q25, median, q75;
};

Quartiles Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    double pos = q * static_cast<double>(v.size() - 1);
    auto lo = static_cast<size_t>(pos);
    size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
  };
  return {at(0.25), at(0.5), at(0.75)};
}

int RunMany(int runs, int cpu) {
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
      std::fprintf(stderr, "drune-bench-startup: cannot pin to core %d\n", cpu);
      return 2;
    }
  }
  std::vector<double> runtime, exported, total, faults;
  for (int i = 0; i < runs; ++i) {
    Sample s;
    if (!RunChild("/proc/self/exe", s)) {
      std::fprintf(stderr, "drune-bench-startup: run %d failed\n", i + 1);
      return 1;
    }
    runtime.push_back(s.runtimeMs);
    exported.push_back(s.exportMs);
    total.push_back(s.runtimeMs + s.exportMs);
    faults.push_back(static_cast<double>(s.faults));
  }
  std::printf("First start-up in a fresh process, CPU time over %d runs%s\n", runs,
              cpu >= 0 ? (" pinned to core " + std::to_string(cpu)).c_str() : "");
  std::printf("%-22s %10s %10s %10s\n", "part", "q25", "median", "q75");
  auto row = [](const char* name, const std::vector<double>& v, const char* unit) {
    Quartiles q = Of(v);
    std::printf("%-22s %10.3f %10.3f %10.3f  %s\n", name, q.q25, q.median, q.q75, unit);
  };
  row("runtime", runtime, "ms");
  row("export", exported, "ms");
  row("runtime + export", total, "ms");
  row("page faults", faults, "faults");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 0;
  int cpu = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--cpu") == 0 && i + 1 < argc) {
      cpu = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: drune-bench-startup [--runs N [--cpu K]]\n");
      return 2;
    }
  }
  return runs > 0 ? RunMany(runs, cpu) : RunOnce();
}
