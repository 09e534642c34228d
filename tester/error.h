#ifndef TESTER_ERROR_H_
#define TESTER_ERROR_H_

#include <string>
#include <string_view>

namespace tester {

// What went wrong, for code that must tell failures apart; the description
// is what people read, the log included.
enum class ErrorKind {
  kWrongFieldType,   // an expectation line's type is none of ours
  kInvalidHexDigit,  // a 0X value holds a digit other than 0-9, A-F
  kOverflow,         // a number or a position beyond its range
  kInvalidArgument,  // a negative ASCII width
  kFile,             // a file could not be listed, opened, read or written
  kRefusedFile,      // a file acceptance leaves as the user marked it
  kProcess,          // the process could not be made ready for a run
  kEncoding,         // a text that cannot be had in the build's encoding
};

// A failure raised below the batch loop: its kind, the description, which
// alone reaches the log, and where one is known the expectation's line.
struct Error {
  ErrorKind kind;
  std::string description;
  // The 1-based line of the expectation the error is about; 0 when it is
  // about none (a file, the dump, or the expectation as a whole).
  int file_line = 0;
};

Error WrongFieldTypeError(std::string_view raw_type);
Error InvalidHexDigitError();
// Fixed texts, so every platform logs them alike.
Error OverflowError();
Error InvalidArgumentError();
Error FileError(std::string description);
Error RefusedFileError(std::string description);
Error EncodingError(std::string description);

}  // namespace tester

#endif  // TESTER_ERROR_H_
