// The real POSIX file system against real files, with faults the in-memory one
// cannot show: files vanishing after the listing, writes failing half way.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch.h"
#include "disk-posix.h"
#include "test_system.h"

namespace tester {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void Put(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tester_posix_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void AddPassingTest(const std::string& base) {
    Put(dir_ / (base + ".s"), "");
    Put(dir_ / (base + ".s.map"), "VALO\x07");
    Put(dir_ / (base + ".tst"), "INT8,7");
  }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::unique_ptr<PosixDisk> platform_ = MakePosixDisk(EnglishPhrase);
  FakeDisplay display_;
};

// Runs the real file system but calls `after_listing` once the names are known.
class ListingHook : public FileSystem {
 public:
  ListingHook(FileSystem& real, std::function<void()> after_listing)
      : real_(real), after_listing_(std::move(after_listing)) {}
  std::string_view Separator() const override { return real_.Separator(); }
  std::vector<std::string> ListSources(const std::string& d, const std::string& p) override {
    auto names = real_.ListSources(d, p);
    after_listing_();
    return names;
  }
  std::unique_ptr<InputFile> Open(const std::string& p, IfAbsent a) override {
    return real_.Open(p, a);
  }
  void WriteWhole(const std::string& p, std::string_view d, uint32_t m, WriteFallback f) override {
    real_.WriteWhole(p, d, m, f);
  }
  bool WriteStandardOutput(std::string_view d) override { return real_.WriteStandardOutput(d); }
  std::string TemporaryFolder() override { return real_.TemporaryFolder(); }
  void Append(const std::string& p, std::string_view d) override { real_.Append(p, d); }
  std::string PathToShow(const std::string& p) override { return real_.PathToShow(p); }

 private:
  FileSystem& real_;
  std::function<void()> after_listing_;
};

TEST_F(PosixFileSystemTest, ASourceVanishingAfterTheListingEndsOnlyItsTest) {
  AddPassingTest("a");
  AddPassingTest("b");
  AddPassingTest("c");
  ListingHook hook(*platform_, [&] {
    fs::remove(dir_ / "b.s");
    fs::remove(dir_ / "b.s.map");
  });
  const fs::path log = dir_ / "run.log";
  const System system{hook, *platform_, display_, EnglishPhrase};
  const BatchOutcome outcome = RunTests(system, dir_.string(), "*", log.string());
  EXPECT_EQ(outcome.counts.passed, 2);
  EXPECT_EQ(outcome.counts.no_map, 1);
  const std::string lines =
      "Archivo:a. TEST OK\r\n"
      "Archivo:b con error. No se encontro .map\r\n"
      "Archivo:c. TEST OK\r\n\r\n";
  EXPECT_EQ(Slurp(log).substr(0, lines.size()), lines);
}

TEST_F(PosixFileSystemTest, TheWholeDirectoryVanishingAfterTheListing) {
  AddPassingTest("a");
  const fs::path log =
      fs::temp_directory_path() / ("tester_vanish_" + std::to_string(getpid()) + ".log");
  ListingHook hook(*platform_, [&] { fs::remove_all(dir_); });
  const System system{hook, *platform_, display_, EnglishPhrase};
  const BatchOutcome outcome = RunTests(system, dir_.string(), "*", log.string());
  EXPECT_EQ(outcome.counts.no_map, 1) << "a dump that cannot even be made is missing";
  const std::string line = "Archivo:a con error. No se encontro .map\r\n";
  EXPECT_EQ(Slurp(log).substr(0, line.size()), line);
  fs::remove(log);
}

// Lets files grow to `limit` bytes at most; writes past it fail with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_;
};

TEST_F(PosixFileSystemTest, AReportFailingHalfWayLeavesNoTruncatedFile) {
  const fs::path report = dir_ / "a.dif";
  Put(report, "old report");
  {
    FileSizeLimit limit(100);
    EXPECT_THROW(platform_->WriteWhole(report.string(), std::string(1000, 'r'), kAnyAccess,
                                       WriteFallback::kNone),
                 Error);
  }
  EXPECT_EQ(Slurp(report), "old report");
  EXPECT_EQ(Entries(), std::vector<std::string>{"a.dif"}) << "no temporary left";
  platform_->WriteWhole(report.string(), "new report", kAnyAccess, WriteFallback::kNone);
  EXPECT_EQ(Slurp(report), "new report");
  EXPECT_EQ(Entries(), std::vector<std::string>{"a.dif"});
}

