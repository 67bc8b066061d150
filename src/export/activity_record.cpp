#include "export/activity_record.h"

#include <utility>
#include <vector>

#include "exchange/exchange_document.h"
#include "export/horalia_to_seneca.h"
#include "export/lesson_lookups.h"
#include "tables/table.h"
#include "text/cp1252.h"

namespace exporting {
namespace {

// The values a lesson takes from a lookup: those of the match, or as many
// empty texts when nothing matches, so that no lesson inherits another's.
std::vector<std::string> ValuesOrEmpty(const std::vector<std::string>* found, std::size_t count) {
  if (found) return *found;
  return std::vector<std::string>(count);
}

}  // namespace

ActivityWriter::ActivityWriter(LessonLookups& lookups, CourseDates dates, ExportSummary& summary)
    : dates_(std::move(dates)), summary_(summary), lookups_(lookups) {}

void ActivityWriter::WriteLesson(tables::TTable& soluc, exchange::XmlWriter& out, long& activityNumber) {
  if (soluc.FieldByName("DIA").AsInteger() == 0) return;

  exchange::WriteGroupStart(out, "ACTIVIDAD_" + std::to_string(activityNumber), std::nullopt);
  ++activityNumber;
  ++summary_.Activities;

  const std::vector<std::string> slot = ValuesOrEmpty(lookups_.Tramos.Find(SlotKey(soluc)), 4);
  const std::string& diaSemana = slot[0];
  const std::string& tramo = slot[1];
  const std::string& horaDesde = slot[2];
  const std::string& horaHasta = slot[3];
  exchange::WriteDato(out, "N_DIASEMANA", diaSemana);
  exchange::WriteDato(out, "X_TRAMO", tramo);

  // A room Séneca does not know (no AULAT row, or no DEPCENTRO) keeps
  // Horalia's own code.
  const std::string aula = soluc.FieldByName("AULA").AsString();
  std::string dependencia = ValuesOrEmpty(lookups_.Aulas.Find(aula), 1)[0];
  if (text::IsBlank(dependencia)) dependencia = aula;
  exchange::WriteDato(out, "X_DEPENDENCIA", dependencia);

  const std::string codGrupo = soluc.FieldByName("CODGRUPO").AsString();
  exchange::WriteDato(out, "X_UNIDAD", ValuesOrEmpty(lookups_.Grupos.Find(codGrupo), 1)[0]);

  const std::string asig = soluc.FieldByName("ASIG").AsString();
  const std::vector<std::string> subject = ValuesOrEmpty(lookups_.Asignaturas.Find(asig), 2);
  exchange::WriteDato(out, "X_OFERTAMATRIG", subject[0]);
  exchange::WriteDato(out, "X_MATERIAOMG", subject[1]);

  exchange::WriteDato(out, "F_INICIO", dates_.Inicio);
  exchange::WriteDato(out, "F_FIN", dates_.Fin);
  exchange::WriteDato(out, "N_HORINI", horaDesde);
  exchange::WriteDato(out, "N_HORFIN", horaHasta);

  // A lesson without a task is teaching, Séneca's activity 1.
  const std::string tarea = soluc.FieldByName("TAREA").AsString();
  exchange::WriteDato(out, "X_ACTIVIDAD", text::IsBlank(tarea) ? "1" : tarea);
  exchange::WriteGroupEnd(out);
}

}  // namespace exporting
