/*
 * Tests for DesktopMain and the notice text, each run on a FakeDesktop whose fake disk and display
 * record what was listed, opened, written and shown, and which keeps each EndNotice started. A
 * test fills the fake disk with folders and test files, sets the dropped items and the raw
 * argument string, and calls Main. It then checks the exit status, the box text, the disk's events
 * and files, and the notices. A refusal must leave the disk untouched; a batch must write its log
 * block before any notice appears.
 */
#include "desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "exit_status.h"
#include "harness_version.h"
#include "test_system.h"

namespace tester {
namespace {

// The tail of every refusal box, for both a bad argument string and a bad drop; the tests match it
// as part of a prefix, so the box may say more after it.
constexpr char kFormExample[] =
    "La forma es CARPETA!PATRON!LOG, por ejemplo:\r\nC:\\pruebas!*!C:\\pruebas\\run.log\r\n";

// The disk holds only C:\tests with an old run.log, so a file count still at one proves nothing
// was written. "C:\tests!*!!more" shows that an empty LOG field counts as missing even with text
// after it. "C:\tests\run.log!*!x.log" shows that an existing file is not accepted as the CARPETA.
TEST(DesktopTest, AStringThatCannotBeReadIsRefusedAndNothingIsWritten) {
  const struct {
    std::string arguments;
    std::string problem;
  } cases[] = {
      {"C:\\pruebas", "No existe ninguna carpeta ni prueba con ese nombre, y faltan el PATRON "
                    "y el LOG."},
      {"C:\\tests!add", "Falta el LOG."},
      {"C:\\tests!*", "Falta el LOG."},
      {"!add", "Faltan la CARPETA y el LOG."},
      {"!*!run.log", "Falta la CARPETA."},
      {"C:\\tests!!run.log", "Falta el PATRON."},
      {"C:\\tests!*!", "Falta el LOG."},
      {"C:\\tests!*!!more", "Falta el LOG."},
      {"C:\\clase-a!*!C:\\clase-a\\run.log", "No existe la CARPETA 'C:\\clase-a'."},
      {"C:\\tests\\run.log!*!x.log", "No existe la CARPETA 'C:\\tests\\run.log'."},
      {"C:\\tests!*!C:\\nodir\\run.log", "No existe la carpeta del LOG 'C:\\nodir'."},
      {"C:\\tests!*!C:/tests/no/run.log", "No existe la carpeta del LOG 'C:/tests/no'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    FakeDesktop desktop;
    FakeFileSystem& disk = desktop.fake.disk;
    disk.folders = {"C:\\tests"};
    disk.files["C:\\tests\\run.log"] = "old";
    disk.listed = {"add.s"};
    desktop.items = {c.arguments};
    EXPECT_EQ(desktop.Main(c.arguments), kExitTrouble);
    const std::string& box = desktop.fake.display.errors_shown;
    // rfind(prefix, 0) == 0 tests only that the box starts with the prefix.
    EXPECT_EQ(box.rfind("No se puede leer el argumento:\r\n" + c.arguments + "\r\n\r\n" +
                            c.problem + "\r\n\r\n" + kFormExample, 0),
              0u) << box;
    EXPECT_TRUE(disk.events.empty()) << "nothing listed or opened";
    EXPECT_EQ(disk.files.size(), 1u) << "nothing written";
    EXPECT_TRUE(desktop.notices.empty());
  }
}

// The folder exists but has nothing listed, so the pattern matches no test. The second case shows
// the pattern getting .s appended: "*.s" searches for *.s.s, and the box adds a hint to drop the
// .s.
TEST(DesktopTest, AnEmptyBatchIsAnErrorAndWritesNoBlock) {
  const struct {
    std::string pattern;
    std::string box;
  } cases[] = {
      {"*", "Ninguna prueba coincide con el PATRON.\r\nCARPETA: C:\\t\r\nPATRON: * (tester busca "
            "*.s)\r\n\r\nNo se escribio nada en el LOG."},
      {"*.s", "Ninguna prueba coincide con el PATRON.\r\nCARPETA: C:\\t\r\nPATRON: *.s (tester "
              "busca *.s.s)\r\ntester agrega el .s: escriba el PATRON sin .s.\r\n\r\n"
              "No se escribio nada en el LOG."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    FakeDesktop desktop;
    desktop.fake.disk.folders = {"C:\\t"};
    EXPECT_EQ(desktop.Main("C:\\t!" + c.pattern + "!C:\\t\\run.log"), kExitTrouble);
    EXPECT_EQ(desktop.fake.display.errors_shown, c.box);
    // An empty batch must not even create the log file.
    EXPECT_EQ(desktop.fake.disk.files.count("C:\\t\\run.log"), 0u);
    EXPECT_TRUE(desktop.notices.empty());
  }
}

// What a drop ran: the listings, each log's lines, the exit status.
TEST(DesktopTest, DroppedFoldersAndTestFilesRunTheirTests) {
  // Each case gives the dropped items, the listings expected in order, the test lines of each log
  // written, and the exit status.
  const struct {
    const char* what;
    std::vector<std::string> items;
    std::vector<std::string> listings;
    std::map<std::string, std::string> logs;  // the tests' lines of each log
    int status;
  } cases[] = {
      {"a folder", {"d"}, {"list d *"},
       {{"d\\run.log", "Archivo:add. TEST OK\r\nArchivo:add.v2. TEST OK\r\n"
                       "Archivo:add.v3. TEST OK\r\nArchivo:mul. HUBO DIFERENCIAS (ver archivo "
                       "mul.dif)\r\n"}},
       kExitSomeNotPassed},
      {"a folder named with '!'", {"C:\\a!b"}, {"list C:\\a!b *"},
       {{"C:\\a!b\\run.log", "Archivo:add con error. No se encontro .map\r\nArchivo:add.v2 con "
                             "error. No se encontro .map\r\nArchivo:add.v3 con error. No se "
                             "encontro .map\r\nArchivo:mul con error. No se encontro .map\r\n"}},
       kExitSomeNotPassed},
      {"a source", {"d\\mul.s"}, {"list d mul"},
       {{"d\\run.log", "Archivo:mul. HUBO DIFERENCIAS (ver archivo mul.dif)\r\n"}},
       kExitSomeNotPassed},
      {"a dump, its extension in capitals", {"d\\ADD.S.MAP"}, {"list d ADD"},
       {{"d\\run.log", "Archivo:add. TEST OK\r\n"}}, kExitAllPassed},
      {"a shared expectation: its variants without one of their own", {"d\\add.tst"},
       {"list d add*"},
       {{"d\\run.log", "Archivo:add. TEST OK\r\nArchivo:add.v2. TEST OK\r\n"}}, kExitAllPassed},
      {"a variant's own expectation", {"d\\add.v3.tst"}, {"list d add.v3*"},
       {{"d\\run.log", "Archivo:add.v3. TEST OK\r\n"}}, kExitAllPassed},
      {"several items, one after another", {"d\\add.s", "C:\\a!b"},
       {"list d add", "list C:\\a!b *"},
       {{"d\\run.log", "Archivo:add. TEST OK\r\n"},
        {"C:\\a!b\\run.log", "Archivo:add con error. No se encontro .map\r\nArchivo:add.v2 con "
                             "error. No se encontro .map\r\nArchivo:add.v3 con error. No se "
                             "encontro .map\r\nArchivo:mul con error. No se encontro .map\r\n"}},
       kExitSomeNotPassed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeDesktop desktop;
    FakeFileSystem& disk = desktop.fake.disk;
    disk.folders = {"d", "C:\\a!b"};
    // The test files sit under d; with add.v2's own .tst removed, add.v2 falls back on add.tst. In
    // C:\a!b the same names are listed but their dumps are missing, hence the errors.
    disk.AddTest("add", "VALO\x01", "INT8,1");
    disk.AddTest("add.v2", "VALO\x01", "");
    disk.files.erase("d\\add.v2.tst");
    disk.AddTest("add.v3", "VALO\x02", "INT8,2");
    disk.AddTest("mul", "VALO\x01", "INT8,2");
    for (const std::string& item : c.items) disk.files.emplace(item, "");
    desktop.items = c.items;
    std::string raw;
    // The raw line is the items joined by blanks. The case with C:\a!b shows that a drop is taken
    // from the items and not split at '!'.
    for (const std::string& item : c.items) raw += (raw.empty() ? "" : " ") + item;
    EXPECT_EQ(desktop.Main(raw), c.status);
    std::vector<std::string> listings;
    for (const std::string& event : disk.events) {
      // Only listings are compared; the opens of each test's files are left out.
      if (event.rfind("list ", 0) == 0) listings.push_back(event);
    }
    EXPECT_EQ(listings, c.listings);
    for (const auto& [log, lines] : c.logs) {
      const std::string& block = disk.files[log];
      // A block's test lines end where the blank gap before TOTALES begins.
      EXPECT_EQ(block.substr(0, block.find("\r\n\r\n\r\nTOTALES")), lines) << log;
    }
    EXPECT_EQ(desktop.notices.size(), c.logs.size()) << "a notice for every block written";
    EXPECT_EQ(desktop.fake.display.errors_shown, "");
  }
}

// One item that is neither a folder nor a test refuses the whole drop, though d alone would run.
// The old log and report stay as they were.
TEST(DesktopTest, ADroppedFileOfNoTestIsRefusedAndNothingRuns) {
  FakeDesktop desktop;
  FakeFileSystem& disk = desktop.fake.disk;
  disk.folders = {"d"};
  disk.AddTest("add", "VALO\x01", "INT8,2");
  disk.files["d\\add.dif"] = "old report";
  disk.files["d\\run.log"] = "old log";
  desktop.items = {"d", "d\\add.dif", "d\\run.log"};
  EXPECT_EQ(desktop.Main("d d\\add.dif d\\run.log"), kExitTrouble);
  EXPECT_EQ(desktop.fake.display.errors_shown.rfind(
                "Solo se comprueban carpetas y pruebas; no se puede comprobar:\r\n"
                "d\\add.dif\r\nd\\run.log\r\n\r\n" + std::string(kFormExample), 0),
            0u) << desktop.fake.display.errors_shown;
  EXPECT_TRUE(disk.events.empty()) << "nothing listed or opened";
  EXPECT_EQ(disk.files["d\\run.log"], "old log");
  EXPECT_EQ(disk.files["d\\add.dif"], "old report");
}

// On the fake disk a shown path carries a "shown:" prefix. The text gives the passed count, a line
// of the other outcomes, and where the log and the .dif reports are.
TEST(DesktopTest, ABatchThatWroteItsBlockStartsANotice) {
  FakeDesktop desktop;
  FakeFileSystem& disk = desktop.fake.disk;
  disk.folders = {"d"};
  disk.AddTestOfEachOutcome();
  EXPECT_EQ(desktop.Main("d!*!run.log"), kExitSomeNotPassed);
  ASSERT_EQ(desktop.notices.size(), 1u);
  const EndNotice& notice = desktop.notices[0];
  EXPECT_EQ(notice.title, "tester: pruebas terminadas");
  EXPECT_EQ(notice.text,
            "TEST OK: 1 de 6\n"
            "con diferencia: 2, con error: 2, sin .s.map: 1, sin .tst: 1\n"
            "LOG: shown:run.log\n"
            "Informes .dif: shown:d");
  EXPECT_EQ(notice.log_path, "shown:run.log");
}

TEST(DesktopTest, NoNoticeWhenTheLogWasNotWritten) {
  FakeDesktop desktop;
  FakeFileSystem& disk = desktop.fake.disk;
  disk.folders = {"d"};
  disk.AddTest("a", "VALO\x01", "INT8,1");
  // Writing run.log fails, so no block exists. The status is trouble, an error box is shown, and
  // no notice is started.
  disk.broken = {"run.log"};
  EXPECT_EQ(desktop.Main("d!*!run.log"), kExitTrouble);
  EXPECT_TRUE(desktop.notices.empty());
  EXPECT_NE(desktop.fake.display.errors_shown, "");
}

// Both paths are over 300 characters. Each is cut to "..." plus its last 77 characters: the shown
// log path ends in "\run.log", and the folder tail is 77 f's. This keeps the text under 256
// characters. With every test passed, the outcome line is left out.
TEST(DesktopTest, ANoticeKeepsTheEndsOfLongPathsAndAllPassedIsOneLine) {
  FakeFileSystem disk;
  const std::string folder = "C:\\" + std::string(300, 'f');
  BatchCounts counts;
  counts.total = counts.passed = 5000;
  const EndNotice notice = EndNoticeOf(disk, counts, folder, folder + "\\run.log");
  const std::string log = "shown:" + folder + "\\run.log";
  // Take the last 77 characters of the shown log path, the "shown:" prefix included.
  const std::string log_tail = "..." + log.substr(log.size() - 77);
  EXPECT_EQ(notice.text, "TEST OK: 5000 de 5000\nLOG: " + log_tail + "\nInformes .dif: ..." +
                             std::string(77, 'f'));
  EXPECT_LT(notice.text.size(), 256u) << "a balloon's room";
  // Only the displayed text is shortened; log_path stays whole so a click still finds the file.
  EXPECT_EQ(notice.log_path, "shown:" + folder + "\\run.log") << "a click opens the whole path";
}

// Only the first three '!'-separated fields count: "!extra" is dropped. Quotes are removed both
// around single fields and around the whole string.
TEST(MainTest, SplitsTheArgumentString) {
  const struct {
    std::string arguments;
    std::string listing;
    std::string log_path;
  } cases[] = {
      {"tests!prog!run.log", "list tests prog", "run.log"},
      {"tests!*!logs\\run.log!extra", "list tests *", "logs\\run.log"},
      // Quotes around paths with blanks are dropped: a '"' is in no path.
      {"\"q\"!*!l", "list q *", "l"},
      {"\"C:\\my tests\"!*!\"C:\\my tests\\run.log\"", "list C:\\my tests *",
       "C:\\my tests\\run.log"},
      {"\"C:\\my tests!*!C:\\my tests\\run.log\"", "list C:\\my tests *",
       "C:\\my tests\\run.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    FakeDesktop desktop;
    FakeSystem& fake = desktop.fake;
    fake.disk.folders = {"tests", "logs", "q", "C:\\my tests"};
    // Since prog.s has no dump, each run ends as some-not-passed, which proves the batch ran; the
    // first event is its listing.
    fake.disk.listed = {"prog.s"};  // its dump is missing wherever it is listed
    EXPECT_EQ(desktop.Main(c.arguments), kExitSomeNotPassed);
    ASSERT_FALSE(fake.disk.events.empty());
    EXPECT_EQ(fake.disk.events[0], c.listing);
    EXPECT_EQ(fake.disk.files.count(c.log_path), 1u);
  }
}

// The split refuses the 40000-character string with its own message before any listing.
TEST(MainTest, AnArgumentStringTooLongToSplitIsRefused) {
  FakeDesktop desktop;
  FakeSystem& fake = desktop.fake;
  EXPECT_EQ(desktop.Main(std::string(40000, 'd') + "!*!run.log"), kExitTrouble);
  EXPECT_EQ(fake.display.errors_shown, "the argument string is too long to split (Overflow)");
  EXPECT_TRUE(fake.disk.events.empty()) << "nothing is run";
}

// Help and version exit as all-passed, show an information box, and touch no file; a quoted
// "--help" is still help.
TEST(MainTest, HelpAndVersionInABoxAndNothingElse) {
  const struct {
    std::string arguments;
    std::string shown;
  } cases[] = {
      {"/?", DesktopUsage()},
      {"-h", DesktopUsage()},
      {"--help", DesktopUsage()},
      {"\"--help\"", DesktopUsage()},
      {"--version", "tester " HARNESS_VERSION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    FakeDesktop desktop;
    FakeSystem& fake = desktop.fake;
    EXPECT_EQ(desktop.Main(c.arguments), kExitAllPassed);
    EXPECT_EQ(fake.display.messages_shown, c.shown);
    EXPECT_TRUE(fake.disk.events.empty()) << "nothing listed";
    EXPECT_TRUE(fake.disk.files.empty()) << "nothing written";
  }
  const std::string usage = DesktopUsage();
  EXPECT_EQ(usage.rfind("tester " HARNESS_VERSION "\n", 0), 0u);
  EXPECT_NE(usage.find("\nC:\\tools\\tester.exe C:\\pruebas!*!C:\\pruebas\\run.log\n"),
            std::string::npos);
  EXPECT_NE(usage.find("tester-manual.txt"), std::string::npos);
  // Each line runs up to the next '\n', or to the end for the last line, since min maps npos to
  // size; no line may exceed 60 characters.
  for (size_t start = 0, end; start < usage.size(); start = end + 1) {
    end = std::min(usage.find('\n', start), usage.size());
    EXPECT_LE(end - start, 60u) << "a line too long for a box: " << usage.substr(start, end - start);
  }
  EXPECT_EQ(usage.find('\''), std::string::npos) << "no shell quotes";
}

// An empty argument string shows the usage as information, not as an error, yet still exits with
// trouble.
TEST(MainTest, NothingGivenShowsTheUsageAsInformation) {
  FakeDesktop desktop;
  FakeSystem& bare = desktop.fake;
  EXPECT_EQ(desktop.Main(""), kExitTrouble);
  EXPECT_EQ(bare.display.messages_shown, DesktopUsage());
  EXPECT_EQ(bare.display.errors_shown, "");
  EXPECT_TRUE(bare.disk.events.empty()) << "nothing is run";
}

}  // namespace
}  // namespace tester
