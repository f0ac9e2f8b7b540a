// The game binary's command line and a headless run, as a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"
#include "game/app/GameOptions.h"

namespace {

struct ChildRun {
  int exitCode;
  std::string output;
};

// Runs the binary with a clean display and sound environment; stderr joins stdout.
ChildRun RunBinary(const std::string& args) {
  std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy ") + BP_GAME_BINARY + " " +
                    args + " 2>&1";
  ChildRun run{-1, {}};
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The binary running in a child process of its own, its output read through a pipe.
struct RunningGame {
  explicit RunningGame(std::vector<std::string> args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("DISPLAY");
      std::vector<char*> argv{const_cast<char*>(BP_GAME_BINARY)};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(BP_GAME_BINARY, argv.data());
      _exit(127);
    }
    close(out[1]);
    fd = out[0];
  }
  // Reads until `text` appears in the output (false at its end without it).
  bool ReadUntil(const std::string& text) {
    char buffer[4096];
    while (output.find(text) == std::string::npos) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      output.append(buffer, static_cast<size_t>(n));
    }
    return true;
  }
  // Reads the rest and answers the wait status.
  int Finish() {
    ReadUntil(std::string(1, '\0'));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
  }
  pid_t pid = -1;
  int fd = -1;
  std::string output;
};

std::string TempDataDir(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("bikeparkour-test-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  return dir.string();
}

}  // namespace

TEST(GameBinaryTest, HeadlessRunWithoutDisplayExitsCleanly) {
  std::string dir = TempDataDir("headless");
  ChildRun run = RunBinary("--headless --frames 120 --data-dir " + dir);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("ran 120 frames"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "settings.db"));
  std::filesystem::remove_all(dir);
}

// --stats ends the run with one "stats <name> <number>" line per figure; --bots sets the crowd.
TEST(GameBinaryTest, StatsLinesAndTheBotCount) {
  for (int bots : {0, 8}) {
    std::string dir = TempDataDir("stats");
    ChildRun run = RunBinary("--headless --frames 300 --stats --bots " + std::to_string(bots) + " --data-dir " + dir);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::map<std::string, double> figures;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string tag, name;
      double value = 0;
      if (words >> tag >> name >> value && tag == "stats") figures[name] = value;
    }
    for (const char* name : {"frames", "fps", "frame_ms_median", "frame_ms_p90", "frame_ms_p99", "frame_ms_worst",
                             "cpu_ms_per_frame", "peak_rss_mib", "rss_mib", "process_cpu_ms_per_frame",
                             "first_frame_ms", "play_ms", "play_frames", "play_frame_ms_median", "play_frame_ms_p90",
                             "play_cpu_ms_per_frame", "play_process_cpu_ms_per_frame"})
      EXPECT_TRUE(figures.count(name)) << name << "\n" << run.output;
    EXPECT_EQ(figures["frames"], 300);
    EXPECT_EQ(figures["bots"], bots);
    EXPECT_LE(figures["frame_ms_median"], figures["frame_ms_p90"]);
    EXPECT_LE(figures["frame_ms_p99"], figures["frame_ms_worst"]);
    EXPECT_GT(figures["peak_rss_mib"], 1);
    EXPECT_GT(figures["rss_mib"], 1);
    EXPECT_LE(figures["rss_mib"], figures["peak_rss_mib"] + 1);
    EXPECT_GE(figures["process_cpu_ms_per_frame"], figures["cpu_ms_per_frame"]);
    // The frames after play began are a part of the run, counted once.
    EXPECT_GT(figures["play_frames"], 0);
    EXPECT_LT(figures["play_frames"], figures["frames"]);
    EXPECT_LE(figures["play_frame_ms_median"], figures["play_frame_ms_p90"]);
    EXPECT_GT(figures["play_ms"], figures["first_frame_ms"]);
    // Draw calls belong to a window.
    EXPECT_FALSE(figures.count("draw_calls_per_frame"));
    std::filesystem::remove_all(dir);
  }
}

