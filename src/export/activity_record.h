// The lesson step of the Horalia-to-Séneca run: one record of Horalia's SOLUC
// (day, slot, room, unit, subject and task in Horalia's codes) becomes one
// ACTIVIDAD_n group of its teacher, in Séneca's identifiers, found through the
// working tables DIASHORAST, AULAT, GRUPOST and ASIGNOMT. A lesson on day 0
// is one Horalia has not placed: it is passed over.
#pragma once

#include <string>

namespace exchange {
class XmlWriter;
}  // namespace exchange

namespace tables {
class TTable;
}  // namespace tables

namespace exporting {

struct ExportSummary;
struct LessonLookups;

// The course dates written unchanged into every activity: F_INICIO and F_FIN
// of the first CURSOACAD record.
struct CourseDates {
  std::string Inicio;
  std::string Fin;
};

class ActivityWriter {
 public:
  // `lookups` must outlive the writer. Every activity written is counted in
  // `summary`; what a lookup does not find is the check before upload's to
  // list, not the writer's.
  ActivityWriter(LessonLookups& lookups, CourseDates dates, ExportSummary& summary);

  // Writes the lesson at which `soluc` stands to `out`, which gathers its
  // teacher group's content, as the group ACTIVIDAD_<activityNumber>, and
  // advances the number, unless its DIA reads 0. Does not move `soluc`.
  // Throws UserError when a field is missing or DIA or HORA is not a whole
  // number.
  void WriteLesson(tables::TTable& soluc, exchange::XmlWriter& out, long& activityNumber);

 private:
  CourseDates dates_;
  ExportSummary& summary_;
  LessonLookups& lookups_;
};

}  // namespace exporting
