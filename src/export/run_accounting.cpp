/*
 * Builds the notices a Horalia-to-Séneca run shows at its end. CourseDatesNotices and
 * CodePageNotices each return no line or one line. EndOfRunLines puts the count of lessons whose
 * teacher is missing from PROFT before the lines in summary.Notices, and EndOfRunMessage joins all
 * of them under the heading "Proceso finalizado".
 */
#include "export/run_accounting.h"

#include <cstdio>
#include <optional>

#include "export/activity_record.h"
#include "export/horalia_to_seneca.h"
#include "tables/table.h"
#include "text/cp1252.h"

namespace exporting {

std::vector<std::string> CourseDatesNotices(bool cursoAcadHasRecord, const CourseDates& dates) {
  // A missing record is tested first, because without one the dates are not looked at.
  if (!cursoAcadHasRecord) {
    return {"CURSOACAD no tiene ningún registro: las actividades van a Séneca sin fecha de inicio ni "
            "de fin. Transforme de nuevo de Séneca a Horalia."};
  }
  // Either blank date gives the same single line, not one line per date.
  if (text::IsBlank(dates.Inicio) || text::IsBlank(dates.Fin)) {
    return {"CURSOACAD tiene vacía la fecha de inicio o la de fin: las actividades van a Séneca sin "
            "ella. Transforme de nuevo de Séneca a Horalia."};
  }
  return {};
}

std::vector<std::string> CodePageNotices(const tables::TTable& table, const std::string& name) {
  const std::optional<std::uint8_t> unknown = table.UnknownLanguageDriver();
  if (!unknown) return {};
  char byte[8];
  // %02X always gives two upper-case digits, so a byte 7 prints as "0x07". The eight-byte buffer
  // holds "0xFF" and its terminator.
  std::snprintf(byte, sizeof byte, "0x%02X", *unknown);
  return {"La tabla " + name + " declara el código de idioma " + byte +
          ", que este programa no conoce: su texto se ha leído como Windows-1252."};
}

std::vector<std::string> EndOfRunLines(const ExportSummary& summary) {
  // This count always comes first, even when it is zero.
  std::vector<std::string> lines = {"Sesiones de profesores que no están en PROFT: " +
                                    std::to_string(CountProblems(summary.Problems, Falta::kProfesor))};
  lines.insert(lines.end(), summary.Notices.begin(), summary.Notices.end());
  return lines;
}

std::string EndOfRunMessage(const ExportSummary& summary) {
  std::string message = "Proceso finalizado\n";
  // Each line is preceded by a newline, so a blank line separates the heading from the first line.
  for (const std::string& line : EndOfRunLines(summary)) message += "\n" + line;
  return message;
}

}  // namespace exporting
