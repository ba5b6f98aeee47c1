// The frame against what a user could run instead: the same deterministic run of this build and
// of the Windows build under Wine's Direct3D 8, on the same display and GL driver, alternating
// which goes first. scripts/bench-windows.sh sets TARNWICK_WINDOWS_PROGRAM, the display, the
// Wine prefix and the driver.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct Measured {
  double wallSeconds = 0;
  double cpuSeconds = 0;  // the process and the children it waited for (not the Wine server)
  long peakKb = 0;
  bool ok = false;
};

// Runs `command` through the shell from the repository root, stdin, stdout and stderr nowhere.
Measured measure(const std::string& command) {
  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const std::string line = "cd '" TARNWICK_SOURCE_DIR "' && exec " + command + " </dev/null >/dev/null 2>&1";
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return measured;
  measured.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  measured.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  measured.peakKb = usage.ru_maxrss;
  measured.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return measured;
}

// Start-up and a short run, then the long run: the frames between them cost the difference.
constexpr int shortRun = 100;
constexpr int longRun = 600;

struct BuildFigures {
  double startWall = 0;     // process start to the end of frame 100 and exit
  double frameWall = 0;     // per frame, between the two runs
  double frameCpu = 0;
  long peakKb = 0;          // of the long run
  int runs = 0;
};

bool runBuild(const std::string& program, const std::string& script, BuildFigures& figures) {
  const std::string flags = " --frame-time 0.02 --seed 7 --script " + script + " --frames ";
  const Measured brief = measure(program + flags + std::to_string(shortRun));
  const Measured full = measure(program + flags + std::to_string(longRun));
  if (!brief.ok || !full.ok) return false;
  figures.startWall += brief.wallSeconds;
  figures.frameWall += (full.wallSeconds - brief.wallSeconds) / (longRun - shortRun);
  figures.frameCpu += (full.cpuSeconds - brief.cpuSeconds) / (longRun - shortRun);
  figures.peakKb = std::max(figures.peakKb, full.peakKb);
  ++figures.runs;
  return true;
}

// A walk with the fire button held from frame 20, so fired lights fill the room.
std::string writeScript() {
  const std::string path = "/tmp/tarnwick_windows_bench_script.txt";
  std::ofstream script(path);
  script << "10 key W down\n20 button left down\n200 key W up\n210 key Right down\n260 key Right up\n";
  return path;
}

void WindowsBuildUnderWine(benchmark::State& state) {
  const char* windowsProgram = std::getenv("TARNWICK_WINDOWS_PROGRAM");
  if (!windowsProgram || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs TARNWICK_WINDOWS_PROGRAM and a display: scripts/bench-windows.sh");
    return;
  }
  const std::string ours = "'" TARNWICK_BINARY_DIR "/vost_tarnwick'";
  const std::string windows = "wine '" + std::string(windowsProgram) + "'";
  const std::string script = writeScript();
  BuildFigures native, wine;
  int pair = 0;
  for (auto _ : state) {
    // The build that goes first alternates, so a drift of the machine's load hits both.
    const bool oursFirst = pair++ % 2 == 0;
    const bool ran = oursFirst ? runBuild(ours, script, native) && runBuild(windows, script, wine)
                               : runBuild(windows, script, wine) && runBuild(ours, script, native);
    if (!ran) {
      state.SkipWithError("a run failed");
      return;
    }
  }
  auto mean = [](double total, int runs) { return total / runs; };
  const double oursFrame = mean(native.frameWall, native.runs), wineFrame = mean(wine.frameWall, wine.runs);
  const double oursCpu = mean(native.frameCpu, native.runs), wineCpu = mean(wine.frameCpu, wine.runs);
  const double oursStart = mean(native.startWall, native.runs), wineStart = mean(wine.startWall, wine.runs);
  state.counters["ours_frame_ms"] = oursFrame * 1e3;
  state.counters["wine_frame_ms"] = wineFrame * 1e3;
  state.counters["frame_wall_ratio"] = oursFrame / wineFrame;
  state.counters["ours_frame_cpu_ms"] = oursCpu * 1e3;
  state.counters["wine_frame_cpu_ms"] = wineCpu * 1e3;
  state.counters["frame_cpu_ratio"] = oursCpu / wineCpu;
  state.counters["ours_start_s"] = oursStart;
  state.counters["wine_start_s"] = wineStart;
  state.counters["start_ratio"] = oursStart / wineStart;
  state.counters["ours_peak_MB"] = double(native.peakKb) / 1024;
  state.counters["wine_peak_MB"] = double(wine.peakKb) / 1024;
  state.counters["peak_ratio"] = double(native.peakKb) / double(wine.peakKb);
}

BENCHMARK(WindowsBuildUnderWine)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
