/*
 * Carries out the two conversions of the batch tool. Each first checks that the chosen document is
 * an existing file. It then builds a BatchFrontEnd and a ProgramState over the working folder,
 * sets ArchivoXML to the document's full path and runs the conversion. Exportar reads the levels
 * file before anything else and turns CoursesLeftIncomplete into kExitIncomplete. Importar can
 * write the problem list and prints counts of sessions whose codes were not found. Both return an
 * exit code; other exceptions go to the caller.
 */
#include "batch/commands.h"

#include <filesystem>
#include <ostream>
#include <string>

#include "session/chosen_file.h"
#include "session/program_state.h"
#include "batch/batch_front_end.h"
#include "batch/table_summary.h"
#include "export/horalia_to_seneca.h"
#include "export/problem_list.h"
#include "import/seneca_to_horalia.h"
#include "tables/working_folder.h"
#include "files/file_io.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// --htemp wins; otherwise the default working folder constant is resolved by
// tables::ResolveWindowsPath.
fs::path WorkingFolderOf(const Options& options) {
  return options.htemp ? *options.htemp : tables::ResolveWindowsPath(tables::kWorkingFolder);
}

// The chosen document must be a file: a missing path or a folder is reported
// before anything is read or touched, as the file dialog's check does.
bool ReportMissingFile(const Options& options, Console& console) {
  // ChosenFileProblem gives no value when the path names a file; otherwise it gives the message to
  // show.
  const auto problem = session::ChosenFileProblem(files::PathText(options.archivo));
  if (!problem) return false;
  // For the not-found message the path follows on its own indented line; other problems print
  // their message alone.
  if (*problem == session::kNoExisteArchivo)
    console.err << session::kNoExisteArchivo << "\n  " << files::PathText(options.archivo) << "\n";
  else
    console.err << *problem << "\n";
  return true;
}

// ArchivoXML holds a full path in UTF-8, as the file dialog would give it.
std::string FullPathUtf8(const fs::path& file) { return files::PathText(fs::absolute(file).lexically_normal()); }

}  // namespace

int Exportar(const Options& options, Console& console) {
  // Returning here, before levels are read or a state is built, leaves the working folder as it
  // was.
  if (ReportMissingFile(options, console)) return kExitError;
  // The file of levels is read in full first, so that a mistake in it stops
  // the run before any table is deleted.
  std::vector<CourseLevel> levels;
  // ReadCourseLevels throws UserError on a bad file, which ends the run before any table is
  // touched.
  if (options.niveles) levels = ReadCourseLevels(*options.niveles);

  const fs::path folder = WorkingFolderOf(options);
  BatchFrontEnd frontEnd(console, std::move(levels), options.forzarSalida, options.nivelesAnteriores);
  ProgramState state(folder, frontEnd);
  state.ArchivoXML = FullPathUtf8(options.archivo);
  try {
    import::RunSenecaToHoralia(state);
  } catch (const CoursesLeftIncomplete& stopped) {
    console.err << stopped.what() << "\n";
    return kExitIncomplete;
  }

  console.out << "Tablas de trabajo escritas en " << files::PathText(folder) << ":\n";
  // Prints the row counts of the tables that were just rebuilt, from the same folder the run used.
  PrintWorkingTableCounts(folder, console.out);
  // A forced exit still returns kExitOk; the notice warns that units without a level carry NIV.
  if (frontEnd.ForcedExit()) {
    console.out << "Salida forzada: algún curso quedó sin NIVEL o sin CURSO; "
                   "sus unidades llevan el nivel NIV. Los datos recogidos son incoherentes.\n";
  }
  console.out << "Proceso finalizado\n";
  return kExitOk;
}

int Importar(const Options& options, Console& console) {
  if (ReportMissingFile(options, console)) return kExitError;

  // importar takes no levels file and no --forzar-salida, so the front end gets an empty list and
  // false.
  BatchFrontEnd frontEnd(console, {}, false);
  ProgramState state(WorkingFolderOf(options), frontEnd);
  state.ArchivoXML = FullPathUtf8(options.archivo);
  const exporting::ExportSummary summary = exporting::RunHoraliaToSeneca(state);
  // The problem list is written only with --informe, before the summary is printed.
  if (options.informe) exporting::WriteProblemList(*options.informe, summary);

  using exporting::CountProblems;
  using exporting::Falta;
  // Each count filters summary.Problems by the kind of code that was not found.
  console.out << "Profesores: " << summary.Teachers << "\n"
              << "Actividades escritas: " << summary.Activities << "\n"
              << "Sesiones sin tramo hallado en DIASHORAST: " << CountProblems(summary.Problems, Falta::kTramo)
              << "\n"
              << "Sesiones sin dependencia hallada en AULAT (se escribe el código de Horalia): "
              << CountProblems(summary.Problems, Falta::kDependencia) << "\n"
              << "Sesiones sin unidad hallada en GRUPOST: " << CountProblems(summary.Problems, Falta::kUnidad)
              << "\n"
              << "Sesiones sin materia hallada en ASIGNOMT: " << CountProblems(summary.Problems, Falta::kMateria)
              << "\n";
  // The run's closing lines come from exporting::EndOfRunLines.
  for (const std::string& line : exporting::EndOfRunLines(summary)) console.out << line << "\n";
  console.out << "Documento para Séneca: " << files::PathText(summary.Output) << "\n";
  if (options.informe) console.out << "Lista de problemas: " << files::PathText(*options.informe) << "\n";
  console.out << "Proceso finalizado\n";
  return kExitOk;
}

}  // namespace batch
