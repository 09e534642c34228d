/*
 * Gives AppendColumn's output as a fresh string, for comparison in tests.
 */
#include "report_columns_reference.h"

#include "report_columns.h"

namespace tester {

std::string PadColumn(std::string_view text, int n) {
  std::string column;
  AppendColumn(column, text, n);
  return column;
}

}  // namespace tester
