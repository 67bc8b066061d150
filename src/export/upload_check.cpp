/*
 * Finds the codes of placed SOLUC lessons that match nothing in the working tables. The ABREVs of
 * PROFT are read once into a set. Each SOLUC record is then walked and its room, unit, subject and
 * slot are looked up through LessonLookups, adding one UploadProblem for each miss in the order of
 * Falta. CountProblems and FaltaWord serve the run's count and the list's wording.
 */
#include "export/upload_check.h"

#include <algorithm>
#include <unordered_set>

#include "export/lesson_lookups.h"
#include "tables/table.h"
#include "text/cp1252.h"

namespace exporting {
namespace {

// The ABREV of every PROFT record: the codes the run's filter can match.
std::unordered_set<std::string> TeacherCodes(tables::TTable& profesor) {
  // Walks profesor from its first record and leaves it at Eof. A code held by several records
  // counts once.
  std::unordered_set<std::string> teachers;
  for (profesor.First(); !profesor.Eof(); profesor.Next()) {
    teachers.insert(profesor.FieldByName("ABREV").AsString());
  }
  return teachers;
}

}  // namespace

const char* FaltaWord(Falta falta) {
  switch (falta) {
    case Falta::kDependencia: return "dependencia";
    case Falta::kUnidad: return "unidad";
    case Falta::kMateria: return "materia";
    case Falta::kTramo: return "tramo";
    case Falta::kProfesor: return "profesor";
  }
  // Reached only by a value outside the enum, for example one cast from an integer.
  return "";
}

std::vector<UploadProblem> CheckLessonsBeforeUpload(tables::TTable& soluc, tables::TTable& profesor,
                                                    LessonLookups& lookups) {
  const std::unordered_set<std::string> teachers = TeacherCodes(profesor);
  std::vector<UploadProblem> problems;
  // The filter is turned off so that every record is seen, whatever filter an earlier step left
  // on. It stays off afterwards.
  soluc.SetFiltered(false);
  for (soluc.First(); !soluc.Eof(); soluc.Next()) {
    const long dia = soluc.FieldByName("DIA").AsInteger();
    if (dia == 0) continue;  // not placed: no lesson
    const std::string prof = soluc.FieldByName("PROF").AsString();
    const long hora = soluc.FieldByName("HORA").AsInteger();
    // Captures this record's PROF, DIA and HORA, so each problem carries the lesson it belongs to.
    const auto note = [&](Falta what, std::string codigo) {
      problems.push_back({prof, dia, hora, what, std::move(codigo)});
    };
    // Codes a lesson may leave blank; a code given must be found.
    const auto checkCode = [&](const char* field, LazyLookup& lookup, Falta what) {
      const std::string code = soluc.FieldByName(field).AsString();
      // AULA "" is skipped, while an AULA "A9" that is not found adds a kDependencia problem with
      // code "A9".
      if (!text::IsBlank(code) && lookup.Find(code) == nullptr) note(what, code);
    };
    checkCode("AULA", lookups.Aulas, Falta::kDependencia);
    checkCode("CODGRUPO", lookups.Grupos, Falta::kUnidad);
    checkCode("ASIG", lookups.Asignaturas, Falta::kMateria);
    const std::string slotKey = SlotKey(soluc);
    // The slot has no blank case: every placed lesson must find its slot key.
    if (lookups.Tramos.Find(slotKey) == nullptr) note(Falta::kTramo, slotKey);
    if (!teachers.contains(prof)) note(Falta::kProfesor, prof);
  }
  return problems;
}

long CountProblems(const std::vector<UploadProblem>& problems, Falta what) {
  // count_if returns the iterator's difference type, which is narrowed here to long.
  return static_cast<long>(std::count_if(problems.begin(), problems.end(),
                                         [what](const UploadProblem& p) { return p.What == what; }));
}

}  // namespace exporting