TEST_F(PosixFileSystemTest, AnAppendFailingHalfWayIsTakenBack) {
  const fs::path log = dir_ / "run.log";
  Put(log, "older block\r\n");
  {
    FileSizeLimit limit(100);
    try {
      platform_->Append(log.string(), std::string(1000, 'b'));
      ADD_FAILURE() << "the write should fail";
    } catch (const Error& error) {
      EXPECT_EQ(error.description, "cannot write '" + log.string() + "': File too large");
    }
  }
  EXPECT_EQ(Slurp(log), "older block\r\n");
}

// A log the append made and could not fill goes again, empty; one that
// was there keeps what it held, empty or not.
TEST_F(PosixFileSystemTest, AFailedAppendLeavesNoFileItMade) {
  const struct {
    const char* name;
    bool existed;
    std::string held;
  } cases[] = {
      {"absent.log", false, ""}, {"empty.log", true, ""}, {"older.log", true, "older\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path log = dir_ / c.name;
    if (c.existed) Put(log, c.held);
    {
      FileSizeLimit limit(100);
      EXPECT_THROW(platform_->Append(log.string(), std::string(1000, 'b')), Error);
    }
    EXPECT_EQ(fs::exists(log), c.existed);
    if (c.existed) {
      EXPECT_EQ(Slurp(log), c.held);
    }
  }
  // One that can take the block is made as before.
  platform_->Append((dir_ / "absent.log").string(), "block\r\n");
  EXPECT_EQ(Slurp(dir_ / "absent.log"), "block\r\n");
}

TEST_F(PosixFileSystemTest, OpenReadsWholeFilesAndCreatesMissingOnesWhenAsked) {
  std::string bytes("\0\xff\r\nVALO", 8);
  Put(dir_ / "d.s.map", bytes);
  auto file = platform_->Open((dir_ / "d.s.map").string(), IfAbsent::kCreateEmpty);
  EXPECT_EQ(file->Size(), 8);
  EXPECT_EQ(ReadAll(*file).view(), bytes);
  // Read again from an offset, in blocks, to the end.
  file->Seek(3);
  char block[3];
  ASSERT_EQ(file->Read(block, sizeof block), 3u);
  EXPECT_EQ(std::string_view(block, 3), "\nVA");
  ASSERT_EQ(file->Read(block, sizeof block), 2u);
  EXPECT_EQ(std::string_view(block, 2), "LO");
  EXPECT_EQ(file->Read(block, sizeof block), 0u);
  // Back to the start, then to where reading stands: the next bytes there.
  file->Seek(0);
  ASSERT_EQ(file->Read(block, 2), 2u);
  EXPECT_EQ(std::string_view(block, 2), std::string_view("\0\xff", 2));
  file->Seek(2);
  ASSERT_EQ(file->Read(block, 2), 2u);
  EXPECT_EQ(std::string_view(block, 2), "\r\n");
  auto created = platform_->Open((dir_ / "new.tst").string(), IfAbsent::kCreateEmpty);
  EXPECT_EQ(created->Size(), 0);
  EXPECT_TRUE(fs::exists(dir_ / "new.tst"));
}

TEST_F(PosixFileSystemTest, ListsMatchingRegularFilesInByteOrder) {
  for (const char* name : {"b.s", "B.s", "a.s", "a.S", ".h.s", "ab.s", "c.sx"}) {
    Put(dir_ / name, "");
  }
  fs::create_directory(dir_ / "d.s");
  fs::create_symlink(dir_ / "a.s", dir_ / "link.s");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.s");
  const std::vector<std::string> all = {"B.s", "a.s", "ab.s", "b.s", "link.s"};
  EXPECT_EQ(platform_->ListSources(dir_.string(), "*"), all);
  const std::vector<std::string> some = {"B.s", "a.s", "b.s"};
  EXPECT_EQ(platform_->ListSources(dir_.string(), "?"), some);
}

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST_F(PosixFileSystemTest, InputsTellThePermissionsOfWhatTheyReach) {
  Put(dir_ / "private", "VALO");
  chmod((dir_ / "private").c_str(), 0600);
  fs::create_symlink(dir_ / "private", dir_ / "a.s.map");
  EXPECT_EQ(platform_->Open((dir_ / "a.s.map").string(), IfAbsent::kCreateEmpty)->Permissions(),
            0600u);
  Put(dir_ / "b.tst", "INT8,1");
  chmod((dir_ / "b.tst").c_str(), 0754);
  EXPECT_EQ(platform_->Open((dir_ / "b.tst").string(), IfAbsent::kCreateEmpty)->Permissions(),
            0754u);
}

TEST_F(PosixFileSystemTest, AWrittenFileIsNoMoreReadableThanAllowed) {
  const struct {
    mode_t umask;
    uint32_t permissions;
    mode_t mode;
  } cases[] = {
      {022, kAnyAccess, 0644}, {002, kAnyAccess, 0664}, {077, kAnyAccess, 0600},  {022, 0600, 0600},
      {002, 0640, 0640},       {022, 0400, 0400},       {022, 0755 & 0644, 0644},
  };
  for (const auto& c : cases) {
    const mode_t saved = umask(c.umask);
    auto platform = MakePosixDisk(EnglishPhrase);  // reads the umask when made
    umask(saved);
    const fs::path report = dir_ / "a.dif";
    fs::remove(report);
    platform->WriteWhole(report.string(), "report", c.permissions, WriteFallback::kNone);
    EXPECT_EQ(ModeOf(report), c.mode) << std::oct << c.umask << " " << c.permissions;
  }
}

TEST_F(PosixFileSystemTest, AFileWithALongButLegalNameIsWritten) {
  const fs::path report = dir_ / (std::string(251, 'n') + ".dif");  // 255 bytes
  platform_->WriteWhole(report.string(), "report", kAnyAccess, WriteFallback::kNone);
  EXPECT_EQ(Slurp(report), "report");
  EXPECT_EQ(Entries(), std::vector<std::string>{report.filename().string()});
}

// The file names in dir that start with prefix.
std::vector<std::string> NamesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  return names;
}

