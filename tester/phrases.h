#ifndef TESTER_PHRASES_H_
#define TESTER_PHRASES_H_

#include <string>
#include <string_view>

namespace tester {

// The words of our own that reach the user, between the system's reasons and
// the fixed Spanish texts of the log. Each build has one table of them: the
// Linux command line speaks English (its system reasons are English too),
// the desktop Spanish, without accents, as the log does.
enum class Phrase {
  kCannotList,  // before 'PATH': REASON
  kCannotOpen,
  kCannotCreate,
  kCannotCreateBeside,
  kCannotRead,
  kCannotWrite,
  kNotARegularFile,           // a reason
  kUtf16NotReadable,          // a reason
  kStandardOutput,            // in place of a path
  kEmptyDirectoryPart,        // a whole message
  kNotEnoughMemory,           // a whole message
  kTooLongToSplit,            // followed by " (REASON)"
  kLogIsAFileOfTheTests,      // a whole message, with {} for the log's path
  kLogNotWritten,             // followed by the reason
  kLogBlockOnStandardOutput,  // where the log's block went: a whole message,
  kLogBlockSavedTo,           // with {} for the file's path,
  kLogBlockLost,              // or a whole message
};

// A build's table of phrases: EnglishPhrase or SpanishPhrase.
using Words = std::string_view (*)(Phrase phrase);

// The English table, the Linux build's.
std::string_view EnglishPhrase(Phrase phrase);

// The Spanish table, the desktop build's.
std::string_view SpanishPhrase(Phrase phrase);

// The phrase with its {} replaced by value.
std::string Filled(std::string_view phrase, std::string_view value);

// "PHRASE 'PATH': REASON", the form of every file error.
std::string FileProblem(std::string_view phrase, std::string_view path, std::string_view reason);

}  // namespace tester

#endif  // TESTER_PHRASES_H_
