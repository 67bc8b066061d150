// The check before upload: every placed lesson of SOLUC (DIA not 0) with a
// code that matched nothing in the working tables, which Séneca would receive
// with a gap (no slot, unit or subject; a room under Horalia's own code) or
// not at all (a teacher who is not in PROFT). A timetable uploaded with gaps
// is found out only inside Séneca, so the run lists them, in SOLUC's order,
// for the user to mend before uploading.
#pragma once

#include <string>
#include <vector>

namespace tables {
class TTable;
}  // namespace tables

namespace exporting {

struct LessonLookups;

// What matched nothing. The order is the one in which a lesson's problems are
// listed.
enum class Falta {
  kDependencia,  // a non-blank AULA that is no ABREV of AULAT
  kUnidad,       // a non-blank CODGRUPO that is no ABREV of GRUPOST
  kMateria,      // a non-blank ASIG that is no COD of ASIGNOMT
  kTramo,        // a slot key (DIA followed by HORA) that is no DIHO of DIASHORAST
  kProfesor,     // a PROF that is no ABREV of PROFT: the lesson is not written at all
};

// The word the list uses: "dependencia", "unidad", "materia", "tramo",
// "profesor".
const char* FaltaWord(Falta falta);

// One code of one lesson that matched nothing.
struct UploadProblem {
  std::string Prof;  // the lesson's PROF as read (Windows-1252)
  long Dia = 0;
  long Hora = 0;
  Falta What = Falta::kDependencia;
  std::string Codigo;  // the code as read (Windows-1252); for kTramo the slot key
};

// Every problem of every lesson of `soluc` whose DIA is not 0, in record
// order, a lesson's problems in the order of Falta. Codes are compared as the
// run compares them: exact text, first record. A blank AULA, CODGRUPO or ASIG
// is no problem (duties carry none); a blank PROF is, since no teacher takes
// the lesson. `soluc` and `profesor` open; leaves `soluc` unfiltered. Throws
// UserError when a field is missing or DIA or HORA is not a whole number.
std::vector<UploadProblem> CheckLessonsBeforeUpload(tables::TTable& soluc, tables::TTable& profesor,
                                                    LessonLookups& lookups);

// How many of `problems` are of the kind `what`: the run's count of lessons
// without a room, a unit...
long CountProblems(const std::vector<UploadProblem>& problems, Falta what);

}  // namespace exporting
