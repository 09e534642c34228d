/*
 * Splits a batch's argument string at its '!' marks into directory, pattern and log path. When the
 * split throws an Error, the user is shown why and no parts are returned.
 */
#include "argument_string.h"

#include "error.h"
#include "fields.h"
#include "phrases.h"

namespace tester {

std::optional<BatchArguments> SplitArgumentString(const System& system,
                                                  const std::string& arguments) {
  try {
    return BatchArguments{std::string(GetField(arguments, 1, "!")),
                          std::string(GetField(arguments, 2, "!")),
                          std::string(GetField(arguments, 3, "!"))};
  } catch (const Error& error) {
    // The phrase comes first, then the error's description in parentheses, e.g. "the argument
    // string is too long to split (Overflow)".
    system.display.ShowError(std::string(system.words(Phrase::kTooLongToSplit)) + " (" +
                             error.description + ")");
    return std::nullopt;
  }
}

}  // namespace tester
