/*
 * Tests acceptance at two levels. The first is direct: AcceptValues, WithAcceptedValues and
 * ReadBack run on in-memory dumps and expectation texts, and tables of cases give the exact text
 * or refusal reason expected. The second is the whole command: CommandLineMain runs with --accept
 * and --dry-run on a FakeSystem, and the tests check the files written, the summary shown and the
 * exit status. Accepted mirrors the command's order of steps: accept, put the values in place,
 * then read back only when something changed.
 */
#include "accept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check.h"
#include "command_line.h"
#include "exit_status.h"
#include "test_system.h"

namespace tester {
namespace {

// The expectation after acceptance, read back as the command does, or
// "refused: REASON" for the first refusal.
std::string Accepted(const std::string& dump, const std::string& expectation) {
  // The same source is used for acceptance and read-back; the header says the check reads the dump
  // from its first byte.
  MemorySource source(dump);
  const PaddedText padded(expectation);
  const Acceptance acceptance = AcceptValues(source, padded.view());
  if (!acceptance.refusals.empty()) return "refused: " + acceptance.refusals[0].reason;
  const std::string text = WithAcceptedValues(padded.view().text(), acceptance.values);
  // With no values the text is returned unchanged, and no read-back is done, as in AcceptOne.
  if (acceptance.values.empty()) return text;
  if (const auto refusal = ReadBack(source, text, acceptance.values)) {
    return "refused: " + refusal->reason;
  }
  return text;
}

struct AcceptCase {
  std::string name, dump, expectation, accepted;
};

// Every accepted text passes against its dump; every refusal is as said.
void ExpectAccepted(const std::vector<AcceptCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string accepted = Accepted(c.dump, c.expectation);
    // An expected refusal ending in "*" is compared only up to the star, so the end of a long
    // reason need not be spelled out.
    if (c.accepted.rfind("refused: ", 0) == 0 && c.accepted.back() == '*') {
      EXPECT_EQ(accepted.substr(0, c.accepted.size() - 1), c.accepted.substr(0, c.accepted.size() - 1));
    } else {
      EXPECT_EQ(accepted, c.accepted);
    }
    // Any text that is not a refusal must also pass the check, so each accepted case checks
    // itself.
    if (accepted.rfind("refused", 0) != 0) {
      EXPECT_TRUE(CheckPasses(c.dump, accepted)) << "the accepted expectation passes";
    }
  }
}

const std::string kCutOff =
    "refused: the field runs past the end of the dump: nothing is taken from a cut-off dump";
const std::string kWouldNotPass = "refused: with the values found the expectation would not pass: ";
// 32766 is kMaxFieldPosition minus one, the position limit named in ReadBackError.
const std::string kPastTheLimit = kWouldNotPass +
    "this line would end past position 32766, the furthest a line of an expectation reaches "
    "(Overflow)";

// Covers hexadecimal values padded to their old digit count ("0X00FF" to "0X0100"), lines left as
// written when they pass, and "?" placeholders filled even when the test passes.
TEST(AcceptValuesTest, OnlyTheValuesThatFailOrWaitChange) {
  ExpectAccepted({
      {"decimal", "VALO\x28", "INT8,42", "INT8,40"},
      {"hexadecimal keeps its digits", "VALO\x2A", "INT8,0X1F", "INT8,0X2A"},
      {"and grows when it must", std::string("VALO\x01\x00", 6), "INT16,0X00FF", "INT16,0X0100"},
      {"hexadecimal in capitals", "VALO\xAB", "INT8,0x01", "INT8,0xAB"},
      {"a passing line stays as written", "VALO\x07\x08", "INT8,0X07\r\nINT8,9", "INT8,0X07\r\nINT8,8"},
      {"NOCHECK stays", "VALO\x07\x08", "INT8,NOCHECK\nINT8,1\n", "INT8,NOCHECK\nINT8,8\n"},
      {"text before VALOR: and types as written", "VALOab",
       "test ab\r\nVALOR:  ascii[2] ,xy", "test ab\r\nVALOR:  ascii[2] ,ab"},
      {"third fields stay", "VALO\x05", "INT8,4,comment,more", "INT8,5,comment,more"},
      {"placeholders in a passing test", std::string("VALO\x00\x00\x00\x07hello!", 14),
       "VALOR:INT32,?\r\nASCII[6],?", "VALOR:INT32,7\r\nASCII[6],hello!"},
      {"LF and no final line end", "VALO\x01\x02", "INT8,0\nINT8,0", "INT8,1\nINT8,2"},
      {"nothing to change", "VALO\x01", "INT8,1\r\n", "INT8,1\r\n"},
      {"a text of 32,767 bytes", "VALO" + std::string(32767, 'a'), "ASCII[32767],?",
       "ASCII[32767]," + std::string(32767, 'a')},
  });
}

// The 31, 32 and 40 digit cases keep their length because the zeros come from padding, not from
// the 24-byte buffer that holds the found digits.
TEST(AcceptValuesTest, OnlyAValuesOwnBytesChange) {
  const std::string zeros30(30, '0');
  ExpectAccepted({
      {"blanks around a number stay", "VALO\x07", "INT8, 5 ", "INT8, 7 "},
      {"tabs too", "VALO\x07", "INT8,\t5\t\r\n", "INT8,\t7\t\r\n"},
      {"a value that can never pass is fixed", "VALO\x2C", "INT8,300", "INT8,44"},
      {"so is a text of the wrong length", "VALOhola", "ASCII[4],hol", "ASCII[4],hola"},
      {"31 hexadecimal digits", "VALO\x2A", "INT8,0X" + std::string(29, '0') + "1F",
       "INT8,0X" + std::string(29, '0') + "2A"},
      {"32 hexadecimal digits", "VALO\x2A", "INT8,0X" + zeros30 + "1F", "INT8,0X" + zeros30 + "2A"},
      {"40 hexadecimal digits", "VALO\x2A", "INT8,0X" + std::string(38, '0') + "1F",
       "INT8,0X" + std::string(38, '0') + "2A"},
      {"a passing line with junk is no reason to refuse", "VALO\x05\x06", "INT8,5abc\nINT8,1",
       "INT8,5abc\nINT8,6"},
      {"text after the number", "VALO\x08", "INT8,007x",
       "refused: its value has no clear extent (INT8 value '007x' has text after the number: it "
       "is read as 7)"},
      {"CR line ends: one line", "VALO\7\10\11", "VALOR:INT8,5\rINT8,6\rINT8,7\r",
       "refused: the line holds a CR, so where its value ends is unclear "
       "(lines end at LF or CR LF; a file of CR line ends is one line)"},
      {"no number", "VALO\x07", "INT8,abc", "refused: its value has no clear extent (INT8 value 'abc' holds no number: it is read "
       "as 0)"},
      {"NOCHECK with a blank", "VALO\x07", "INT8,NOCHECK ",
       "refused: its value has no clear extent (INT8 value 'NOCHECK ' holds no number: it is "
       "read as 0)"},
      {"no value to replace", "VALO\x01", "INT8", "refused: the line has no value after a comma"},
      {"a text with a comma", "VALOa,b", "ASCII[3],abc",
       "refused: the text found holds a CR, a LF or a comma, which cannot stand in a line"},
      {"a text with a line end", "VALOa\nb", "ASCII[3],?",
       "refused: the text found holds a CR, a LF or a comma, which cannot stand in a line"},
  });
}

// Any field past the dump's end refuses the whole test once something would change; the last case
// shows that the same cut-off dump is accepted when nothing changes.
TEST(AcceptValuesTest, ATestIsAcceptedWholeOrNotAtAll) {
  ExpectAccepted({
      {"a field past the end", "VALO\x01", "INT8,1\nINT16,?", kCutOff},
      {"a text past the end", "VALOab", "ASCII[3],abc", kCutOff},
      {"a passing line on a cut-off dump", "VALO\7\1", "INT8,5\nINT32,1", kCutOff},
      {"one refused line keeps the others", "VALO\x07\x08", "INT8,1\nINT8,x", "refused: its value has no clear extent (INT8 value 'x'*"},
      {"a cut-off dump with nothing to change is left alone", "VALO\x07", "INT8,7\nINT8,0", "INT8,7\nINT8,0"},
  });
}

// These cases pass AcceptValues but fail on read-back, except the 32,768-byte text, which
// ProblemWith refuses first; the 32,767-byte text elsewhere is accepted.
TEST(AcceptValuesTest, WhatWouldNotPassIsNotWritten) {
  std::string placeholders;
  // 3000 lines of 8 bytes, each a placeholder, so the filled values lengthen the text until a line
  // ends past the limit.
  for (int i = 0; i < 3000; ++i) placeholders += "INT32,?\n";
  ExpectAccepted({
      {"line ends past the 16-bit limit", "VALO" + std::string(12000, '\xFF'), placeholders,
       kPastTheLimit},
      {"a long text and a line end", "VALO" + std::string(32760, 'a'), "ASCII[32760],?\n",
       kPastTheLimit},
      {"a text that moves a later line past the limit", "VALO" + std::string(32750, 'a') + "\x01",
       "ASCII[32750],?\r\nINT8,1\r\n", kPastTheLimit},
      {"VALOR: inside a text", "VALOVALOR:\x05", "ASCII[6],?\nINT8,5",
       kWouldNotPass + "the text found holds VALOR:, where the values would start anew "
                       "(Tipo de campo incorrecto )"},
      {"a text longer than a line can be", "VALO" + std::string(32768, 'a'), "ASCII[32768],?",
       "refused: the text found is longer than a line of an expectation can be"},
  });
}

// A refusal names the line that would go wrong, not only the first changed.
TEST(AcceptValuesTest, ARefusalNamesTheLineThatWouldGoWrong) {
  // 100 lines that already hold values, then 2900 placeholders; only the placeholders become
  // values.
  std::string expectation = "title\nVALOR:";
  for (int i = 0; i < 100; ++i) expectation += "INT32,4294967295\n";
  for (int i = 0; i < 2900; ++i) expectation += "INT32,?\n";
  const std::string bytes = "VALO" + std::string(12000, '\xFF');
  MemorySource dump(bytes);
  const PaddedText padded(expectation);
  const Acceptance acceptance = AcceptValues(dump, padded.view());
  ASSERT_EQ(acceptance.values.size(), 2900u);
  const std::string text = WithAcceptedValues(padded.view().text(), acceptance.values);
  const auto refusal = ReadBack(dump, text, acceptance.values);
  ASSERT_TRUE(refusal.has_value());
  // 100 lines of 17 bytes, then lines of 17 bytes: the one whose line end
  // passes 32766 is the 1928th after VALOR:, the file's 1929th.
  EXPECT_EQ(refusal->file_line, 1 + (32766 + 17 - 1) / 17);
  // The refusal names the same line that LineEndingPastTheLimit finds in the new text.
  EXPECT_EQ(LineEndingPastTheLimit(text), refusal->file_line);
  // The original text has no such line, so it is the filled values that push it past.
  EXPECT_EQ(LineEndingPastTheLimit(expectation), 0);
}

// file_line counts from the file's first line, including the title before VALOR:, not from the
// start of the values.
TEST(AcceptValuesTest, TellsLinesOfTheWholeFile) {
  MemorySource dump("VALO\x01\x02");
  const PaddedText expectation("title\nVALOR:INT8,1\nINT8,?");
  const Acceptance acceptance = AcceptValues(dump, expectation.view());
  ASSERT_EQ(acceptance.values.size(), 1u);
  EXPECT_EQ(acceptance.values[0].file_line, 3);
  EXPECT_EQ(acceptance.values[0].type, "INT8");
  EXPECT_EQ(acceptance.values[0].old_value, "?");
  EXPECT_EQ(acceptance.values[0].new_value, "2");
}

class AcceptCommandTest : public ::testing::Test {
 protected:
  FakeSystem fake_;
};

TEST_F(AcceptCommandTest, RewritesWhatFailedAfterAnOrdinaryRun) {
  fake_.disk.AddTest("a", "VALO\x28", "INT8,42");
  fake_.disk.AddTest("b", "VALO\x01", "INT8,1");
  fake_.disk.AddTest("c", "VALO\x07", "INT8,?");
  // A copy runs without --accept, so the log and the reports of both runs can be compared.
  FakeSystem plain = fake_;
  const int plain_status = CommandLineMain(plain, {"-q", "d!*!run.log"});
  EXPECT_EQ(plain_status, kExitSomeNotPassed);
  // Both changed tests are accepted, so the accepting run ends with every test passed.
  EXPECT_EQ(CommandLineMain(fake_, {"-q", "--accept", "d!*!run.log"}), kExitAllPassed);
  EXPECT_EQ(fake_.disk.files["run.log"], plain.disk.files["run.log"]) << "the run is as without --accept";
  EXPECT_EQ(fake_.disk.files["d\\a.dif"], plain.disk.files["d\\a.dif"]);
  EXPECT_EQ(fake_.disk.files["d\\a.tst"], "INT8,40");
  // b passed and had no placeholder, so its file is not looked at.
  EXPECT_EQ(fake_.disk.files["d\\b.tst"], "INT8,1");
  EXPECT_EQ(fake_.disk.files["d\\c.tst"], "INT8,7");
  EXPECT_NE(fake_.display.summary_shown.find("d\\a.tst:1: INT8 42 -> 40\n"
                                     "d\\c.tst:1: INT8 ? -> 7\n"
                                     "accepted: 2 values in 2 expectation files\n"),
            std::string::npos)
      << fake_.display.summary_shown;
}

// Two tests read one expectation; the file is written only when both would write the same values.
TEST_F(AcceptCommandTest, ASharedExpectationIsFilledOnlyWhereItsTestsAgree) {
  const struct {
    const char* what;
    const char* x_dump;
    const char* variant_dump;
    const char* expectation;
    const char* filled;  // nullptr: refused, the file kept
    const char* told;
    int status;
  } cases[] = {
      {"both found the same", "VALO\x07", "VALO\x07", "INT8,1", "INT8,7",
       "d\\x.tst:1: INT8 1 -> 7\naccepted: 1 value in 1 expectation file\n", kExitAllPassed},
      {"they found different values", "VALO\x0c", "VALO\x63", "INT8,?", nullptr,
       "d\\x.tst:1: not accepted: the tests that share this expectation found different "
       "values (x 12, x.v2 99)\naccepted: 0 values in 0 expectation files\n",
       kExitSomeNotPassed},
      {"one passes as it stands", "VALO\x01", "VALO\x02", "INT8,1", nullptr,
       "d\\x.tst:1: not accepted: the tests that share this expectation found different "
       "values (x 1, x.v2 2)\naccepted: 0 values in 0 expectation files\n",
       kExitSomeNotPassed},
  };
  for (const auto& c : cases) {
    FakeSystem fake;
    fake.disk.AddTest("x", c.x_dump, c.expectation);
    fake.disk.AddTest("x.v2", c.variant_dump, "");
    // With its own .tst removed, the variant reads x's expectation, as the case names say.
    fake.disk.files.erase("d\\x.v2.tst");
    EXPECT_EQ(CommandLineMain(fake, {"-q", "--accept", "d!*!run.log"}), c.status) << c.what;
    EXPECT_EQ(fake.disk.files["d\\x.tst"], c.filled ? c.filled : c.expectation) << c.what;
    // After the warnings -q keeps, what acceptance told.
    const std::string& shown = fake.display.summary_shown;
    const std::string told = c.told;
    // Only the tail is compared, since -q still shows warnings before acceptance's lines.
    EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), told.size())), told) << c.what;
  }
}

