/*
 * Tests CompareFile and CheckPasses on dumps held in memory. The table test checks, for each case,
 * the verdict, the exact report after its fixed header, and that the check without a report gives
 * the same verdict. The error tests check both the description and the ErrorKind, and ErrorOf also
 * requires both checks to raise the same description or neither to raise. The other tests cover a
 * byte order mark, the length bound on the expectation and dumps holding any bytes.
 */
#include "check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "error.h"

namespace tester {
namespace {

// The two lines every report begins with; each case's report_lines holds only what follows them.
const std::string kHeader =
    "Campo\tTipo\t\tEsperado\t\tEncontrado\t\tDIF\r\n"
    "=====\t====\t\t========\t\t==========\t\t===\r\n";

// Each int becomes one char, so values 128 to 255 give bytes such as 0xFF.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// The kind of error CompareFile raises; the test fails when it returns.
ErrorKind KindOf(const std::string& dump, const std::string& expectation) {
  std::string report;
  try {
    CompareFile(dump, expectation, report);
  } catch (const Error& error) {
    return error.kind;
  }
  // Reaching here means CompareFile returned; kProcess is only something to return, the failure
  // being already recorded.
  ADD_FAILURE() << "no error";
  return ErrorKind::kProcess;
}

// The error description CompareFile raises, or "" when it returns; the
// check without a report must raise the same.
std::string ErrorOf(const std::string& dump, const std::string& expectation) {
  std::string without_report;
  try {
    CheckPasses(dump, expectation);
  } catch (const Error& error) {
    without_report = error.description;
  }
  std::string report;
  try {
    CompareFile(dump, expectation, report);
  } catch (const Error& error) {
    EXPECT_EQ(error.description, without_report);
    return error.description;
  }
  // CompareFile returned, so CheckPasses must not have raised either.
  EXPECT_EQ(without_report, "");
  return "";
}

struct CompareCase {
  std::string name;
  std::string dump;
  std::string expectation;
  bool passes;
  std::string report_lines;  // the report without its header
};

// Each report line is the line number, the type as written, the expected value, the found value
// and a space for a pass or *** for a failure, tab-separated; in these cases types under eight
// bytes take two tabs, longer ones one, and values three.
TEST(CompareFileTest, ChecksEveryLineAndReportsIt) {
  const CompareCase cases[] = {
      {"int16 after marker", "xxVALO" + Bytes({0x00, 0x05}), "INT16,5", true,
       "1\tINT16\t\t5\t\t\t5\t\t\t \r\n"},
      {"text before VALOR: ignored", "VALOC", "junk VALOR:INT8,67", true,
       "1\tINT8\t\t67\t\t\t67\t\t\t \r\n"},
      {"no marker: fourth byte", "abcDE", "ASCII[2],DE", true,
       "1\tASCII[2]\tDE\t\t\tDE\t\t\t \r\n"},
      {"nocheck on int", "VALO" + Bytes({9}), "INT8,NOCHECK", true,
       "1\tINT8\t\t0\t\t\t9\t\t\t \r\n"},
      {"nocheck on text is literal", "VALOabcdefg", "ASCII[7],NOCHECK", false,
       "1\tASCII[7]\tNOCHECK\t\t\tabcdefg\t\t\t***\r\n"},
      {"nocheck word in dump", "VALONOCHECK", "ASCII[7],NOCHECK", true,
       "1\tASCII[7]\tNOCHECK\t\t\tNOCHECK\t\t\t \r\n"},
      {"type uppercased, shown raw", "VALO" + Bytes({7}), "int8,7", true,
       "1\tint8\t\t7\t\t\t7\t\t\t \r\n"},
      {"type trimmed of spaces", "VALO" + Bytes({7}), "  INT8 ,7", true,
       "1\t  INT8 \t\t7\t\t\t7\t\t\t \r\n"},
      {"uppercase hex", "VALO" + Bytes({0x1F}), "INT8,0X1F", true,
       "1\tINT8\t\t31\t\t\t31\t\t\t \r\n"},
      {"space before hex takes decimal", "VALO" + Bytes({0x1F}), "INT8, 0X1F",
       false, "1\tINT8\t\t0\t\t\t31\t\t\t***\r\n"},
      {"integers are unsigned", "VALO" + Bytes({0xFF}), "INT8,-1", false,
       "1\tINT8\t\t-1\t\t\t255\t\t\t***\r\n"},
      {"fraction never matches", "VALO" + Bytes({1}), "INT8,1.5", false,
       "1\tINT8\t\t1.5\t\t\t1\t\t\t***\r\n"},
      {"value with junk", "VALO" + Bytes({12}), "INT8,12abc", true,
       "1\tINT8\t\t12\t\t\t12\t\t\t \r\n"},
      {"leading space in text value", "VALOABCDE", "ASCII[5], ABCDE", false,
       "1\tASCII[5]\t ABCDE\t\t\tABCDE\t\t\t***\r\n"},
      {"ascii type followed by tab", "VALOAB", "ASCII[2]\t,AB", true,
       "1\tASCII[2]\t\tAB\t\t\tAB\t\t\t \r\n"},
      {"ascii without brackets reads nothing", "VALOAB", "ASCII,", true,
       "1\tASCII\t\t\t\t\t\t\t\t \r\n"},
      {"comma cuts the value", "VALOa,b", "ASCII[3],a,b", false,
       "1\tASCII[3]\ta\t\t\ta,b\t\t\t***\r\n"},
      {"past the end reads empty", "VALO" + Bytes({1}),
       "INT8,1\r\nINT32,0\r\nASCII[3],", true,
       "1\tINT8\t\t1\t\t\t1\t\t\t \r\n"
       "2\tINT32\t\t0\t\t\t0\t\t\t \r\n"
       "3\tASCII[3]\t\t\t\t\t\t\t \r\n"},
      {"int16 with one byte left", "VALO" + Bytes({0x07}), "INT16,7", true,
       "1\tINT16\t\t7\t\t\t7\t\t\t \r\n"},
      {"fields follow one another", "VALO" + Bytes({1, 0, 2, 0, 0, 0, 3}) + "xyz",
       "INT8,1\r\nINT16,2\r\nINT32,4\r\nASCII[3],xyz", false,
       "1\tINT8\t\t1\t\t\t1\t\t\t \r\n"
       "2\tINT16\t\t2\t\t\t2\t\t\t \r\n"
       "3\tINT32\t\t4\t\t\t3\t\t\t***\r\n"
       "4\tASCII[3]\txyz\t\t\txyz\t\t\t \r\n"},
      {"first marker counts", "VALO" + Bytes({1}) + "VALO" + Bytes({2}),
       "INT8,1", true, "1\tINT8\t\t1\t\t\t1\t\t\t \r\n"},
      {"LF ends a line as CR LF does", "VALO" + Bytes({1, 2}), "INT8,1\nINT8,5", false,
       "1\tINT8\t\t1\t\t\t1\t\t\t \r\n"
       "2\tINT8\t\t5\t\t\t2\t\t\t***\r\n"},
      {"final LF adds no line", "VALO" + Bytes({1, 2}), "VALOR:INT8,1\nINT8,2\n", true,
       "1\tINT8\t\t1\t\t\t1\t\t\t \r\n"
       "2\tINT8\t\t2\t\t\t2\t\t\t \r\n"},
      {"final CR LF adds no line", "VALO" + Bytes({1, 2}), "INT8,1\r\nINT8,3\r\n", false,
       "1\tINT8\t\t1\t\t\t1\t\t\t \r\n"
       "2\tINT8\t\t3\t\t\t2\t\t\t***\r\n"},
      {"mixed line ends", "VALOab" + Bytes({3}), "ASCII[2],ab\r\nINT8,3\n", true,
       "1\tASCII[2]\tab\t\t\tab\t\t\t \r\n"
       "2\tINT8\t\t3\t\t\t3\t\t\t \r\n"},
      {"a CR without LF is text", "VALOa\rb", "ASCII[3],a\rb\n", true,
       "1\tASCII[3]\ta\rb\t\t\ta\rb\t\t\t \r\n"},
      {"a CR before the final LF ends the line", "VALOab", "ASCII[2],ab\r\n", true,
       "1\tASCII[2]\tab\t\t\tab\t\t\t \r\n"},
      {"long expected text cut", "VALO" + std::string(30, 'z'),
       "ASCII[30]," + std::string(30, 'a'), false,
       "1\tASCII[30]\t" + std::string(21, 'a') + "..." + std::string(21, 'z') +
           "...***\r\n"},
      {"text bytes kept as they are", "VALOa\tb", "ASCII[3],a\tb", true,
       "1\tASCII[3]\ta\tb\t\t\ta\tb\t\t\t \r\n"},
      {"width rounds half to even", "VALOabc", "ASCII[2.5],ab", true,
       "1\tASCII[2.5]\tab\t\t\tab\t\t\t \r\n"},
  };
  // A 30-byte text is shown as its first 21 bytes and ..., with no tab after a cut column, so the
  // found column's ... runs straight into ***.
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string report;
    // The whole report, header included, must match byte for byte, for failing cases too.
    EXPECT_EQ(CompareFile(c.dump, c.expectation, report), c.passes);
    EXPECT_EQ(report, kHeader + c.report_lines);
    EXPECT_EQ(CheckPasses(c.dump, c.expectation), c.passes);
  }
}

// Notepad saves UTF-8 with a byte order mark; only one at the very start
// is skipped.
TEST(CompareFileTest, AByteOrderMarkIsNoFieldType) {
  const std::string kMark = "\xEF\xBB\xBF";
  EXPECT_TRUE(CheckPasses("VALO\x07", kMark + "INT8,7"));
  EXPECT_TRUE(CheckPasses("VALO\x07", kMark + "Suma VALOR:INT8,7\r\n"));
  try {
    CheckPasses("VALO\x07", "INT8,7\r\n" + kMark + "INT8,7");
    ADD_FAILURE() << "a mark inside the text is kept";
  } catch (const Error& error) {
    // A mark after the first line stays part of the field type, so the error quotes it.
    EXPECT_EQ(error.description, "Tipo de campo incorrecto " + kMark + "INT8");
  }
}

TEST(CompareFileTest, RaisesForMalformedExpectations) {
  // An empty line, including one that VALOR: leaves empty, raises with an empty type; a CR or tab
  // inside the type is kept and refused; 0x1f raises while 0X1F in the table passes.
  const struct {
    std::string expectation;
    std::string description;
    ErrorKind kind;
  } cases[] = {
      {"INT8,1\r\n\r\n", "Tipo de campo incorrecto ", ErrorKind::kWrongFieldType},  // one empty line
      {"INT8,1\n\nINT8,1", "Tipo de campo incorrecto ", ErrorKind::kWrongFieldType},
      {"VALOR:\r\nINT8,1", "Tipo de campo incorrecto ", ErrorKind::kWrongFieldType},
      {"VALOR:\nINT8,1\n", "Tipo de campo incorrecto ", ErrorKind::kWrongFieldType},
      {"x VALOR:", "Tipo de campo incorrecto ", ErrorKind::kWrongFieldType},
      {"INT8\r,1\n", "Tipo de campo incorrecto INT8\r", ErrorKind::kWrongFieldType},
      {"INT64,1", "Tipo de campo incorrecto INT64", ErrorKind::kWrongFieldType},
      {"INT8\t,1", "Tipo de campo incorrecto INT8\t", ErrorKind::kWrongFieldType},
      {"FLOAT", "Tipo de campo incorrecto FLOAT", ErrorKind::kWrongFieldType},
      {"INT8,0x1f", "Numero hexadecimal invalido", ErrorKind::kInvalidHexDigit},
      {"INT8,0X10000000000000", "Overflow", ErrorKind::kOverflow},
      {"ASCII[-2],x", "Invalid argument", ErrorKind::kInvalidArgument},
      {"ASCII[3000000000],x", "Overflow", ErrorKind::kOverflow},
      {"ASCII[-3000000000],x", "Overflow", ErrorKind::kOverflow},
      {"ASCII[2147483647],x", "Overflow", ErrorKind::kOverflow},  // the position passes 2^31 - 1
      {std::string(32766, ' ') + "\r\nINT8,1", "Overflow", ErrorKind::kOverflow},
      {std::string(32766, ' ') + "\nINT8,1", "Overflow", ErrorKind::kOverflow},
      {"INT8,1" + std::string(32760, ' ') + "\n", "Overflow", ErrorKind::kOverflow},  // a final line end too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectation.substr(0, 40));
    // 32766 spaces put the LF at byte 32767, past the bound the next test finds; INT8,1 plus 32760
    // spaces is also 32766 bytes, so even a final LF overflows.
    EXPECT_EQ(ErrorOf("VALO" + Bytes({1, 2, 3}), c.expectation), c.description);
    EXPECT_EQ(KindOf("VALO" + Bytes({1, 2, 3}), c.expectation), c.kind);
  }
}

TEST(CompareFileTest, WalksLongExpectationsUpToThe16BitLimit) {
  // A first line of n bytes puts the CR LF after it at n + 1 and n + 2.
  const auto first_line = [](size_t n) {
    // ASCII[0], is nine bytes, so n - 9 v's make a first line of exactly n bytes, and ASCII[0]
    // reads nothing from any dump.
    return "ASCII[0]," + std::string(n - 9, 'v') + "\r\nINT8,0";
  };
  // n = 32764 puts the LF at 32766, which passes; one byte more puts it at 32767, which overflows.
  EXPECT_EQ(ErrorOf("VALO", first_line(32764)), "");
  EXPECT_EQ(ErrorOf("VALO", first_line(32765)), "Overflow");
  EXPECT_EQ(ErrorOf("VALO", "VALOR:" + first_line(32764)), "")
      << "positions count from after VALOR:";
  // A lone LF ends a line one byte earlier than CR LF does.
  const auto first_line_lf = [](size_t n) {
    return "ASCII[0]," + std::string(n - 9, 'v') + "\nINT8,0";
  };
  // Here the LF itself is at n + 1: at 32766 it passes, at 32767 it overflows, the same bound as
  // with CR LF.
  EXPECT_EQ(ErrorOf("VALO", first_line_lf(32765)), "");
  EXPECT_EQ(ErrorOf("VALO", first_line_lf(32766)), "Overflow");

  // 4000 lines of eight bytes and a last of six make 32006 bytes, below the bound; the report
  // holds two header lines plus one per expectation line, each ending in LF.
  std::string many;
  for (int i = 0; i < 4000; ++i) many += "INT8,0\r\n";
  std::string report;
  EXPECT_TRUE(CompareFile("VALO", many + "INT8,0", report));
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2 + 4001);
}

TEST(CompareFileTest, HandlesAnyBytesInTheDump) {
  // Bytes before the marker, NUL, 0xFF and a line end among them, are skipped; the INT16 after it
  // reads 0x00 0x80 as 128.
  std::string dump = Bytes({0, 0xFF, '\r', '\n', 0}) + "VALO" + Bytes({0, 0x80});
  std::string report;
  EXPECT_TRUE(CompareFile(dump, "INT16,128", report));
  // An empty dump reads 0, which fails against 1.
  EXPECT_FALSE(CompareFile("", "INT8,1", report));
  // VAL is no marker, so fields start at its fourth byte, past its end, and INT32 reads 0.
  EXPECT_TRUE(CompareFile("VAL", "INT32,0", report));
}

}  // namespace
}  // namespace tester