TEST_F(PosixFileSystemTest, AnInterruptionRemovesTheFileBeingWritten) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const std::string big(256 << 20, 'r');
    const pid_t child = fork();
    if (child == 0) {
      auto platform = MakePosixDisk(EnglishPhrase);
      platform->WriteWhole((dir_ / "a.dif").string(), big, kAnyAccess, WriteFallback::kNone);
      _exit(0);
    }
    // Strike while the temporary file exists.
    while (NamesStartingWith(dir_, ".tester-").empty()) usleep(200);
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_EQ(Entries(), std::vector<std::string>{}) << "no report, no temporary";
  }
}

// Whether a reader of the FIFO, started in a process of its own, gets
// exactly `expected` from write(); write is tried again while the reader has
// not opened its end yet.
template <typename Write>
bool AReaderGets(const fs::path& fifo, const std::string& expected, Write write) {
  const pid_t reader = fork();
  if (reader == 0) {
    std::ifstream in(fifo, std::ios::binary);
    std::ostringstream got;
    got << in.rdbuf();
    _exit(got.str() == expected ? 0 : 1);
  }
  for (int tries = 0;; ++tries) {
    try {
      write();
      break;
    } catch (const Error&) {
      if (tries == 5000) {
        kill(reader, SIGKILL);
        waitpid(reader, nullptr, 0);
        return false;
      }
      usleep(1000);
    }
  }
  int status = 0;
  waitpid(reader, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PosixFileSystemTest, AFifoLogWithoutReaderFailsAtOnceAndOneWithAReaderGetsTheBlock) {
  const fs::path fifo = dir_ / "run.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  try {
    platform_->Append(fifo.string(), "block\r\n");
    ADD_FAILURE() << "no reader: the append must fail";
  } catch (const Error& error) {
    EXPECT_EQ(error.description, "cannot open '" + fifo.string() + "': No such device or address");
  }
  const std::string block(200000, 'b');  // more than a pipe holds at once
  EXPECT_TRUE(AReaderGets(fifo, block, [&] { platform_->Append(fifo.string(), block); }))
      << "the reader got it whole";
}

// A folder whose path leaves room for the report's name but not for the
// longer temporary name beside it: the report is written in place.
TEST_F(PosixFileSystemTest, AReportWithNoRoomForATemporaryNameIsWrittenInPlace) {
  fs::path deep = dir_;
  while (deep.string().size() < PATH_MAX - 20) deep /= std::string(200, 'd');
  deep = deep.parent_path() / std::string(PATH_MAX - 8 - deep.parent_path().string().size(), 'e');
  fs::create_directories(deep);
  const fs::path report = deep / "a.dif";  // PATH_MAX - 1 bytes with its NUL
  ASSERT_EQ(report.string().size() + 1, static_cast<size_t>(PATH_MAX));
  Put(report, "old report, longer than the new one");
  EXPECT_THROW(platform_->WriteWhole(report.string(), "new", kAnyAccess, WriteFallback::kNone),
               Error);
  EXPECT_EQ(Slurp(report), "old report, longer than the new one");
  chmod(report.c_str(), 0644);
  platform_->WriteWhole(report.string(), "new report", 0600, WriteFallback::kInPlace);
  EXPECT_EQ(Slurp(report), "new report");
  EXPECT_EQ(ModeOf(report), 0600u) << "narrowed as a new report would be";
  // A link in place of the report is never written through.
  fs::remove(report);
  Put(dir_ / "elsewhere", "kept");
  fs::create_symlink(dir_ / "elsewhere", report);
  EXPECT_THROW(platform_->WriteWhole(report.string(), "x", kAnyAccess, WriteFallback::kInPlace),
               Error);
  EXPECT_EQ(Slurp(dir_ / "elsewhere"), "kept");
}