TEST(GameBinaryTest, HelpVersionAndBadOptions) {
  struct Case {
    std::string args;
    int exitCode;
    std::string mentions;
  };
  for (const Case& c : {Case{"--help", 0, "--headless"}, Case{"--version", 0, "bikeparkour "},
                        Case{"--no-such-option", 2, "usage:"}, Case{"--frames -3", 2, "usage:"},
                        Case{"--window 12by34", 2, "WIDTHxHEIGHT"}, Case{"--fixed-dt 0", 2, "usage:"},
                        Case{"--fixed-dt nan", 2, "usage:"}, Case{"--fixed-dt inf", 2, "usage:"},
                        Case{"--fixed-dt -0.01", 2, "usage:"}, Case{"--max-dt 0", 2, "usage:"}, Case{"--fixed-dt 0x1p-6", 2, "usage:"},
                        Case{"--window -720x1280", 2, "WIDTHxHEIGHT"}, Case{"--window -1x-1", 2, "usage:"},
                        Case{"--window 00x00", 2, "WIDTHxHEIGHT"}, Case{"--window ''", 2, "WIDTHxHEIGHT"},
                        Case{"--frames 0x10", 2, "decimal"}, Case{"--frames 010x", 2, "usage:"},
                        Case{"--seed ''", 2, "usage:"}, Case{"--seed 0x10", 2, "decimal"},
                        Case{"--headless --frames 2 --screenshot /tmp/none.png", 2, "needs a window"},
                        Case{"--bots -1", 2, "usage:"}, Case{"--bots 129", 2, "0 to 128"}, Case{"--bots 0x8", 2, "decimal"},
                        Case{"--screenshot /tmp/none.png", 2, "needs --frames N"},
                        // A scene is a name: nothing outside the scenes folder is read.
                        Case{"--scene /etc/passwd", 2, "never given by path"}, Case{"--scene ../scenes/Main", 2, "usage:"},
                        Case{"--scene ''", 2, "usage:"}}) {
    ChildRun run = RunBinary(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.args << "\n" << run.output;
  }
}

// The usage line of a refused command line names every option that --help lists.
TEST(GameBinaryTest, TheUsageLineNamesEveryOption) {
  const ChildRun help = RunBinary("--help");
  const ChildRun refused = RunBinary("--no-such-option");
  const size_t at = refused.output.find("usage:");
  ASSERT_NE(at, std::string::npos) << refused.output;
  const std::string usage = refused.output.substr(at, refused.output.find('\n', at) - at);
  std::istringstream lines(help.output);
  int options = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t dash = line.find_first_not_of(' ');
    if (dash == std::string::npos || line.compare(dash, 2, "--") != 0) continue;
    const std::string name = line.substr(dash, line.find_first_of(" ,", dash) - dash);
    if (name == "--help" || name == "--version") continue;
    ++options;
    EXPECT_NE(usage.find("[" + name), std::string::npos) << name << " is missing from " << usage;
  }
  EXPECT_GT(options, 10) << help.output;
}

