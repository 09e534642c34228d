/*
 * Runs a batch on a FakeSystem with a JUnitReport as its observer and checks the XML it builds.
 * The checks cover one testcase per source with its outcome, escaping of arbitrary bytes, an empty
 * batch, and how readable the document may be. They also cover where line warnings go.
 */
#include "junit.h"

#include <gtest/gtest.h>

#include "test_system.h"

namespace tester {
namespace {

class JUnitTest : public ::testing::Test {
 protected:
  // Runs every source in directory "d" on the fake clock, then builds the document with a fixed
  // SuiteRun so the suite's attributes are known; its 1.5 seconds shows as time="1.500000" on both
  // totals.
  std::string Run(const std::string& suite_name) {
    JUnitReport junit(suite_name);
    BatchSettings settings{&junit};
    settings.clock = fake_.Clock();
    const BatchOutcome outcome = RunTests(fake_, "d", "*", "run.log", settings);
    return junit.Document(outcome.counts, SuiteRun{"2026-01-02T03:04:05", "bench7", 1.5});
  }

  // Each test gets a fresh fake disk and clock.
  FakeSystem fake_;
};

// Six tests, one of each outcome plus one with both an error and differences. The failures count
// is 2 (fail, nodif). The errors count is 4: nodump, notst, bad, and nodif, which also failed to
// write its report. nodif counts once under each.
TEST_F(JUnitTest, OneTestCasePerSourceWithItsOutcome) {
  fake_.disk.AddTestOfEachOutcome();
  // The report's lines end in CR LF; the CR is written as the character reference &#13;, so an XML
  // parser's line-end handling cannot drop it.
  const std::string report =
      "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF&#13;\n"
      "=====\t====\t\t========\t\t==========\t\t===&#13;\n"
      "1\tINT8\t\t2\t\t\t1\t\t\t***&#13;\n";
  // Every test takes two readings of the fake clock: 0.25 s.
  EXPECT_EQ(Run("d"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<testsuites tests=\"6\" failures=\"2\" errors=\"4\" time=\"1.500000\">\n"
            "  <testsuite name=\"d\" tests=\"6\" failures=\"2\" errors=\"4\" skipped=\"0\" "
            "time=\"1.500000\" timestamp=\"2026-01-02T03:04:05\" hostname=\"bench7\">\n"
            "    <testcase classname=\"d\" name=\"pass\" time=\"0.250000\"/>\n"
            "    <testcase classname=\"d\" name=\"fail\" time=\"0.250000\">\n"
            "      <failure message=\"HUBO DIFERENCIAS (ver archivo fail.dif)\" "
            "type=\"differences\">" +
                report +
                "</failure>\n"
                "    </testcase>\n"
                "    <testcase classname=\"d\" name=\"nodump\" time=\"0.250000\">\n"
                "      <error message=\"No se encontro .map\" type=\"no-dump\">"
                "No se encontro .map</error>\n"
                "    </testcase>\n"
                "    <testcase classname=\"d\" name=\"notst\" time=\"0.250000\">\n"
                "      <error message=\"No se encontro .tst\" type=\"no-expectation\">"
                "No se encontro .tst</error>\n"
                "    </testcase>\n"
                "    <testcase classname=\"d\" name=\"bad\" time=\"0.250000\">\n"
                "      <error message=\"Tipo de campo incorrecto INT64\" type=\"error\">"
                "Tipo de campo incorrecto INT64</error>\n"
                "    </testcase>\n"
                "    <testcase classname=\"d\" name=\"nodif\" time=\"0.250000\">\n"
                // Errors before failures, as the common JUnit schema orders them.
                "      <error message=\"cannot write 'd\\nodif.dif'\" type=\"error\">"
                "cannot write 'd\\nodif.dif'</error>\n"
                "      <failure message=\"HUBO DIFERENCIAS (ver archivo nodif.dif)\" "
                "type=\"differences\">" +
                report +
                "</failure>\n"
                "    </testcase>\n"
                "  </testsuite>\n"
                "</testsuites>\n");
}

// The suite name holds a quote, and the test name holds a control byte, markup characters and
// 0xFF. The expected text shows quotes and markup turned into entities and non-printing or
// non-UTF-8 bytes turned into \xNN text. The dump's NUL, ESC and 0xE9 come out the same way inside
// the failure text.
TEST_F(JUnitTest, NamesAndReportsOfAnyBytesAreEscaped) {
  // The dump is built with an explicit length of 7 so that its NUL byte is kept.
  fake_.disk.AddTest("n\x01<&>\xFF", std::string("VALO\0\x1B\xE9", 7), "ASCII[3],\"\t\"");
  const std::string document = Run("dir \"q\"");
  EXPECT_NE(document.find("<testsuite name=\"dir &quot;q&quot;\""), std::string::npos);
  EXPECT_NE(document.find("name=\"n\\x01&lt;&amp;&gt;\\xFF\""), std::string::npos);
  EXPECT_NE(document.find("1\tASCII[3]\t&quot;\t&quot;\t\t\t\\x00\\x1B\\xE9\t\t\t***&#13;\n"),
            std::string::npos)
      << document;
}

// No sources at all: every count is 0 and no testcase element is written.
TEST_F(JUnitTest, AnEmptyBatchIsAnEmptySuite) {
  const std::string document = Run("d");
  EXPECT_NE(document.find("<testsuite name=\"d\" tests=\"0\" failures=\"0\" errors=\"0\""),
            std::string::npos);
  EXPECT_EQ(document.find("<testcase"), std::string::npos);
}

// Only a test that leaves bytes in the document (a report or a warning) narrows its permissions.
// The private files' 0640 and 0604 combine to 0600. A private test that passes without a warning
// leaves kAnyAccess.
TEST_F(JUnitTest, IsNoMoreReadableThanTheFilesWhoseBytesItCarries) {
  const struct {
    std::string expectation;  // of the private test
    uint32_t permissions;
  } cases[] = {
      {"ASCII[6],public", 0600},  // its report shows the dump's bytes
      {"INT8,1abc", 0600},        // its warning shows the expectation's
      {"INT8,1", kAnyAccess},     // it passes: only its name is there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectation);
    FakeSystem fake;
    fake.disk.AddTest("open", "VALO\x01", "INT8,2");
    fake.disk.AddTest("private", "VALO\x01secret", c.expectation);
    // Paths in the fake use backslashes, as in the report and warning texts.
    fake.disk.permissions["d\\private.s.map"] = 0640;
    fake.disk.permissions["d\\private.tst"] = 0604;
    JUnitReport junit("d");
    RunTests(fake, "d", "*", "run.log", {&junit});
    EXPECT_EQ(junit.Permissions(), c.permissions);
  }
}

// A warning appears even for a passing test, where the testcase would otherwise close at once. A
// failing test gets its warnings after its failure element.
TEST_F(JUnitTest, WarningsGoToTheTestCasesStandardError) {
  fake_.disk.AddTest("ok", "VALO\x01", "INT8,1abc");
  fake_.disk.AddTest("bad", "VALO\x01", "INT8,1\nINT8,300\n");
  const std::string xml = Run("d");
  EXPECT_NE(xml.find("    <testcase classname=\"d\" name=\"ok\" time=\"0.250000\">\n"
                     "      <system-err>d\\ok.tst:1: warning: INT8 value '1abc' has text "
                     "after the number: it is read as 1\n</system-err>\n"
                     "    </testcase>\n"),
            std::string::npos)
      << xml;
  // After the failure, as the JUnit schema orders a test case's children.
  EXPECT_NE(xml.find("</failure>\n      <system-err>d\\bad.tst:2: warning: INT8 value "
                     "'300' is above 255, the largest INT8: the line can never pass\n"
                     "d\\bad.tst:2: warning: the INT8 field runs past the end of the dump: "
                     "it has 0 of its 1 byte\n</system-err>\n"),
            std::string::npos)
      << xml;
}

}  // namespace
}  // namespace tester
