/*
 * Tests where a refused log block lands, the order in which places are tried, and the words each
 * build uses to report it.
 */
#include "log_rescue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_system.h"

namespace tester {
namespace {

TEST(LogRescueTest, TheBlockGoesWholeToTheFirstPlaceThatTakesIt) {
  using Place = LogRescue::Place;
  const std::string block = "Archivo:a. TEST OK\r\n";
  const struct {
    const char* what;
    bool standard_output_free;
    bool standard_output_fails;
    std::vector<std::string> broken;
    Place place;
    std::string path;
  } cases[] = {
      {"standard output", true, false, {}, Place::kStandardOutput, ""},
      {"standard output fails", true, true, {}, Place::kFile, "run.log.recuperado"},
      {"standard output carries something else", false, false, {}, Place::kFile,
       "run.log.recuperado"},
      {"beside the log fails", true, true, {"run.log.recuperado"}, Place::kFile,
       "tmp\\tester-log.recuperado"},
      {"every place fails", true, true, {"run.log.recuperado", "tmp\\tester-log.recuperado"},
       Place::kNowhere, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem files;
    // The file beside the log already holds an older block, so a rescue there must append after
    // it. The temporary-folder file starts absent and must end holding just the block.
    files.files["run.log.recuperado"] = "older block\r\n";
    // Each case names the rescue files it breaks and says whether writing to standard output
    // fails. The expected place is the first one left working.
    files.broken.insert(c.broken.begin(), c.broken.end());
    files.standard_output_fails = c.standard_output_fails;
    const LogRescue rescue = RescueLogBlock(files, "run.log", block, c.standard_output_free);
    EXPECT_EQ(rescue.place, c.place);
    EXPECT_EQ(rescue.path, c.path);
    const std::string& beside = files.files["run.log.recuperado"];
    // Only the chosen place is written to. Standard output stays empty for a file rescue, and the
    // older block is untouched unless its file was chosen.
    switch (c.place) {
      case Place::kStandardOutput:
        EXPECT_EQ(files.standard_output, block);
        EXPECT_EQ(beside, "older block\r\n");
        break;
      case Place::kFile:
        EXPECT_EQ(files.standard_output, "");
        EXPECT_EQ(files.files[c.path], c.path == "run.log.recuperado" ? "older block\r\n" + block
                                                                      : block)
            << "appended";
        break;
      case Place::kNowhere:
        EXPECT_EQ(files.standard_output, "");
        EXPECT_EQ(beside, "older block\r\n");
        break;
    }
    // run.log is the first entry of LogPlaces. Finding no file by that name shows the loop began
    // at the second entry.
    EXPECT_EQ(files.files.count("run.log"), 0u) << "the log itself is not tried again";
  }
}

TEST(LogRescueTest, TheLogThenItsTwoRescuePlaces) {
  FakeFileSystem files;
  EXPECT_EQ(LogPlaces(files, "logs\\run.log"),
            (std::vector<std::string>{"logs\\run.log", "logs\\run.log.recuperado",
                                      "tmp\\tester-log.recuperado"}));
}

TEST(LogFailureMessagesTest, EachBuildSaysWhyAndWhereInItsOwnWords) {
  FakeSystem fake;
  const Error error = FileError("disk full");
  // The expected strings come out in the fake system's own words. Their 'shown:' prefix marks the
  // path as passed through PathToShow.
  const LogRescue saved{LogRescue::Place::kFile, "run.log.recuperado"};
  EXPECT_EQ(LogFailureMessages(fake, error, saved),
            (std::vector<std::string>{
                "the run log could not be written: disk full",
                "the block meant for the log was saved to 'shown:run.log.recuperado'"}));
  FakeDisplay display;
  // The same disk and identity, with a message-box display and the Spanish phrases, give the
  // desktop wording.
  const System desktop{fake.disk, fake.identity, display, SpanishPhrase};
  EXPECT_EQ(LogFailureMessages(desktop, error, saved),
            (std::vector<std::string>{
                "Ha ocurrido un error al tratar de escribir el LOG\r\n\r\ndisk full",
                "Los resultados de esta ejecucion se guardaron en:\r\nshown:run.log.recuperado\r\n"
                "\r\n"
                "Corrija el problema del LOG y copie el contenido de ese archivo\r\n"
                "al final del LOG; despues puede borrar ese archivo."}));
  // A default LogRescue is kNowhere, so only the second message changes, to say the block was
  // lost.
  EXPECT_EQ(LogFailureMessages(desktop, error, LogRescue{}).back(),
            "Los resultados de esta ejecucion no se pudieron guardar en ningun lugar.\r\n"
            "Corrija el problema del LOG y vuelva a ejecutar las pruebas.");
}

}  // namespace
}  // namespace tester
