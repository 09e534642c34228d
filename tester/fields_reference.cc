/*
 * FieldCount and SplitFields walk the whole text with FieldWalker, so every delimiter is held to
 * the position limit, unlike GetField, which stops at its field.
 */
#include "fields_reference.h"

#include "field_walker.h"

namespace tester {

using field_walking::FieldWalker;

int FieldCount(std::string_view text, std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  // The count starts at 1 because a text without a delimiter is one field.
  int count = 1;
  while (walker.HasDelimiter()) {
    walker.Next();
    ++count;
  }
  return count;
}

std::vector<std::string_view> SplitFields(std::string_view text,
                                          std::string_view delimiter) {
  FieldWalker walker(text, delimiter);
  std::vector<std::string_view> fields{walker.Field()};
  while (walker.HasDelimiter()) {
    walker.Next();
    fields.push_back(walker.Field());
  }
  return fields;
}

}  // namespace tester
