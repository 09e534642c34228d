/*
 * Handles raw Windows command lines. One function strips the program name to leave the arguments;
 * the other quotes a single word so that the command line splits it back unchanged.
 */
#include "arguments.h"

namespace tester {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string ArgumentsAfterProgramName(std::string_view command_line) {
  size_t at = 0;
  // A quoted name ends at the next quote, with no escapes; an unterminated one takes the whole
  // line, leaving no arguments.
  if (!command_line.empty() && command_line[0] == '"') {
    at = command_line.find('"', 1);
    at = at == command_line.npos ? command_line.size() : at + 1;
  } else {
    while (at < command_line.size() && !IsBlank(command_line[at])) ++at;
  }
  while (at < command_line.size() && IsBlank(command_line[at])) ++at;
  return std::string(command_line.substr(at));
}

std::string QuotedArgument(std::string_view word) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are plain unless a quote follows them.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  return quoted.append(2 * backslashes, '\\') + '"';
}

}  // namespace tester
