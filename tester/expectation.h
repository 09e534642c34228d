#ifndef TESTER_EXPECTATION_H_
#define TESTER_EXPECTATION_H_

#include <cstdint>
#include <string_view>

#include "fixed_point.h"
#include "padded_text.h"
#include "value_reference.h"

namespace tester {

// What a line's type says: how many bytes of the dump the field takes, and
// whether they are compared as a number or as text.
struct FieldType {
  int32_t width = 0;
  bool is_number = false;
};

// One line of an expectation as written, its type already classified. Made
// by ExpectationReader: its views lie in a padded text.
struct ExpectedLine {
  int number = 0;          // 1-based, counted from after "VALOR:"
  int file_line = 0;       // 1-based line of the whole file, for diagnostics
  std::string_view text;   // without its line end
  std::string_view type;   // GetField(text, 1, ","), raw
  std::string_view value;  // GetField(text, 2, ","), raw
  FieldType field;
};

// The lines of an expectation: a UTF-8 byte order mark at its very start
// is skipped, everything up to the first "VALOR:" is dropped, and the rest
// is split into lines. A line ends at LF, a CR right before the LF
// belonging to the line end; one line end at the very end of the text adds
// no empty line. Positions are 16-bit as in GetField: a line end whose LF
// lies at position 32767 (1-based, counted after "VALOR:") or later raises
// the overflow error before any line is read.
class ExpectationReader {
 public:
  explicit ExpectationReader(PaddedView expectation);

  // The next line, its type classified; false after the last. Raises the
  // wrong-type error, and overflow or invalid argument for an ASCII width.
  bool Next(ExpectedLine& line);

  // For a walk that takes lines without the reader: where the next line
  // starts (nullptr after the last), and the skip past the `count` lines it
  // took, `next` being where the line after them starts (or the text's end).
  const char* NextLineStart() const { return done_ ? nullptr : text_.data() + at_; }
  void Skip(const char* next, int count);

 private:
  const char* NextMark(bool& is_line_feed);
  void SplitFields(ExpectedLine& line, const char* const* comma, int commas, const char* end) const;

  int lines_before_ = 0;   // file lines that end before the first line
  std::string_view text_;  // the values, set after lines_before_; room follows
  int number_ = 0;         // of the last line read
  size_t at_ = 0;          // where the next line starts
  bool done_ = false;
  size_t next_block_ = 0;        // where the next block of marks starts
  const char* block_ = nullptr;  // the block pending_ is of
  uint64_t pending_ = 0;         // its marks not yet taken
  uint64_t line_feeds_ = 0;      // which of its marks are LFs
};

// The 1-based file line of the first line whose end lies past what the
// reader's positions reach (and so raises the overflow error), or 0.
int LineEndingPastTheLimit(std::string_view expectation);

// The expected number of an INT line written the usual way (an integer of up
// to 11 digits, or 0X digits): true, with value set. False, with nothing
// raised, when the value needs the general reading.
bool ReadUsualNumber(const ExpectedLine& line, Fixed& value);

// The expected number of an INT line, Valor(line.value) (see
// expectation_reference.h), and how its text reads when form is given.
// Raises as Valor does.
Fixed ExpectedNumber(const ExpectedLine& line, ValueForm* form);

// The text without the spaces (only spaces) at its ends, as a type is
// trimmed before it is classified.
std::string_view TrimSpaces(std::string_view text);

}  // namespace tester

#endif  // TESTER_EXPECTATION_H_
