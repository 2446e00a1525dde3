#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testing/temporary_data_home.h"
#include "tests/tools/render_tool_files.h"

namespace
{

namespace fs = std::filesystem;

using talvik::testing::Audio;
using talvik::testing::Listing;
using talvik::testing::ReadText;
using talvik::testing::Sine;
using talvik::testing::WriteWav;

// The signals that end a render, each of which must take its partial files with it.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM};

// The render as a shell starts it: its own process with the given standard input and
// output, the ending signals at their defaults unless told to ignore one, no core file.
class RunningRender
{
public:
  RunningRender(const std::vector<std::string>& arguments, int input, int output, const fs::path& log,
                int ignoredSignal = 0)
  {
    std::vector<std::string> words{TALVIK_RENDER_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    const int logFile = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    mPid = fork();
    if (mPid == 0)
    {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      for (int signalNumber : kEndingSignals)
        signal(signalNumber, signalNumber == ignoredSignal ? SIG_IGN : SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      dup2(input, STDIN_FILENO);
      dup2(output >= 0 ? output : logFile, STDOUT_FILENO);
      dup2(logFile, STDERR_FILENO);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(logFile);
  }

  ~RunningRender()
  {
    if (mPid > 0 && !mStatus)
    {
      kill(mPid, SIGKILL);
      Wait();
    }
  }

  RunningRender(const RunningRender&) = delete;
  RunningRender& operator=(const RunningRender&) = delete;

  bool Running()
  {
    if (mStatus)
      return false;
    int status = 0;
    if (waitpid(mPid, &status, WNOHANG) != mPid)
      return true;
    mStatus = status;
    return false;
  }

  int Wait()
  {
    if (!mStatus)
    {
      int status = 0;
      while (waitpid(mPid, &status, 0) < 0 && errno == EINTR)
      {
      }
      mStatus = status;
    }
    return *mStatus;
  }

  pid_t Pid() const { return mPid; }

private:
  pid_t mPid = -1;
  std::optional<int> mStatus;
};

// Writing into a pipe whose reader has gone fails instead of ending the test.
class PipeSignalIgnored
{
public:
  PipeSignalIgnored() { mPrevious = signal(SIGPIPE, SIG_IGN); }
  ~PipeSignalIgnored() { signal(SIGPIPE, mPrevious); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;

private:
  sighandler_t mPrevious;
};

bool WriteAll(int descriptor, const std::string& bytes)
{
  size_t done = 0;
  while (done < bytes.size())
  {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0)
      return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

class RenderSignalsTest : public ::testing::Test
{
protected:
  RenderSignalsTest()
  {
    fs::create_directory(files);
    std::ofstream(files / "out.wav") << "the last render";
    std::ofstream(files / "state.bin") << "the last state";
    // A WAV stream of unknown length, as a program writing into a pipe sends it: the
    // render reads what arrives and waits for more.
    WriteWav(folder / "source.wav", Sine(48000, 1, 0.5, 200));
    stream = ReadText(folder / "source.wav");
    stream.replace(4, 4, "\xff\xff\xff\xff");
    stream.replace(stream.find("data") + 4, 4, "\xff\xff\xff\xff");
  }

  // Waits until the render has written this much of its new output: it is running, its
  // signal handlers are in place and its partial files exist.
  ::testing::AssertionResult RenderingUnderWay(RunningRender& render, uintmax_t bytes)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
      if (!render.Running())
        return ::testing::AssertionFailure() << "the render ended early:\n" << ReadText(log);
      for (const auto& entry : fs::directory_iterator(files))
      {
        std::error_code ignored;
        if (entry.path().filename().string().starts_with(".out.wav.partial-") && entry.file_size(ignored) >= bytes)
          return ::testing::AssertionSuccess();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ::testing::AssertionFailure() << "no output after a minute:\n" << ReadText(log);
  }

  void ExpectOldFilesOnly()
  {
    EXPECT_EQ(ReadText(files / "out.wav"), "the last render");
    EXPECT_EQ(ReadText(files / "state.bin"), "the last state");
    EXPECT_EQ(Listing(files), (std::vector<std::string>{"out.wav", "state.bin"}));
  }

  std::vector<std::string> Arguments() const
  {
    return {"--state-out", (files / "state.bin").string(), "-", (files / "out.wav").string()};
  }

  talvik::testing::TemporaryDataHome home;
  fs::path folder = home.Path();
  // Apart from the plug-in's own data folder and the log.
  fs::path files = folder / "render";
  fs::path log = folder / "render.log";
  std::string stream;
  PipeSignalIgnored pipeSignalIgnored;
};

TEST_F(RenderSignalsTest, AnEndingSignalLeavesTheOldFilesAndNoPartOfTheNewOnes)
{
  for (int signalNumber : kEndingSignals)
  {
    SCOPED_TRACE(strsignal(signalNumber));
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    RunningRender render(Arguments(), input[0], -1, log);
    close(input[0]);
    // Half the stream, and the pipe stays open: the render waits for the rest.
    ASSERT_TRUE(WriteAll(input[1], stream.substr(0, stream.size() / 2)));
    ASSERT_TRUE(RenderingUnderWay(render, 16384));

    ASSERT_EQ(kill(render.Pid(), signalNumber), 0);
    const int status = render.Wait();
    close(input[1]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << "status " << status << "\n"
                                                                         << ReadText(log);
    ExpectOldFilesOnly();
  }
}

TEST_F(RenderSignalsTest, ASignalTheRenderWasStartedToIgnoreDoesNotStopIt)
{
  int input[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  // As under nohup.
  RunningRender render(Arguments(), input[0], -1, log, SIGHUP);
  close(input[0]);
  ASSERT_TRUE(WriteAll(input[1], stream.substr(0, stream.size() / 2)));
  ASSERT_TRUE(RenderingUnderWay(render, 16384));
  ASSERT_EQ(kill(render.Pid(), SIGHUP), 0);
  ASSERT_TRUE(WriteAll(input[1], stream.substr(stream.size() / 2)));
  close(input[1]);
  const int status = render.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << ReadText(log);
  EXPECT_EQ(talvik::testing::ReadWav(files / "out.wav").interleaved.size(), 24000u);
  EXPECT_NE(ReadText(files / "state.bin"), "the last state");
  EXPECT_EQ(Listing(files), (std::vector<std::string>{"out.wav", "state.bin"}));
}

// A program reading the render's standard output quits early, as head does.
TEST_F(RenderSignalsTest, AReaderThatQuitsEndsTheRenderWithoutItsStateFile)
{
  // More than a pipe holds.
  WriteWav(folder / "long.wav", Sine(48000, 2, 0.5, 200));
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  RunningRender render({"--state-out", (files / "state.bin").string(), (folder / "long.wav").string(), "-"}, nothing,
                       output[1], log);
  close(nothing);
  close(output[1]);
  char head[1000];
  size_t taken = 0;
  while (taken < sizeof head)
  {
    const ssize_t count = read(output[0], head + taken, sizeof head - taken);
    ASSERT_GT(count, 0) << ReadText(log);
    taken += static_cast<size_t>(count);
  }
  EXPECT_EQ(std::string(head, 4), "RIFF");
  close(output[0]);
  const int status = render.Wait();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status << "\n" << ReadText(log);
  ExpectOldFilesOnly();
}

} // namespace
