// The four working tables through which a SOLUC lesson's Horalia codes become
// Séneca's identifiers (DIASHORAST, AULAT, GRUPOST, ASIGNOMT), read once per
// run and shared by the lesson step, which writes what they find, and by the
// check before upload, which lists what they do not.
#pragma once

#include <string>

#include "export/lookup_index.h"

namespace tables {
class TTable;
struct MainWindowTables;
}  // namespace tables

namespace exporting {

// The key by which a lesson finds its slot in DIASHORAST: DIA as read
// followed by HORA as a whole number, the form of DIHO (day 2, slot 3 is
// "23"; a slot stored as "03" still gives "23"). Throws UserError when HORA
// is not a whole number.
std::string SlotKey(tables::TTable& soluc);

struct LessonLookups {
  // `components` must stay open while the lookups are used; each table is
  // read the first time a lesson needs it.
  explicit LessonLookups(tables::MainWindowTables& components);

  LazyLookup Tramos;       // DIHO -> DIA, CODDIHO, HORADESDE, HORAHASTA
  LazyLookup Aulas;        // ABREV -> DEPCENTRO
  LazyLookup Grupos;       // ABREV -> UNIDAD
  LazyLookup Asignaturas;  // COD -> OFERTAMATR, CODLARGO
};

}  // namespace exporting