TEST_F(PosixFileSystemTest, AUserFileIsWrittenWhereItsPathLeads) {
  // A link to a file: the file is replaced whole, the link stays.
  Put(dir_ / "target.xml", "old");
  fs::create_symlink(dir_ / "target.xml", dir_ / "link.xml");
  platform_->WriteUserFile((dir_ / "link.xml").string(), "new", kAnyAccess);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.xml"));
  EXPECT_EQ(Slurp(dir_ / "target.xml"), "new");
  // A device is written to, not replaced.
  platform_->WriteUserFile("/dev/null", "anything", kAnyAccess);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A FIFO: its reader gets the text.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(AReaderGets(fifo, "<xml/>",
                          [&] { platform_->WriteUserFile(fifo.string(), "<xml/>", kAnyAccess); }));
  EXPECT_TRUE(fs::is_fifo(fifo));
  // A plain new file, as reports are made.
  platform_->WriteUserFile((dir_ / "new.xml").string(), "<a/>", 0600);
  EXPECT_EQ(ModeOf(dir_ / "new.xml"), 0600u);
}

struct Owners {
  uid_t user;
  gid_t group;
  mode_t mode;
  bool operator==(const Owners& other) const {
    return user == other.user && group == other.group && mode == other.mode;
  }
};

Owners OwnersOf(const fs::path& path) {
  struct stat info;
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return {info.st_uid, info.st_gid, info.st_mode & 07777};
}

// What ReplaceRegularFile says, run in a process of its own as nobody:
// "replaced" or the refusal's words.
std::string ReplaceAsNobody(const fs::path& path, bool check_only) {
  constexpr uid_t kNobody = 65534;
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    std::string said = "cannot become nobody";
    if (setgroups(0, nullptr) == 0 && setresgid(kNobody, kNobody, kNobody) == 0 &&
        setresuid(kNobody, kNobody, kNobody) == 0) {
      try {
        MakePosixDisk(EnglishPhrase)->ReplaceRegularFile(path.string(), "INT8,6", check_only, [] {
        });
        said = "replaced";
      } catch (const Error& error) {
        said = error.description;
      }
    }
    (void)!write(answer[1], said.data(), said.size());
    _exit(0);
  }
  close(answer[1]);
  std::string said;
  char block[512];
  for (ssize_t got; (got = read(answer[0], block, sizeof block)) > 0;) said.append(block, got);
  close(answer[0]);
  waitpid(child, nullptr, 0);
  return said;
}