// A game started a second time on the same data folder says so and leaves it to the first;
// paired starts on a new folder never leave one running from memory.
TEST(GameBinaryTest, OneGamePerDataFolder) {
  for (int pair = 0; pair < 6; ++pair) {
    SCOPED_TRACE(pair);
    std::string dir = TempDataDir("pair");
    std::string command = std::string("env -u DISPLAY SDL_AUDIODRIVER=dummy ") + BP_GAME_BINARY +
                          " --headless --frames 60 --data-dir " + dir;
    FILE* first = popen((command + " 2>&1").c_str(), "r");
    FILE* second = popen((command + " 2>&1").c_str(), "r");
    ASSERT_TRUE(first && second);
    std::string outputs[2];
    int codes[2];
    FILE* pipes[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
      char buffer[4096];
      while (size_t n = fread(buffer, 1, sizeof buffer, pipes[i])) outputs[i].append(buffer, n);
      const int status = pclose(pipes[i]);
      codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int ran = 0;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(outputs[i].find("in memory"), std::string::npos) << outputs[i];
      if (codes[i] == 0) {
        ++ran;
        EXPECT_NE(outputs[i].find("ran 60 frames"), std::string::npos) << outputs[i];
      } else {
        EXPECT_EQ(codes[i], 1) << outputs[i];
        // The holder's id is named once it has written it.
        EXPECT_NE(outputs[i].find("is in use by "), std::string::npos) << outputs[i];
      }
    }
    EXPECT_GE(ran, 1);
    std::filesystem::remove_all(dir);
  }

  // While one runs, a second start finds the folder in use.
  std::string dir = TempDataDir("inuse");
  RunningGame running({"--headless", "--frames", "100000000", "--data-dir", dir});
  ASSERT_TRUE(running.ReadUntil("connectivity check is off")) << running.output;
  ChildRun second = RunBinary("--headless --frames 5 --data-dir " + dir);
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_NE(second.output.find("is in use by process " + std::to_string(running.pid)), std::string::npos)
      << second.output;
  EXPECT_NE(second.output.find("--data-dir"), std::string::npos) << second.output;
  kill(running.pid, SIGTERM);
  const int status = running.Finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << running.output;
  std::filesystem::remove_all(dir);
}

// A store that can be read but not written (here its WAL cannot be made) is played from, and
// what the run changed reaches it at a later start.
TEST(GameBinaryTest, AStoreThatCannotBeWrittenIsPlayedFromAndWrittenLater) {
  std::string dir = TempDataDir("readonly");
  const std::filesystem::path file = std::filesystem::path(dir) / "settings.db";
  {
    engine::SettingsStore store;
    ASSERT_TRUE(store.Open(file));
    store.SetInt("FEATURE_UNLOCKED_stage_canyon_1", 1);
  }
  std::filesystem::create_directory(file.string() + "-wal");
  ChildRun blocked = RunBinary("--headless --frames 60 --data-dir " + dir);
  EXPECT_EQ(blocked.exitCode, 0) << blocked.output;
  EXPECT_NE(blocked.output.find("can be read but not written"), std::string::npos) << blocked.output;
  EXPECT_NE(blocked.output.find("Load world: Canyon"), std::string::npos) << "the stored progress is played";
  EXPECT_TRUE(std::filesystem::exists(file.string() + ".unsaved")) << blocked.output;

  std::filesystem::remove(file.string() + "-wal");
  ChildRun later = RunBinary("--headless --frames 10 --data-dir " + dir);
  EXPECT_EQ(later.exitCode, 0) << later.output;
  EXPECT_NE(later.output.find("changes a previous run kept"), std::string::npos) << later.output;
  EXPECT_NE(later.output.find("Load world: Canyon"), std::string::npos) << later.output;
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".unsaved"));
  engine::SettingsStore store;
  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(store.GetInt("day_login"), 1);
  std::filesystem::remove_all(dir);
}

// Under a file size limit a write fails like on a full disk: logged, and the game goes on
// (the limit's signal used to end it before it logged anything).
TEST(GameBinaryTest, WritesPastAFileSizeLimitAreLoggedAndTheGameGoesOn) {
  std::string dir = TempDataDir("fsize");
  const std::string command = std::string("ulimit -f 8; exec env -u DISPLAY SDL_AUDIODRIVER=dummy ") + BP_GAME_BINARY +
                              " --headless --frames 120 --data-dir " + dir + " 2>&1";
  FILE* pipe = popen(("bash -c '" + command + "'").c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string output;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  EXPECT_NE(output.find("ran 120 frames"), std::string::npos) << output;
  EXPECT_NE(output.find("in memory"), std::string::npos) << output;
  std::filesystem::remove_all(dir);
}

// SIGTERM or SIGINT stops a headless run after a whole frame, with the usual clean ending.
TEST(GameBinaryTest, TermAndIntSignalsEndAHeadlessRunCleanly) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    std::string dir = TempDataDir("signal");
    RunningGame game({"--headless", "--frames", "100000000", "--data-dir", dir});
    ASSERT_TRUE(game.ReadUntil("connectivity check is off")) << game.output;
    kill(game.pid, signal);
    const int status = game.Finish();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << game.output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << game.output;
    EXPECT_NE(game.output.find(signal == SIGTERM ? "SIGTERM received" : "SIGINT received"), std::string::npos)
        << game.output;
    EXPECT_NE(game.output.find(" frames"), std::string::npos) << game.output;
    EXPECT_EQ(game.output.find("ran 100000000 frames"), std::string::npos) << game.output;
    std::filesystem::remove_all(dir);
  }
}

