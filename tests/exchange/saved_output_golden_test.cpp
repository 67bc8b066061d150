// The documents the Horalia-to-Séneca run writes keep their exact bytes: the
// batch tool runs exportar and importar on the small hardening school, on the
// sample school and on ten sample-shaped schools side by side, and each output
// document is compared with the bytes the converter has always written for it
// (the small one in full, the larger ones by size and SHA-256).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/run_program.h"
#include "common/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct School {
  const char* name;
  fs::path document;  // the Séneca export
  fs::path levels;    // the course levels the assignment dialog would take
  fs::path soluc;     // Horalia's timetable; empty: made by bench/make_soluc.py
  fs::path base;      // the folder of the template base.xml
};

// exportar then importar on a copy of the school; the output document. A
// school without a SOLUC of its own gets the one bench/make_soluc.py makes
// from the tables exportar wrote.
fs::path RoundTrip(const ScratchFolder& folder, const School& school) {
  const fs::path htemp = folder.path() / "HTEMP";
  fs::create_directory(htemp);
  const fs::path document = folder.path() / school.document.filename();
  fs::copy_file(school.document, document);
  const ProgramRun exported = RunProgram(
      {BATCH_EXE, "exportar", document.string(), "--niveles", school.levels.string(), "--htemp", htemp.string()});
  EXPECT_EQ(exported.exitCode, 0) << school.name << "\n" << exported.err;
  if (school.soluc.empty()) {
    const ProgramRun made = RunProgram({PYTHON_EXE, BENCH_DIR "/make_soluc.py", htemp.string()});
    EXPECT_EQ(made.exitCode, 0) << school.name << "\n" << made.err;
  } else {
    fs::copy_file(school.soluc, htemp / "SOLUC.DBF");
  }
  const ProgramRun imported =
      RunProgram({BATCH_EXE, "importar", document.string(), "--htemp", htemp.string()}, school.base);
  EXPECT_EQ(imported.exitCode, 0) << school.name << "\n" << imported.err;
  return folder.path() / ("ResultadoOrvano" + document.filename().string());
}

TEST(SavedOutput, SmallSchoolIsWrittenByteForByteAsAlways) {
  const fs::path data = TEST_DATA_DIR;
  const School school{"small school", data / "hardening/small_school.xml", data / "hardening/small_school_niveles.csv",
                      data / "hardening/SOLUC.DBF", data / "hardening"};
  ScratchFolder folder;
  EXPECT_EQ(ReadBytes(RoundTrip(folder, school)), ReadBytes(data / "hardening_saved_output.xml"));
}

std::string Sha256Of(const fs::path& file) { return RunProgram({"sha256sum", file.string()}).out.substr(0, 64); }

TEST(SavedOutput, SampleSchoolIsWrittenByteForByteAsAlways) {
  const fs::path samples = SAMPLES_DIR;
  const School school{"sample school", samples / "ExportacionHorarios.xml", samples / "NIVELES.csv",
                      samples / "SOLUC.DBF", samples};
  ScratchFolder folder;
  const fs::path output = RoundTrip(folder, school);
  EXPECT_EQ(fs::file_size(output), 885555u);
  EXPECT_EQ(Sha256Of(output), "9c6267b61a42e8c4d7d4114200187d661186f1afde3e6c298460feaceb8766ad");
}

// Some nine megabytes: 810 teachers, 17,456 lessons. The school and its
// timetable are invented deterministically by the benchmark's generators.
TEST(SavedOutput, TenfoldSchoolIsWrittenByteForByteAsAlways) {
  ScratchFolder folder;
  const fs::path generated = folder.path() / "x10";
  const ProgramRun made = RunProgram({PYTHON_EXE, BENCH_DIR "/make_school.py", "10", generated.string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const School school{"tenfold school", generated / "ExportacionHorarios.xml", generated / "NIVELES.csv", {},
                      SAMPLES_DIR};
  const fs::path output = RoundTrip(folder, school);
  EXPECT_EQ(fs::file_size(output), 9043365u);
  EXPECT_EQ(Sha256Of(output), "41bfcdfad2a3f0a84e98591ba7ef287bd6f3bd170ae2ed7aef9aa315de645084");
}

}  // namespace
