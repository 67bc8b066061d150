// A SOLUC written by another dBase writer (as Horalia's would be), named in
// lower case, with DIA and HORA as numeric fields or as text.
#include <gtest/gtest.h>

#include <cstdlib>

#include "export/export_fixture.h"

namespace exporting::testing {
namespace {

// Writes htemp/soluc.dbf with python3-dbf: two lessons of teacher AA, the
// second with the hour written with a leading zero where the field is text.
void WriteSolucWithPython(const School& school, const std::string& dayHourSpec,
                          const std::string& lessons) {
  const std::filesystem::path script = school.Path("soluc.py");
  // The script creates a dBase III table in code page cp1252. dayHourSpec chooses the type of DIA
  // and HORA, and lessons holds the Python append lines, one per record.
  WriteBytes(script,
            "import dbf, sys\n"
            "t = dbf.Table(sys.argv[1], 'PROF C(4); " + dayHourSpec +
                "; AULA C(4); CODGRUPO C(4); ASIG C(4); TAREA C(4)', codepage='cp1252', "
                "dbf_type='db3')\n"
                "t.open(dbf.READ_WRITE)\n" +
                lessons +
                "t.close()\n");
  // PYTHON_EXE names the interpreter. The table is written in lower case as soluc.dbf.
  const ProgramRun run = RunProgram({PYTHON_EXE, script.string(), (school.WorkingFolder() / "soluc.dbf").string()});
  // A failed exit shows the script's error output.
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST(SolucOfAnotherWriter, IsReadWithNumericOrTextDayAndHour) {
#ifdef _WIN32
  GTEST_SKIP() << "python3-dbf is a Linux program: a Windows program under Wine cannot read its answer";
#endif
  // Both rows hold the same three lessons, differing only in field type. The day-0 lesson is
  // dropped, which leaves two activities.
  const struct {
    const char* name;
    const char* dayHourSpec;
    const char* lessons;
  } cases[] = {
      {"numeric", "DIA N(1,0); HORA N(2,0)",
       "t.append(('AA', 2, 3, 'AB1', '1A', 'LENG', ''))\n"
       "t.append(('AA', 0, 1, 'AB1', '1A', 'LENG', ''))\n"
       "t.append(('AA', 1, 1, 'ZZ', '', 'GUAR', '25'))\n"},
      {"text", "DIA C(1); HORA C(2)",
       "t.append(('AA', '2', '03', 'AB1', '1A', 'LENG', ''))\n"
       "t.append(('AA', '0', '01', 'AB1', '1A', 'LENG', ''))\n"
       "t.append(('AA', '1', '1', 'ZZ', '', 'GUAR', '25'))\n"},
  };
  for (const auto& c : cases) {
    School school;
    WriteWorkingTable(school.WorkingFolder(), "PROFT", {{{"ABREV", "AA"}, {"X_EMPLEADO", "1001"}}});
    WriteWorkingTable(school.WorkingFolder(), "DIASHORAST",
                      {{{"DIHO", "11"}, {"DIA", "1"}, {"CODDIHO", "7001"}, {"HORADESDE", "510"}, {"HORAHASTA", "570"}},
                       {{"DIHO", "23"}, {"DIA", "2"}, {"CODDIHO", "7002"}, {"HORADESDE", "570"}, {"HORAHASTA", "630"}}});
    WriteWorkingTable(school.WorkingFolder(), "AULAT", {{{"ABREV", "AB1"}, {"DEPCENTRO", "12631"}}});
    WriteWorkingTable(school.WorkingFolder(), "GRUPOST", {{{"ABREV", "1A"}, {"UNIDAD", "650543"}}});
    WriteWorkingTable(school.WorkingFolder(), "ASIGNOMT",
                      {{{"COD", "LENG"}, {"OFERTAMATR", "100323"}, {"CODLARGO", "62645"}},
                       {{"COD", "GUAR"}, {"OFERTAMATR", "25"}, {"CODLARGO", "25"}}});
    // Removes the fixture's own SOLUC file, so the run can only find the one the script writes.
    std::filesystem::remove(tables::TableFile(school.WorkingFolder(), "SOLUC"));
    WriteSolucWithPython(school, c.dayHourSpec, c.lessons);

    school.Run();

    const exchange::XmlDocument out = school.LoadOutput();
    const std::vector<exchange::XmlNode> teachers = TeacherGroups(out);
    ASSERT_EQ(teachers.size(), 1u) << c.name;
    const std::vector<exchange::XmlNode> activities = Activities(teachers[0]);
    // Checks that exactly two activities were written, whichever field type held DIA and HORA.
    ASSERT_EQ(activities.size(), 2u) << c.name;
    EXPECT_EQ(DatoTexts(activities[0]),
              (std::vector<std::string>{"2", "7002", "12631", "650543", "100323", "62645", kInicio,
                                        kFin, "570", "630", "1"}))
        << c.name;
    // Room ZZ is not in AULAT and keeps its code, and the empty CODGRUPO gives an empty unit. Task
    // 25 becomes X_ACTIVIDAD and also finds GUAR's subject codes.
    EXPECT_EQ(DatoTexts(activities[1]),
              (std::vector<std::string>{"1", "7001", "ZZ", "", "25", "25", kInicio, kFin, "510",
                                        "570", "25"}))
        << c.name;
  }
}

}  // namespace
}  // namespace exporting::testing