TEST(GameBinaryTest, AMissingFirstSceneFailsNamingTheScenesThatCanStart) {
  std::string dir = TempDataDir("noscene");
  ChildRun run = RunBinary("--headless --frames 5 --scene NoSuchWorld --data-dir " + dir);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("no scene 'NoSuchWorld'"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Main, TestCourse"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("or a world's name (Meadow"), std::string::npos) << run.output;
  std::filesystem::remove_all(dir);
}

// A world's name starts the first scene with that world beside it (a world's scene alone has
// no camera or rider), at the world's first stage when none of it is unlocked yet.
TEST(GameBinaryTest, AWorldsNameStartsTheGameInThatWorld) {
  std::string dir = TempDataDir("worldscene");
  ChildRun run = RunBinary("--headless --frames 300 --scene Canyon --data-dir " + dir);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("starting in the world Canyon"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Load world: Canyon"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Load world: Meadow"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  std::filesystem::remove_all(dir);
}

// Without --frames a headless autoplay runs until it has ridden the last stage.
TEST(GameBinaryTest, AutoplayRidesEveryWorldToTheEndAndARestartResumesThere) {
  std::string dir = TempDataDir("autoplay");
  ChildRun first = RunBinary("--headless --autoplay --data-dir " + dir);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("the autoplay has ridden the last stage"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("Load world: Meadow"), std::string::npos) << first.output;
  EXPECT_NE(first.output.find("Load world: Canyon"), std::string::npos) << "the gate leads on";
  // Through a pipe the log carries no colour tags, and every line is a whole line with its level.
  EXPECT_EQ(first.output.find("<color="), std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("</color>"), std::string::npos) << first.output;
  for (size_t start = 0; start < first.output.size();) {
    size_t end = first.output.find('\n', start);
    std::string line = first.output.substr(start, end - start);
    EXPECT_TRUE(line.rfind("[info] ", 0) == 0 || line.rfind("[warning] ", 0) == 0 || line.rfind("[error] ", 0) == 0 ||
                line.rfind("[debug] ", 0) == 0)
        << "a line without its level: '" << line << "'";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A new process starts in the world of the last unlocked stage, past the first world.
  ChildRun second = RunBinary("--headless --frames 120 --data-dir " + dir);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("Load world: "), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("Load world: Meadow"), std::string::npos) << second.output;
  std::filesystem::remove_all(dir);
}

TEST(GameOptionsTest, ParsesEveryOption) {
  const char* argv[] = {"bikeparkour", "--headless", "--frames",  "30",     "--fixed-dt", "0.02", "--max-dt", "0.05",
                        "--data-dir",  "/tmp/x",     "--scene",   "World1", "--seed",     "7",
                        "--window",    "360x640",    "--autoplay", "--stats", "--bots",    "12"};
  game::ParseResult r = game::ParseGameOptions(static_cast<int>(std::size(argv)), argv);
  ASSERT_FALSE(r.exitCode);
  const game::GameOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
  EXPECT_DOUBLE_EQ(o.maxDt, 0.05);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.scene, "World1");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.windowWidth, 360);
  EXPECT_EQ(o.windowHeight, 640);
  EXPECT_TRUE(o.autoplay);
  EXPECT_TRUE(o.stats);
  EXPECT_EQ(o.bots, 12);
}
