// The Horalia-to-Séneca run: Horalia's solution table SOLUC, translated back
// to Séneca's identifiers through the working tables, written as a new
// exchange document built on the template "base.xml", saved beside the chosen
// file as "ResultadoOrvano" + its name.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "export/upload_check.h"

class ProgramState;

namespace exporting {

// What the run wrote, for the batch tool's summary.
struct ExportSummary {
  std::filesystem::path Output;
  long Teachers = 0;
  long Activities = 0;
  // Every code of a placed lesson that matched nothing, in SOLUC's order; the
  // run's counts of lessons without a slot, room, unit, subject or teacher
  // are counts of this list (CountProblems).
  std::vector<UploadProblem> Problems;
  // What the user must know of the run's input (course dates missing, a
  // table in an unknown code page), one line each.
  std::vector<std::string> Notices;
};

// The lines both front ends show at the end of a run, after its counts: the
// lessons of teachers not in PROFT ("Sesiones de profesores que no están en
// PROFT: N") and every notice of the run.
std::vector<std::string> EndOfRunLines(const ExportSummary& summary);
// What the desktop programs show when the run has ended: "Proceso finalizado",
// a blank line, then EndOfRunLines one per line.
std::string EndOfRunMessage(const ExportSummary& summary);

// "ResultadoOrvano" put before the file name of `archivoXML`, in its folder.
std::filesystem::path OutputPathFor(const std::filesystem::path& archivoXML);

// The run from the CURSOACAD check on, once the front end has checked that
// state.ArchivoXML exists. Throws UserError with "ATENCIÓN Falta un Fich.
// Temporal. Transforme de nuevo de Séneca a Horalia" when CURSOACAD.DBF is
// missing (nothing else happens), and UserError on any other failure (the
// components it opened are closed, the hourglass taken back, no output
// written, CodigoResultado unchanged). On success sets CodigoResultado to 1.
ExportSummary RunHoraliaToSeneca(ProgramState& state,
                                 const std::filesystem::path& templateFile = "base.xml");

}  // namespace exporting
