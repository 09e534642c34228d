/*
 * GetField and FirstTwoFields walk with FieldWalker only as far as the wanted field, so later
 * delimiters are neither searched for nor held to the position limit.
 */
#include "fields.h"

#include "field_walker.h"

namespace tester {

using field_walking::FieldWalker;

std::string_view GetField(std::string_view text, int n,
                          std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  for (int k = 1; k < n && walker.HasDelimiter(); ++k) walker.Next();
  return walker.Field();
}

std::pair<std::string_view, std::string_view> FirstTwoFields(
    std::string_view text, std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  const std::string_view first = walker.Field();
  // With no delimiter the text is one field, returned as both.
  if (!walker.HasDelimiter()) return {first, first};
  walker.Next();
  return {first, walker.Field()};
}

}  // namespace tester
