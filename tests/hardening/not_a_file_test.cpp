// A named pipe or a folder where a table or the exchange document should be:
// the run ends at once with a message naming it, and nothing changes. A pipe
// opened the ordinary way would keep the run waiting for a writer forever,
// so each run goes in a child process with a deadline: a regression fails
// instead of hanging the tests. Windows has no such pipes in a folder: there
// only the folder case runs, in the test's own process.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "common/other_process.h"
#endif

#include "hardening/hardening_fixture.h"

namespace hardening {
namespace {

enum class Kind { kPipe, kFolder };

#ifdef _WIN32
const Kind kKinds[] = {Kind::kFolder};
#else
const Kind kKinds[] = {Kind::kPipe, Kind::kFolder};
#endif

void PutInPlace(const fs::path& file, Kind kind) {
  fs::remove(file);
#ifndef _WIN32
  if (kind == Kind::kPipe) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    return;
  }
#endif
  fs::create_directory(file);
}

// The run in a child that gives up after 10 s: 0 when it ended with exit 1
// and a message holding every one of `says`.
template <typename Run>
int RefusedWithin10Seconds(Run run, const std::vector<std::string>& says) {
  const auto refused = [&] {
    const Outcome outcome = run();
    if (outcome.exitCode != 1) return 1;
    for (const std::string& words : says)
      if (!Contains(outcome.message, words)) return 2;
    return 0;
  };
#ifdef _WIN32
  return refused();
#else
  return ExitCodeInAnotherProcess([&] {
    ::alarm(10);
    return refused();
  });
#endif
}

std::string WhatItIs(Kind kind) {
  return kind == Kind::kPipe ? "no es un archivo normal" : "es una carpeta, no un archivo";
}

TEST(NotAFile, InPlaceOfSolucImportarStopsAndChangesNothing) {
  for (const Kind kind : kKinds) {
    const char* name = kind == Kind::kPipe ? "pipe" : "folder";
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "HTEMP";
    SeedGoodFolder(folder);
    PutInPlace(folder / "SOLUC.DBF", kind);
    const Snapshot before = TakeSnapshot(folder);
    const fs::path chosen = scratch.path() / "ExportacionHorarios.xml";
    fs::copy_file(kSchool, chosen);
    const fs::path earlier = scratch.path() / "ResultadoOrvanoExportacionHorarios.xml";
    WriteBytes(earlier, "anterior");

    const int code = RefusedWithin10Seconds([&] { return ImportarCore(folder, chosen); }, {"SOLUC", WhatItIs(kind)});

    EXPECT_EQ(code, 0) << name << (code == -1 ? ": still running after 10 s" : ": not refused as it should be");
    EXPECT_TRUE(Changed(before, TakeSnapshot(folder)).empty()) << name;
    EXPECT_EQ(ReadBytes(earlier), "anterior") << name;
  }
}

// PROFT is the fourth table exportar rebuilds: the three before it stay too.
TEST(NotAFile, InPlaceOfATableExportarStopsAndChangesNothing) {
  for (const Kind kind : kKinds) {
    const char* name = kind == Kind::kPipe ? "pipe" : "folder";
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "HTEMP";
    SeedGoodFolder(folder);
    PutInPlace(folder / "PROFT.DBF", kind);
    const Snapshot before = TakeSnapshot(folder);

    const int code = RefusedWithin10Seconds([&] { return ExportarCore(folder, kSchool); }, {"PROFT", WhatItIs(kind)});

    EXPECT_EQ(code, 0) << name << (code == -1 ? ": still running after 10 s" : ": not refused as it should be");
    EXPECT_TRUE(Changed(before, TakeSnapshot(folder)).empty()) << name;
  }
}

TEST(NotAFile, AsTheExchangeDocumentExportarStopsAndChangesNothing) {
  for (const Kind kind : kKinds) {
    const char* name = kind == Kind::kPipe ? "pipe" : "folder";
    ScratchFolder scratch;
    const fs::path folder = scratch.path() / "HTEMP";
    SeedGoodFolder(folder);
    const Snapshot before = TakeSnapshot(folder);
    const fs::path document = scratch.path() / "ExportacionHorarios.xml";
    PutInPlace(document, kind);

    const int code = RefusedWithin10Seconds([&] { return ExportarCore(folder, document); },
                                            {"ExportacionHorarios.xml", WhatItIs(kind)});

    EXPECT_EQ(code, 0) << name << (code == -1 ? ": still running after 10 s" : ": not refused as it should be");
    EXPECT_TRUE(Changed(before, TakeSnapshot(folder)).empty()) << name;
  }
}

}  // namespace
}  // namespace hardening
