#include "accept.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check.h"
#include "command_line.h"
#include "exit_status.h"
#include "test_platform.h"

namespace tester {
namespace {

// The expectation after acceptance, or "refused: REASON" for the first
// refusal.
std::string Accepted(const std::string& dump, const std::string& expectation) {
  MemorySource source(dump);
  const Acceptance acceptance = AcceptValues(source, expectation);
  if (!acceptance.refusals.empty()) return "refused: " + acceptance.refusals[0].reason;
  return WithAcceptedValues(expectation, acceptance.values);
}

TEST(AcceptValuesTest, OnlyTheValuesThatFailOrWaitChange) {
  const std::string kPastTheEnd =
      "refused: the field runs past the end of the dump, which must not become the expectation";
  const struct {
    std::string name, dump, expectation, accepted;
  } cases[] = {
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
      {"a value with junk", "VALO\x0C", "INT8,13abc", "INT8,12"},
      {"LF and no final line end", "VALO\x01\x02", "INT8,0\nINT8,0", "INT8,1\nINT8,2"},
      {"nothing to change", "VALO\x01", "INT8,1\r\n", "INT8,1\r\n"},
      {"a text with a comma", "VALOa,b", "ASCII[3],abc",
       "refused: the text found holds a CR, a LF or a comma, which cannot stand in a line"},
      {"a text with a line end", "VALOa\nb", "ASCII[3],?",
       "refused: the text found holds a CR, a LF or a comma, which cannot stand in a line"},
      {"a field past the end", "VALO\x01", "INT8,1\nINT16,?", kPastTheEnd},
      {"a text past the end", "VALOab", "ASCII[3],abc", kPastTheEnd},
      {"no value to replace", "VALO\x01", "INT8", "refused: the line has no value after a comma"},
      {"a text of 32,767 bytes", "VALO" + std::string(32767, 'a'), "ASCII[32767],?",
       "ASCII[32767]," + std::string(32767, 'a')},
      {"a text longer than a line can be", "VALO" + std::string(32768, 'a'), "ASCII[32768],?",
       "refused: the text found is longer than a line of an expectation can be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Accepted(c.dump, c.expectation), c.accepted);
    const std::string accepted = Accepted(c.dump, c.expectation);
    if (accepted.rfind("refused", 0) != 0) {
      EXPECT_TRUE(CheckPasses(c.dump, accepted)) << "the accepted expectation passes";
    }
  }
}

TEST(AcceptValuesTest, TellsLinesOfTheWholeFile) {
  MemorySource dump("VALO\x01\x02");
  const Acceptance acceptance = AcceptValues(dump, "title\nVALOR:INT8,1\nINT8,?");
  ASSERT_EQ(acceptance.values.size(), 1u);
  EXPECT_EQ(acceptance.values[0].file_line, 3);
  EXPECT_EQ(acceptance.values[0].type, "INT8");
  EXPECT_EQ(acceptance.values[0].old_value, "?");
  EXPECT_EQ(acceptance.values[0].new_value, "2");
}

class AcceptCommandTest : public ::testing::Test {
 protected:
  FakePlatform fake_;
};

TEST_F(AcceptCommandTest, RewritesWhatFailedAfterAnOrdinaryRun) {
  fake_.AddTest("a", "VALO\x28", "INT8,42");
  fake_.AddTest("b", "VALO\x01", "INT8,1");
  fake_.AddTest("c", "VALO\x07", "INT8,?");
  FakePlatform plain = fake_;
  const int plain_status = CommandLineMain(plain, {"-q", "d!*!run.log"});
  EXPECT_EQ(plain_status, kExitSomeNotPassed);
  EXPECT_EQ(CommandLineMain(fake_, {"-q", "--accept", "d!*!run.log"}), kExitAllPassed);
  EXPECT_EQ(fake_.files["run.log"], plain.files["run.log"]) << "the run is as without --accept";
  EXPECT_EQ(fake_.files["d\\a.dif"], plain.files["d\\a.dif"]);
  EXPECT_EQ(fake_.files["d\\a.tst"], "INT8,40");
  EXPECT_EQ(fake_.files["d\\b.tst"], "INT8,1");
  EXPECT_EQ(fake_.files["d\\c.tst"], "INT8,7");
  EXPECT_NE(fake_.summary_shown.find("d\\a.tst:1: INT8 42 -> 40\n"
                                     "d\\c.tst:1: INT8 ? -> 7\n"
                                     "accepted: 2 values in 2 expectation files\n"),
            std::string::npos)
      << fake_.summary_shown;
}

TEST_F(AcceptCommandTest, ADryRunChangesNothing) {
  fake_.AddTest("a", "VALO\x28", "INT8,42");
  EXPECT_EQ(CommandLineMain(fake_, {"--accept", "--dry-run", "-q", "d!*!run.log"}),
            kExitAllPassed);
  EXPECT_EQ(fake_.files["d\\a.tst"], "INT8,42");
  EXPECT_NE(fake_.summary_shown.find("d\\a.tst:1: INT8 42 -> 40\naccepted: 1 value in 1 "
                                     "expectation file\n"),
            std::string::npos);
  EXPECT_EQ(CommandLineMain(fake_, {"--dry-run", "d!*!run.log"}), kExitTrouble)
      << "--dry-run alone is a usage error";
}

TEST_F(AcceptCommandTest, RefusalsLeaveTheFileAndFailTheRun) {
  fake_.AddTest("link", "VALO\x28", "INT8,42");
  fake_.links.insert("d\\link.tst");
  fake_.AddTest("short", "VALO\x28", "INT8,40\r\nINT32,?");
  fake_.AddTest("err", "VALO\x28", "INT64,1");
  EXPECT_EQ(CommandLineMain(fake_, {"-q", "--accept", "d!*!run.log"}), kExitSomeNotPassed);
  EXPECT_EQ(fake_.files["d\\link.tst"], "INT8,42");
  EXPECT_EQ(fake_.files["d\\short.tst"], "INT8,40\r\nINT32,?");
  EXPECT_NE(fake_.summary_shown.find("d\\link.tst: not accepted: 'd\\link.tst' is a symbolic link\n"),
            std::string::npos) << fake_.summary_shown;
  EXPECT_NE(fake_.summary_shown.find("d\\short.tst:2: not accepted: the field runs past the end"),
            std::string::npos);
  EXPECT_NE(fake_.summary_shown.find("accepted: 0 values in 0 expectation files\n"),
            std::string::npos);
  for (const std::string& event : fake_.events) EXPECT_EQ(event.rfind("replace", 0), std::string::npos);
}

}  // namespace
}  // namespace tester
