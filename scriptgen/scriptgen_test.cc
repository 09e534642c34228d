// Runs the built scriptgen as a user would: bytes in, bytes out, exit status.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "harness_version.h"

namespace {

// The status stays -1 until a run sets it. Out stays empty when standard output was closed or was
// a device.
struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
};

// Reads the whole file as bytes. A file that cannot be opened yields an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// A file in this test process's own scratch folder, which goes when the
// process ends.
std::string TempPath(const char* what) {
  // Built once, on the first call, so every run in this process shares one folder and reuses the
  // same "in", "out" and "err" files. Each run rewrites them. The destructor removes the folder
  // when the process exits.
  static const struct ScratchFolder {
    ScratchFolder() {
      std::string pattern = ::testing::TempDir() + "scriptgen_XXXXXX";
      if (mkdtemp(&pattern[0]) != nullptr) path = pattern;
    }
    ~ScratchFolder() {
      if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
  } scratch;
  return scratch.path + "/" + what;
}

// A normal exit gives its code. A signal gives 128 plus its number, as shells report it: SIGSEGV
// (11) gives 139.
int ExitStatusOf(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts scriptgen with the given standard input and output paths (an empty
// output path leaves standard output closed), arguments and current folder.
Outcome RunWith(const std::string& in_path, const std::string& out_path,
                const std::vector<std::string>& arguments = {}, const std::string& folder = ".") {
  const std::string err_path = TempPath("err");
  // execv wants a null-terminated array of char pointers. The strings belong to arguments, which
  // outlives the exec in the child.
  std::vector<char*> argv{const_cast<char*>("scriptgen")};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(in_path.c_str(), O_RDONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, STDIN_FILENO);
    dup2(err, STDERR_FILENO);
    // Closing first means an empty out_path leaves descriptor 1 closed in scriptgen. The
    // failed-write test relies on that.
    close(STDOUT_FILENO);
    if (!out_path.empty()) {
      const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
    }
    // The files are opened before chdir, so their paths are resolved from the test's folder, not
    // from the folder scriptgen runs in. The codes 126 and 127 tell a failed chdir from a failed
    // exec.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execv(SCRIPTGEN_PATH, argv.data());
    _exit(127);
  }
  Outcome run;
  run.status = ExitStatusOf(child);
  run.err = ReadFile(err_path);
  // Device paths such as /dev/full are written to but never read back.
  if (!out_path.empty() && out_path.rfind("/dev/", 0) != 0) {
    run.out = ReadFile(out_path);
  }
  return run;
}

Outcome RunOn(const std::string& input, const std::vector<std::string>& arguments = {},
              const std::string& folder = ".") {
  const std::string in_path = TempPath("in");
  // The temporary ofstream closes at the end of the statement, so the input file is whole before
  // scriptgen starts.
  std::ofstream(in_path, std::ios::binary) << input;
  return RunWith(in_path, TempPath("out"), arguments, folder);
}

// The expected block is spelled out here rather than taken from the program's headers, so these
// tests assume the default simulator and shared folder.
std::string Block(const std::string& name) {
  return "torv9-as " + name +
         " -o temp.out  \n"
         "torv9-ld temp.out -o t.map -Ttext 0x20\n"
         "/user/diro/torv9/source/torv9-simu -miu.ma -o \n"
         "cp memory.dmp /mnt/dos/temp/registros/beq/solve/" +
         name + ".map \n";
}

// Worked case: in "tests/t1.s" the name rule's "tests" (5) beats the skip rule's "t" (1). Then
// "/t" is a skip run of 2 against a name run of 0, and "1.s" is a name. The result is
// Block("tests") + Block("1.s").
TEST(ScriptgenTest, WritesABlockPerNameAndCopiesTheRest) {
  using std::string;
  const struct {
    string input;
    string output;
  } cases[] = {
      {"", ""},
      {"a.s\nb.s\n", Block("a.s") + "\n" + Block("b.s") + "\n"},
      {"x.s", Block("x.s")},
      {"t", ""},
      {"tt\n", "\n"},
      {"tt.s", Block("tt.s")},
      {"tt9", Block("tt9")},
      {"at", Block("at")},
      {"T.s", Block("T.s")},
      {"/test.s", Block("est.s")},
      {"dir/a.s", Block("dir") + Block("a.s")},
      {"t/a.s", Block("a.s")},
      {"tests/t1.s", Block("tests") + Block("1.s")},
      {"dir/test.s", Block("dir") + Block("est.s")},
      {"cat/a.s", Block("cat") + Block("a.s")},
      {"x/t", Block("x")},
      {".", Block(".")},
      {"a.s\r\nb.s\r\n", Block("a.s") + "\r\n" + Block("b.s") + "\r\n"},
      {" a.s\t,b-c ", " " + Block("a.s") + "\t," + Block("b") + "-" + Block("c") + " "},
      {string("a\0b\xff\x80", 5), Block("a") + string("\0", 1) + Block("b") + "\xff\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const Outcome run = RunOn(c.input);
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(ScriptgenTest, OtherBytesPassThroughUnchanged) {
  std::string others;
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    // Letters, digits, _ and . make names, and / is dropped by the skip rule. Every other byte,
    // NUL and high bytes included, should come through as it is.
    if (!std::isalnum(byte) && c != '_' && c != '.' && c != '/') others += c;
  }
  const Outcome run = RunOn(others + others);
  EXPECT_EQ(run.out, others + others);
  EXPECT_EQ(run.status, 0);
}

// 40000 bytes is more than WriteBlock's 1024-byte buffer can hold twice over, so this name takes
// the unbuffered path. The names around it take the buffered one.
TEST(ScriptgenTest, ANameLongerThanTheBufferComesOutWhole) {
  const std::string name = std::string(40000, 'n') + ".s";
  const Outcome run = RunOn("a.s\n" + name + "\nb.s");
  EXPECT_EQ(run.out, Block("a.s") + "\n" + Block(name) + "\n" + Block("b.s"));
  EXPECT_EQ(run.status, 0);
}

TEST(ScriptgenTest, UnreadableInputIsFatal) {
  // A folder opens for reading, but reading it fails. That reaches the scanner's fatal read error.
  const Outcome run = RunWith("/", TempPath("out"));
  EXPECT_EQ(run.err, "input in flex scanner failed\n");
  EXPECT_EQ(run.status, 2);
}

TEST(ScriptgenTest, FailedWritesAreReportedNotHidden) {
  const std::string in_path = TempPath("in");
  std::ofstream(in_path, std::ios::binary) << "a.s\nb.s\n";
  for (const std::vector<std::string>& mode : {std::vector<std::string>{}, {"--job-list"}}) {
    SCOPED_TRACE(mode.empty() ? "script" : "job list");
    // /dev/full fails every write with ENOSPC. A closed descriptor gives EBADF. Both modes must
    // report the error and exit with 2.
    const Outcome full = RunWith(in_path, "/dev/full", mode);
    EXPECT_EQ(full.err, "scriptgen: error writing standard output: No space left on device\n");
    EXPECT_EQ(full.status, 2);
    const Outcome closed = RunWith(in_path, "", mode);
    EXPECT_EQ(closed.err, "scriptgen: error writing standard output: Bad file descriptor\n");
    EXPECT_EQ(closed.status, 2);
  }
}

// Reads from the terminal until `wanted` shows up; false after 10 s of silence.
bool WaitFor(int terminal, const std::string& wanted, std::string& seen) {
  // seen persists across calls, so text read while waiting for an earlier string still counts.
  while (seen.find(wanted) == std::string::npos) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 10000) != 1) return false;
    char chunk[4096];
    const ssize_t got = read(terminal, chunk, sizeof chunk);
    if (got <= 0) return false;
    seen.append(chunk, got);
  }
  return true;
}

TEST(ScriptgenTest, OnATerminalEachLineIsAnsweredAtOnce) {
  int terminal = -1;
  // The child's standard streams are the terminal, so isatty is true and scriptgen keeps stdio's
  // line buffering. Each block must appear before the next line is typed.
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(SCRIPTGEN_PATH, "scriptgen", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  ASSERT_EQ(write(terminal, "a.s\n", 4), 4);
  // The text waited for appears only in scriptgen's output, never in the typed line the terminal
  // may echo back.
  EXPECT_TRUE(WaitFor(terminal, "solve/a.s.map", seen)) << seen;
  ASSERT_EQ(write(terminal, "b.s\n", 4), 4);
  EXPECT_TRUE(WaitFor(terminal, "solve/b.s.map", seen)) << seen;
  // Ctrl-D at the start of a line ends the input in canonical mode.
  ASSERT_EQ(write(terminal, "\x04", 1), 1);  // end of input
  EXPECT_EQ(ExitStatusOf(child), 0);
  close(terminal);
}

// Peak memory (KB) of scriptgen filtering `megabytes` MB of names from a
// pipe to /dev/null; the input is made on the fly, never held whole.
long PeakKilobytesFiltering(int megabytes) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[0], STDIN_FILENO);
    // The child closes its copy of the write end. Otherwise its reads would never see end of input
    // after the parent closes its own.
    close(pipe_ends[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(SCRIPTGEN_PATH, "scriptgen", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[0]);
  std::string chunk;
  while (chunk.size() < (1 << 20)) chunk += "test_0123.s\n";
  chunk.resize(1 << 20);
  for (int i = 0; i < megabytes; ++i) {
    if (write(pipe_ends[1], chunk.data(), chunk.size()) < 0) break;
  }
  close(pipe_ends[1]);
  int status = 0;
  rusage usage{};
  // wait4 returns the child's resource use. ru_maxrss is its peak resident size, in kilobytes on
  // Linux. A failed run gives -1, which the caller's assertions reject.
  wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

TEST(ScriptgenTest, MemoryDoesNotGrowWithTheInput) {
  const long small = PeakKilobytesFiltering(1);
  // One hundred times the input may add at most 4096 KB (4 MB) of peak memory.
  const long large = PeakKilobytesFiltering(100);
  ASSERT_GT(small, 0);
  ASSERT_GT(large, 0);
  EXPECT_LT(large - small, 4096) << small << " KB for 1 MB, " << large << " KB for 100 MB";
}

TEST(ScriptgenTest, AnswersHelpAndVersionAndIgnoresOtherWords) {
  const Outcome version = RunOn("a.s\n", {"--version"});
  EXPECT_EQ(version.out, "scriptgen " HARNESS_VERSION "\n");
  EXPECT_EQ(version.status, 0);
  // --help answers as soon as it is read, so the -x after it is never refused and no input is
  // read.
  const Outcome help = RunOn("a.s\n", {"--job-list", "--help", "-x"});
  EXPECT_EQ(help.out.rfind("usage: scriptgen < NAMES > SCRIPT\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--job-list"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("torv9-as a.s"), std::string::npos) << "no input read";
  EXPECT_EQ(help.status, 0);
  for (const std::vector<std::string>& ignored :
       {std::vector<std::string>{"names"}, {"a.s", "b.s"}, {"-"}, {"--", "-x"}}) {
    const Outcome run = RunOn("a.s\n", ignored);
    EXPECT_EQ(run.out, Block("a.s") + "\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

// A mistyped --job-list must not give the serial script, whose blocks
// would then all run at once in one folder.
TEST(ScriptgenTest, RefusesOptionsItDoesNotKnow) {
  // "-x --help" is refused at -x, before --help is read. An unknown long option is named whole,
  // "=8" included. A known option given a value is named only up to the "=".
  const struct {
    std::vector<std::string> arguments;
    std::string complaint;
  } cases[] = {
      {{"--joblist"}, "unknown option '--joblist'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-j"}, "unknown option '-j'"},
      {{"names", "--versions"}, "unknown option '--versions'"},
      {{"-x", "--help"}, "unknown option '-x'"},
      {{"--job-list", "--jobs=8"}, "unknown option '--jobs=8'"},
      {{"--job-list=yes"}, "option '--job-list' takes no value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.complaint);
    const Outcome run = RunOn("a.s\n", c.arguments);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "scriptgen: " + c.complaint +
                           "\nusage: scriptgen [--job-list] < NAMES > OUTPUT\n"
                           "Try 'scriptgen --help' for more information.\n");
    EXPECT_EQ(run.status, 2);
  }
}

// getline drops each line feed, and a last line without one still counts.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A job line is the call, the name, then the script and the lab folder.
struct JobLine {
  std::string before_name;
  std::string after_name;
};

JobLine JobLineAround(const std::string& folder) {
  std::string quoted;
  // Quotes the folder the way SingleQuoted does, so the line's tail can be compared byte for byte.
  for (char c : folder) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  // Runs with the single word "x" in that folder and splits the line around the name, whose end
  // lies one byte past the call.
  const Outcome run = RunOn("x", {"--job-list"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string before = "sh -c 'eval \"$1\"' ";
  const size_t name_end = before.size() + 1;
  if (run.out.size() < name_end || run.out.compare(0, name_end, before + "x") != 0) {
    ADD_FAILURE() << run.out.substr(0, 80);
    // Returns a harmless pair after the failure, so callers can go on comparing.
    return {before, "no job line"};
  }
  const std::string after = run.out.substr(name_end);
  const std::string tail = "' '" + quoted + "'\n";
  EXPECT_EQ(after.rfind(" 'n=$0 ", 0), 0u) << after.substr(0, 40);
  EXPECT_EQ(after.substr(after.size() - std::min(after.size(), tail.size())), tail);
  return {before, after};
}

// The input word by word: a word of name bytes is the name the script's
// block would have (a run of t letters alone gives none); any other word is
// refused by name, never split, and the others are written with status 1.
TEST(ScriptgenTest, JobListHasALineForEveryName) {
  const JobLine around = JobLineAround(std::filesystem::current_path());
  const struct {
    std::string input;
    std::vector<std::string> names;
    std::vector<std::string> refused;
  } cases[] = {
      {"", {}, {}},
      {"a.s\nb.s\n", {"a.s", "b.s"}, {}},
      {"x.s", {"x.s"}, {}},
      {"a.s a.s\r\n", {"a.s", "a.s"}, {}},
      {"t tt\n\ttest.s", {"test.s"}, {}},
      {"dir/a.s t/b.s c.s", {"c.s"}, {"dir/a.s", "t/b.s"}},
      {"suma_a\xc3\xb1o.s b.s", {"b.s"}, {"suma_a\xc3\xb1o.s"}},
      {" ,;-\n\t", {}, {",;-"}},
      {"a\x01"
       "b\\.s\x7f",
       {},
       {"a\\x01b\\x5c.s\\x7f"}},
      {".", {"."}, {}},
      {std::string(40000, 'n') + ".s", {std::string(40000, 'n') + ".s"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 40));
    const Outcome jobs = RunOn(c.input, {"--job-list"});
    std::vector<std::string> expected;
    for (const std::string& name : c.names) {
      std::string line = around.before_name + name + around.after_name;
      // The line feed at the end of after_name is dropped because Lines strips it from the
      // output's lines.
      expected.push_back(line.substr(0, line.size() - 1));
    }
    EXPECT_EQ(Lines(jobs.out), expected);
    EXPECT_TRUE(jobs.out.empty() || jobs.out.back() == '\n');
    std::string complaints;
    for (const std::string& word : c.refused) {
      complaints +=
          "scriptgen: refused '" + word + "': a test's name holds only letters, digits, _ and .\n";
    }
    EXPECT_EQ(jobs.err, complaints);
    // The other names are still written, but a single refused word makes the status 1.
    EXPECT_EQ(jobs.status, c.refused.empty() ? 0 : 1);
  }
}

// The path the user stands in, as the shell keeps it in $PWD, not the
// physical one behind a symbolic link; a $PWD that names another folder,
// or holds . or .., is not taken.
TEST(ScriptgenTest, JobLinesNameTheFolderAsTheUserReachesIt) {
  const std::string real = TempPath("real lab");
  const std::string link = TempPath("linked lab");
  std::filesystem::create_directory(real);
  std::filesystem::create_directory_symlink(real, link);
  const struct {
    std::string pwd;
    std::string named;
  } cases[] = {
      {link, link},        {real, real},
      {link + "/.", real}, {link + "/../" + std::filesystem::path(link).filename().string(), real},
      {"relative", real},  {"/", real},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pwd);
    // The variable is set in the test process, and the forked scriptgen inherits it. Every run
    // stands in the link, so a rejected $PWD falls back to getcwd and names the real folder. "/."
    // at the end, "/../" inside, a relative path and "/" (another folder) are all rejected.
    setenv("PWD", c.pwd.c_str(), 1);
    const Outcome run = RunOn("a.s\n", {"--job-list"}, link);
    const std::string tail = "' '" + c.named + "'\n";
    EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), tail.size())), tail);
  }
  unsetenv("PWD");
}

// The lab folder is quoted for the shell whatever its path holds; one
// holding a line feed cannot stand in a list of one job a line.
TEST(ScriptgenTest, JobLinesNameTheFolderTheyWereMadeIn) {
  // A space, &, $, a single quote, a double quote, a backslash and * must all come through the
  // shell quoting unchanged. JobLineAround checks the tail byte for byte.
  const std::string odd = TempPath("lab b&$x'q\"\\ *");
  std::filesystem::create_directory(odd);
  JobLineAround(odd);
  const std::string broken = TempPath("two\nlines");
  std::filesystem::create_directory(broken);
  // A path holding a line feed is refused before any input is read, so nothing is written and the
  // status is 2.
  const Outcome run = RunOn("a.s\n", {"--job-list"}, broken);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "scriptgen: the current folder's path holds a line feed, and a job "
            "list has one job a line: " +
                broken + "\n");
  EXPECT_EQ(run.status, 2);
}

}  // namespace
