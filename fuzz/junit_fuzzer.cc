// The JUnit writer on any bytes in names, messages and reports: the document
// always parses as XML (libxml2, strict) and holds the one test case with as
// many results as it was given.
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "batch.h"
#include "junit.h"

namespace {

// Aborts rather than returning, so a broken property stops the fuzzer at the input that caused it.
void Require(bool condition) {
  if (!condition) std::abort();
}

// Walks the siblings from node and recurses into each element's children, so a call on the root
// counts matching elements at any depth, the root included. Text, comments and other non-element
// nodes are skipped along with anything under them.
int CountElements(xmlNode* node, const char* name) {
  int count = 0;
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    count += xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
    count += CountElements(node->children, name);
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  tester::JUnitReport junit(input.ConsumeRandomLengthString(64));
  tester::TestResult result;
  result.name = input.ConsumeRandomLengthString(64);
  const int verdicts = input.ConsumeIntegralInRange(1, 2);
  for (int i = 0; i < verdicts; ++i) {
    const auto outcome = static_cast<tester::Outcome>(input.ConsumeIntegralInRange(0, 4));
    result.verdicts.push_back({outcome, input.ConsumeRandomLengthString(64)});
  }
  // The report takes every byte left over, so it may be empty or hold any bytes at all.
  result.report = input.ConsumeRemainingBytesAsString();
  junit.TestDone(result);
  const std::string document = junit.Document(tester::BatchCounts{}, {"t", "h", 0});

  // NONET keeps libxml2 off the network, and NOERROR and NOWARNING keep it from printing. A
  // document that fails to parse gives null, which aborts.
  xmlDoc* parsed =
      xmlReadMemory(document.data(), static_cast<int>(document.size()), "junit.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  Require(parsed != nullptr);
  xmlNode* root = xmlDocGetRootElement(parsed);
  Require(CountElements(root, "testcase") == 1);
  // Only a lone passed verdict expects no failure or error element. Otherwise each verdict expects
  // one, so two passed verdicts still expect two.
  const bool passed = verdicts == 1 && result.verdicts[0].outcome == tester::Outcome::kPassed;
  const int results = CountElements(root, "failure") + CountElements(root, "error");
  Require(results == (passed ? 0 : verdicts));
  xmlFreeDoc(parsed);
  return 0;
}