TEST_F(AcceptCommandTest, AWaitingValueWithBlanksIsFilledWithTheBlanksKept) {
  fake_.disk.AddTest("a", "VALO\x07\x08", "INT8, ? \r\nINT8,\t?\r\n");
  EXPECT_EQ(CommandLineMain(fake_, {"-q", "--accept", "d!*!run.log"}), kExitAllPassed)
      << fake_.display.summary_shown;
  // Only the "?" is replaced; the spaces, the tab and the CR LF line ends stay.
  EXPECT_EQ(fake_.disk.files["d\\a.tst"], "INT8, 7 \r\nINT8,\t8\r\n");
}

TEST_F(AcceptCommandTest, AUtf16ExpectationIsRefusedWithTheReason) {
  using namespace std::string_literals;
  // A UTF-16 text whose first two bytes are FF FE; the file must stay byte for byte as it was.
  const std::string utf16 = "\xFF\xFE" "I\0N\0T\0" "8\0,\0" "1\0"s;
  fake_.disk.AddTest("a", "VALO\x07", utf16);
  EXPECT_EQ(CommandLineMain(fake_, {"-q", "--accept", "d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.disk.files["d\\a.tst"], utf16);
  EXPECT_NE(fake_.display.summary_shown.find(
                "d\\a.tst: not accepted: the file is UTF-16 (Notepad's \"Unicode\"), which "
                "acceptance does not write; saved as UTF-8 it can be accepted\n"),
            std::string::npos)
      << fake_.display.summary_shown;
}

TEST_F(AcceptCommandTest, ADryRunSaysWhatWouldChangeAndChangesNothing) {
  fake_.disk.AddTest("a", "VALO\x28", "INT8,42");
  fake_.disk.AddTest("b", "VALO\x28", "INT8,40");
  fake_.disk.AddTest("ro", "VALO\x28", "INT8,41");
  // A read-only expectation is still refused in a dry run, and its refusal is shown.
  fake_.disk.permissions["d\\ro.tst"] = 0444;
  fake_.disk.listed.push_back("nodump.s");
  // A test whose expectation file is erased, together with a listed name with no dump, gives the
  // run outcomes that are not passing.
  fake_.disk.AddTest("notst", "VALO\x28", "");
  fake_.disk.files.erase("d\\notst.tst");
  const auto files_before = fake_.disk.files;
  EXPECT_EQ(CommandLineMain(fake_, {"--accept", "--dry-run", "-q", "--junit", "r.xml",
                                    "d!*!run.log"}),
            kExitSomeNotPassed)
      << "the status of the run as it stands";
  // A dry run writes nothing at all, neither acceptance's files nor the run's own outputs.
  EXPECT_EQ(fake_.disk.files, files_before)
      << "no report, log block, JUnit file, empty dump or expectation";
  // The exact text, in order: what the run would write, then acceptance's change and refusal
  // lines, then the closing line.
  EXPECT_EQ(fake_.display.summary_shown,
            "would write the report 'd\\a.dif'\n"
            "would write the report 'd\\ro.dif'\n"
            "would write the run's block to the log 'run.log'\n"
            "would write the JUnit file 'r.xml'\n"
            "d\\a.tst:1: INT8 42 -> 40\n"
            "d\\ro.tst: not accepted: 'd\\ro.tst' is read-only\n"
            "would accept: 1 value in 1 expectation file\n");
  EXPECT_EQ(CommandLineMain(fake_, {"--dry-run", "d!*!run.log"}), kExitTrouble)
      << "--dry-run alone is a usage error";
}

// What the real run could not write fails the dry run, and is not among
// what it says it would write.
TEST_F(AcceptCommandTest, ADryRunFailsWhereTheRunCouldNotWrite) {
  // In each case one output of the run is made unwritable; the dry run must then fail with that
  // error and not claim it would write it.
  const struct {
    const char* broken;
    const char* error;
    const char* not_said;
  } cases[] = {
      {"run.log", "the run log could not be written: cannot write 'run.log'",
       "would write the run's block"},
      {"r.xml", "cannot write 'r.xml'", "would write the JUnit file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.broken);
    FakeSystem fake;
    fake.disk.AddTest("a", "VALO\x28", "INT8,42");
    fake.disk.broken.insert(c.broken);
    const auto files_before = fake.disk.files;
    EXPECT_EQ(CommandLineMain(fake, {"--accept", "--dry-run", "-q", "--junit", "r.xml",
                                     "d!*!run.log"}),
              kExitTrouble);
    EXPECT_EQ(fake.display.errors_shown, c.error);
    EXPECT_EQ(fake.display.summary_shown.find(c.not_said), std::string::npos)
        << fake.display.summary_shown;
    EXPECT_EQ(fake.disk.files, files_before);
  }
}

// Each file here is refused for its own reason: a symbolic link, a hard link, a read-only file, a
// dump that ends too soon, and a line whose field is larger than its dump.
TEST_F(AcceptCommandTest, RefusalsLeaveTheFileAndFailTheRun) {
  fake_.disk.AddTest("link", "VALO\x28", "INT8,42");
  fake_.disk.links.insert("d\\link.tst");
  fake_.disk.AddTest("hard", "VALO\x28", "INT8,42");
  fake_.disk.hard_linked.insert("d\\hard.tst");
  fake_.disk.AddTest("ro", "VALO\x28", "INT8,42");
  fake_.disk.permissions["d\\ro.tst"] = 0555;
  fake_.disk.AddTest("short", "VALO\x28", "INT8,41\r\nINT32,?");
  fake_.disk.AddTest("err", "VALO\x28", "INT64,1");
  EXPECT_EQ(CommandLineMain(fake_, {"-q", "--accept", "d!*!run.log"}), kExitSomeNotPassed);

  // A '?' that reads as the 0 found passes, but stays unfilled when its
  // file is refused: the run fails all the same.
  FakeSystem passing;
  // A "?" that reads as the 0 found passes an ordinary run, but its read-only file makes an
  // accepting run fail.
  passing.disk.AddTest("zero", std::string("VALO\0", 5), "INT8,?");
  passing.disk.permissions["d\\zero.tst"] = 0444;
  EXPECT_EQ(CommandLineMain(passing, {"-q", "d!*!run.log"}), kExitAllPassed);
  EXPECT_EQ(CommandLineMain(passing, {"-q", "--accept", "d!*!run.log"}), kExitSomeNotPassed);
  // Where the real acceptance would be refused, the dry run still reports the status of the run as
  // it stands.
  EXPECT_EQ(CommandLineMain(passing, {"-q", "--accept", "--dry-run", "d!*!run.log"}),
            kExitAllPassed)
      << "a dry run keeps the run's status";
  EXPECT_EQ(fake_.disk.files["d\\link.tst"], "INT8,42");
  EXPECT_EQ(fake_.disk.files["d\\short.tst"], "INT8,41\r\nINT32,?");
  const std::string shown = fake_.display.summary_shown;
  for (const char* line :
       {"d\\link.tst: not accepted: 'd\\link.tst' is a symbolic link\n",
        "d\\hard.tst: not accepted: 'd\\hard.tst' has 2 hard links\n",
        "d\\ro.tst: not accepted: 'd\\ro.tst' is read-only\n",
        "d\\short.tst:2: not accepted: the field runs past the end",
        "accepted: 0 values in 0 expectation files\n"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
  }
  EXPECT_EQ(shown.find(" -> "), std::string::npos) << "no change line for a refused file";
  // No event recorded by the fake disk may be a replace.
  for (const std::string& event : fake_.disk.events) EXPECT_EQ(event.rfind("replace", 0), std::string::npos);
}

}  // namespace
}  // namespace tester
