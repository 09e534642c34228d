/*
 * Fits a text into a report column a set number of 8-character tab stops wide, adding it to a
 * report line that is built column after column.
 */
#include "report_columns.h"

#include "error.h"

namespace tester {

void AppendColumn(std::string& out, std::string_view text, int n) {
  if (n < 1) throw InvalidArgumentError();
  const size_t stops = text.size() / 8;
  if (stops < static_cast<size_t>(n)) {
    constexpr std::string_view kTabs = "\t\t\t\t";
    // A 10-character text at n = 3 covers one stop, so two tabs follow it.
    const size_t tabs = n - stops;
    out.append(text);
    if (tabs <= kTabs.size()) {
      out.append(kTabs.substr(0, tabs));
    } else {
      out.append(tabs, '\t');
    }
  } else {
    out.append(text.substr(0, 8 * static_cast<size_t>(n) - 3)).append("...");
  }
}

}  // namespace tester
