#include "batch.h"
#include "platform.h"

int main(int argc, char** argv) {
  const auto platform = tester::MakeSystemPlatform();
  return tester::Main(*platform, tester::ProgramArgumentString(argc, argv));
}
