// What a Horalia-to-Séneca run must tell its user besides the document it
// wrote, so that nothing is lost without a word: course dates that are
// missing (every activity would reach Séneca without them) and tables whose
// code page this program does not know. The lessons whose codes matched
// nothing are the check before upload's (upload_check.h).
#pragma once

#include <string>
#include <vector>

namespace tables {
class TTable;
}  // namespace tables

namespace exporting {

struct CourseDates;

// A line for CURSOACAD when it has no record or an empty date; none when the
// dates are there.
std::vector<std::string> CourseDatesNotices(bool cursoAcadHasRecord, const CourseDates& dates);

// A line for an open table whose language driver byte names no code page we
// know; none otherwise. `name` is the table's name (SOLUC).
std::vector<std::string> CodePageNotices(const tables::TTable& table, const std::string& name);

}  // namespace exporting
