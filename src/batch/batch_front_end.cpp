/*
 * Answers the course dialog without windows. On the first showing it can fill blank levels from
 * the last conversion, then writes the levels file into CURSOST, so the file wins for the courses
 * it names. On every showing it reopens CURSOST and runs the completeness check. When something is
 * missing, it lists the incomplete courses on the error stream. With a terminal it then asks each
 * blank NIVEL and CURSO and requests a new showing. Without one it returns the forced-exit mark or
 * throws CoursesLeftIncomplete. Each method that touches CURSOST binds and opens its own table and
 * deactivates it before returning.
 */
#include "batch/batch_front_end.h"

#include <istream>
#include <ostream>
#include <string>

#include "session/program_state.h"
#include "courses/assignment_loop.h"
#include "courses/course_grid.h"
#include "courses/remembered_levels.h"
#include "files/file_io.h"
#include "tables/working_tables.h"
#include "text/cp1252.h"

namespace batch {
namespace {

// Table text is CP1252; it is converted to UTF-8 only to be printed on the console.
std::string Shown(const std::string& cp1252) { return text::Cp1252ToUtf8(cp1252); }

// A value that text::IsBlank calls blank prints as "-", so an empty NIVEL or CURSO still shows a
// mark in the list.
std::string ShownOrDash(const std::string& cp1252) { return text::IsBlank(cp1252) ? "-" : Shown(cp1252); }

// One question on the terminal; false when the input has ended.
bool Ask(Console& console, const std::string& question, std::string& answer) {
  // The question is flushed so it appears before getline waits for the answer.
  console.err << question << std::flush;
  if (!std::getline(console.in, answer)) {
    // When input ends, the prompt line is ended so that the next message starts on a line of its
    // own.
    console.err << "\n";
    return false;
  }
  // Drops the carriage return left by CRLF input, so "1\r" is stored as "1".
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return true;
}

}  // namespace

BatchFrontEnd::BatchFrontEnd(Console& console, std::vector<CourseLevel> levels, bool forzarSalida,
                             bool nivelesAnteriores)
    : console_(console),
      levels_(std::move(levels)),
      forzarSalida_(forzarSalida),
      nivelesAnteriores_(nivelesAnteriores) {}

CourseDialogResult BatchFrontEnd::ShowCourseDialog(ProgramState& state) {
  // showings_ counts calls. Recovery and the levels file run only on the first, so values typed at
  // the terminal are not overwritten when the dialog is shown again.
  if (++showings_ == 1) {
    // Recovery runs before the file, so for a course named in both, the file's NIVEL and CURSO are
    // the ones kept.
    if (nivelesAnteriores_) RecoverPreviousLevels(state);
    StoreLevelsFromFile(state);
  }

  tables::TTable wwTableCursosT;
  tables::BindCursosT(wwTableCursosT, state.WorkingFolder());
  wwTableCursosT.SetActive(true);
  // The result is read as "something is missing": when it is false, the default CourseDialogResult
  // lets the run go on.
  const bool faltaDato = courses::CheckCoursesComplete(wwTableCursosT);
  wwTableCursosT.SetActive(false);
  if (!faltaDato) return {};

  ReportIncompleteCourses(state);
  // Only when every question got an answer is FaltaDato returned true, so that the caller checks
  // again. Ended input falls through to the forced exit or the exception.
  if (console_.interactive && AskMissingValues(state)) {
    return CourseDialogResult{.FaltaDato = true, .MarcaSalida = {}};  // check again
  }
  // With --forzar-salida the run goes on past the incomplete courses, marked with
  // kMarcaSalidaForzada.
  if (forzarSalida_) return CourseDialogResult{.FaltaDato = false, .MarcaSalida = std::string(kMarcaSalidaForzada)};
  // The message tells the user the three ways out: the levels file, a terminal, or
  // --forzar-salida.
  throw CoursesLeftIncomplete(
      "No se ha terminado el proceso: falta el NIVEL o el CURSO de algún curso.\n"
      "Se han escrito CURSOACAD y CURSOST; las demás tablas de trabajo no se han tocado.\n"
      "Indique NIVEL y CURSO de cada curso en el archivo de --niveles (CLAVE;NIVEL;CURSO), "
      "o ejecute en un terminal para contestarlos, o use --forzar-salida para seguir sin ellos.");
}

// Only records the request; Exportar reads it through ForcedExit() to print the forced-exit
// warning.
void BatchFrontEnd::CloseMainWindow() { forcedExit_ = true; }

void BatchFrontEnd::RecoverPreviousLevels(ProgramState& state) {
  tables::TTable wwTableCursosT;
  tables::BindCursosT(wwTableCursosT, state.WorkingFolder());
  wwTableCursosT.SetActive(true);
  courses::CourseGrid grid(wwTableCursosT);
  grid.Reload();
  // Returns how many courses got a NIVEL or CURSO from state.NivelesAnteriores. Zero only prints a
  // warning; the run goes on.
  const int recovered = grid.RecoverPreviousLevels(state.NivelesAnteriores);
  wwTableCursosT.SetActive(false);
  if (recovered == 0) {
    console_.err << "Aviso: " << courses::NothingToRecoverMessage(state.NivelesAnteriores) << "\n";
  } else {
    console_.out << "Niveles anteriores recuperados: NIVEL o CURSO de " << recovered
                 << (recovered == 1 ? " curso" : " cursos") << " de la transformación anterior.\n";
  }
}

void BatchFrontEnd::StoreLevelsFromFile(ProgramState& state) {
  // Without a levels file, or with one that has no data lines, CURSOST is not opened here.
  if (levels_.empty()) return;
  tables::TTable wwTableCursosT;
  tables::BindCursosT(wwTableCursosT, state.WorkingFolder());
  wwTableCursosT.SetActive(true);
  const auto unmatched = ApplyCourseLevels(wwTableCursosT, levels_);
  wwTableCursosT.SetActive(false);
  // Keys that matched no course are only warned about, with their line in the file so the user can
  // find them.
  for (const auto& level : unmatched) {
    console_.err << "Aviso: la clave '" << Shown(level.Clave) << "' (línea " << level.line
                 << " del archivo de niveles) no es de ningún curso del documento; no se usa.\n";
  }
}

void BatchFrontEnd::ReportIncompleteCourses(ProgramState& state) {
  console_.err << "¡Atención! Falta algún Dato\n"
               << "Cursos sin NIVEL o sin CURSO (CÓD.SÉNECA, ESTUDIOS, NIVEL, CURSO):\n";
  // The incomplete courses are read through the working folder's path, not from a table opened
  // here.
  for (const auto& course : courses::IncompleteCourses(files::PathText(state.WorkingFolder()))) {
    console_.err << "  " << Shown(course.Clave) << "  " << Shown(course.Estud) << "  NIVEL: "
                 << ShownOrDash(course.Nivel) << "  CURSO: " << ShownOrDash(course.Curso) << "\n";
  }
}

bool BatchFrontEnd::AskMissingValues(ProgramState& state) {
  tables::TTable wwTableCursosT;
  tables::BindCursosT(wwTableCursosT, state.WorkingFolder());
  wwTableCursosT.SetActive(true);
  console_.err << "Escriba los datos que faltan (Ctrl+D para dejar de preguntar):\n";
  bool inputLeft = true;
  // inputLeft is part of the loop condition, so once input ends no further course is visited.
  for (wwTableCursosT.First(); inputLeft && !wwTableCursosT.Eof(); wwTableCursosT.Next()) {
    const std::string course = Shown(wwTableCursosT.FieldByName("CLAVE").AsString()) + " " +
                               Shown(wwTableCursosT.FieldByName("ESTUD").AsString());
    // Only blank fields are asked, so a course that lacks just CURSO gets one question.
    for (const char* field : {"NIVEL", "CURSO"}) {
      if (!text::IsBlank(wwTableCursosT.FieldByName(field).AsString())) continue;
      std::string answer;
      inputLeft = Ask(console_, std::string(field) + " de " + course + ": ", answer);
      if (!inputLeft) break;
      // Stored as typed, like the dialog's grid does.
      wwTableCursosT.Edit();
      // The answer arrives as UTF-8 and is converted to CP1252 to match the other text in the
      // table.
      wwTableCursosT.FieldByName(field).SetAsString(text::Utf8ToCp1252(answer));
      wwTableCursosT.Post();
    }
  }
  wwTableCursosT.SetActive(false);
  // True also when there was nothing to ask; false only when input ended before the last question.
  return inputLeft;
}

}  // namespace batch
