/*
 * Builds the slot key of a SOLUC lesson and binds each of the four lookups to its main-window
 * table, its key field and the fields it returns.
 */
#include "export/lesson_lookups.h"

#include "tables/table.h"
#include "tables/working_tables.h"

namespace exporting {

std::string SlotKey(tables::TTable& soluc) {
  return soluc.FieldByName("DIA").AsString() + std::to_string(soluc.FieldByName("HORA").AsInteger());
}

// Each field list sets the order of the values a match returns, so ActivityWriter reads Tramos's
// third and fourth values as the start and end hours.
LessonLookups::LessonLookups(tables::MainWindowTables& components)
    : Tramos(components.wwTableTramos, "DIHO", {"DIA", "CODDIHO", "HORADESDE", "HORAHASTA"}),
      Aulas(components.wwTableAulas, "ABREV", {"DEPCENTRO"}),
      Grupos(components.wwTableGrupos, "ABREV", {"UNIDAD"}),
      Asignaturas(components.wwTableNomAsg, "COD", {"OFERTAMATR", "CODLARGO"}) {}

}  // namespace exporting
