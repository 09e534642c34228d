#include "expectation_reference.h"

#include "expectation.h"
#include "padded_text.h"

namespace tester {

Fixed Valor(std::string_view text) {
  // ExpectedNumber's fast ways read past the value: it goes into room of its own.
  const PaddedText padded(text);
  ExpectedLine line;
  line.value = padded.view().text();
  return ExpectedNumber(line, nullptr);
}

}  // namespace tester