// An accepted expectation in a folder anyone may write: replaced only by
// its owner (a rename would hand another's file to the runner), and then
// with the owner, group and mode it had; refused otherwise, untouched.
TEST_F(PosixFileSystemTest, AcceptanceReplacesOnlyWhatTheUserOwnsAndKeepsItsOwners) {
  if (geteuid() != 0) GTEST_SKIP() << "making files of other users needs root";
  constexpr uid_t kNobody = 65534;
  chmod(dir_.c_str(), 0777);
  const struct {
    const char* name;
    Owners before;
    bool check_only;
    std::string said;  // after the path
  } cases[] = {
      {"teachers.tst",
       {0, 0, 0644},
       false,
       "' belongs to another user (uid 0): a new file would be yours"},
      {"teachers_dry.tst",
       {0, 0, 0644},
       true,
       "' belongs to another user (uid 0): a new file would be yours"},
      {"group_writable.tst",
       {0, kNobody, 0664},
       false,
       "' belongs to another user (uid 0): a new file would be yours"},
      {"own.tst", {kNobody, kNobody, 0640}, false, "replaced"},
      {"own_dry.tst", {kNobody, kNobody, 0640}, true, "replaced"},
      {"own_foreign_group.tst",
       {kNobody, 0, 0664},
       false,
       "' would not keep its owner and group (uid 65534, gid 0) in a new file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir_ / c.name;
    Put(path, "INT8,5");
    ASSERT_EQ(chown(path.c_str(), c.before.user, c.before.group), 0);
    ASSERT_EQ(chmod(path.c_str(), c.before.mode), 0);
    const std::string said = ReplaceAsNobody(path, c.check_only);
    EXPECT_EQ(said, c.said == "replaced" ? c.said : "'" + path.string() + c.said);
    const bool changed = c.said == "replaced" && !c.check_only;
    EXPECT_EQ(Slurp(path), changed ? "INT8,6" : "INT8,5");
    EXPECT_TRUE(OwnersOf(path) == c.before);
  }
  EXPECT_TRUE(NamesStartingWith(dir_, ".tester-").empty()) << "no temporary left";
  // Root replaces anyone's file, and gives it back to its owner.
  const fs::path theirs = dir_ / "student.tst";
  Put(theirs, "INT8,5");
  ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(theirs.c_str(), 0640), 0);
  platform_->ReplaceRegularFile(theirs.string(), "INT8,6", false, [] {});
  EXPECT_EQ(Slurp(theirs), "INT8,6");
  EXPECT_TRUE(OwnersOf(theirs) == (Owners{kNobody, kNobody, 0640}));
}

// An interruption the process ignored when the run began (nohup, a
// background job) is still ignored while it runs; one at its default ends
// the run. The child holds the file system and waits on a pipe; the signal
// is sent before the pipe is closed, so it is taken or dropped by then.
TEST(PosixFileSystemProcessTest, WhatTheCallerIgnoredStaysIgnored) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    for (const bool ignored : {true, false}) {
      SCOPED_TRACE(std::to_string(signal_number) + (ignored ? " ignored" : " default"));
      int ready[2], go[2];
      ASSERT_EQ(pipe(ready), 0);
      ASSERT_EQ(pipe(go), 0);
      const pid_t child = fork();
      if (child == 0) {
        close(go[1]);
        signal(signal_number, ignored ? SIG_IGN : SIG_DFL);
        auto platform = MakePosixDisk(EnglishPhrase);
        struct sigaction during;
        sigaction(signal_number, nullptr, &during);
        const bool kept = (during.sa_handler == SIG_IGN) == ignored;
        char byte = 'r';
        (void)!write(ready[1], &byte, 1);
        while (read(go[0], &byte, 1) < 0 && errno == EINTR) {
        }
        _exit(kept ? 0 : 3);
      }
      close(ready[1]);
      close(go[0]);
      char byte;
      ASSERT_EQ(read(ready[0], &byte, 1), 1);
      kill(child, signal_number);
      close(go[1]);
      int status = 0;
      waitpid(child, &status, 0);
      close(ready[0]);
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), ignored ? 0 : 128 + signal_number);
    }
  }
}

// What the run changes in the process it gives back: after the file system
// is gone, the signal handlers and the umask are what they were.
extern "C" void SomeoneElsesHandler(int) {}

TEST(PosixFileSystemProcessTest, LeavesTheProcessAsItFoundIt) {
  const int changed[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
  struct sigaction theirs = {};
  theirs.sa_handler = SomeoneElsesHandler;
  sigemptyset(&theirs.sa_mask);
  struct sigaction before[5];
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(sigaction(changed[i], i % 2 == 0 ? &theirs : nullptr, &before[i]), 0);
    if (i % 2 == 0) before[i] = theirs;  // as now set
  }
  const mode_t old_mask = umask(027);
  {
    const std::unique_ptr<PosixDisk> platform = MakePosixDisk(EnglishPhrase);
    struct sigaction during;
    sigaction(SIGPIPE, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN) << "the run ignores SIGPIPE";
    sigaction(SIGINT, nullptr, &during);
    EXPECT_NE(during.sa_handler, SomeoneElsesHandler) << "the run ends itself on SIGINT";
  }
  EXPECT_EQ(umask(old_mask), mode_t{027});
  for (size_t i = 0; i < 5; ++i) {
    struct sigaction after;
    sigaction(changed[i], nullptr, &after);
    EXPECT_EQ(after.sa_handler, before[i].sa_handler) << "signal " << changed[i];
  }
  for (size_t i = 0; i < 5; i += 2) {
    struct sigaction back = {};
    back.sa_handler = SIG_DFL;
    sigaction(changed[i], &back, nullptr);
  }
}

}  // namespace
}  // namespace tester
