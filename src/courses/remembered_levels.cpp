/*
 * Reads the previous CURSOST into a map keyed by CLAVE before the run replaces it, and turns the
 * outcome kept in From into a reason when nothing could be recovered. RememberLevels first checks
 * that the file exists, then that no other program holds it, and only then reads. A read failure
 * is caught and recorded instead of being thrown.
 */
#include "courses/remembered_levels.h"

#include "files/held_table.h"
#include "tables/tables_in_use.h"
#include "tables/working_folder.h"
#include "tables/working_tables.h"
#include "text/cp1252.h"
#include "text/user_error.h"

namespace courses {
namespace {

constexpr char kNothing[] = "No hay niveles anteriores que recuperar: ";

// The first non-blank value wins. For two rows with CLAVE X, NIVEL "" then "2" keeps "2", while
// "1" then "2" keeps "1".
void Keep(std::string& kept, const std::string& value) {
  if (text::IsBlank(kept) && !text::IsBlank(value)) kept = value;
}

void ReadLevels(const std::filesystem::path& folder, RememberedLevels& remembered) {
  tables::TTable cursos;
  tables::BindCursosT(cursos, folder);
  cursos.SetActive(true);
  for (cursos.First(); !cursos.Eof(); cursos.Next()) {
    const std::string clave = cursos.FieldByName("CLAVE").AsString();
    const std::string nivel = cursos.FieldByName("NIVEL").AsString();
    const std::string curso = cursos.FieldByName("CURSO").AsString();
    // Skipping these rows means no entry is made for them. A row with just one value still makes
    // an entry whose other value stays blank.
    if (text::IsBlank(clave) || (text::IsBlank(nivel) && text::IsBlank(curso))) continue;
    RememberedLevel& kept = remembered.ByClave[clave];
    Keep(kept.Nivel, nivel);
    Keep(kept.Curso, curso);
  }
  cursos.SetActive(false);
}

}  // namespace

RememberedLevels RememberLevels(const std::filesystem::path& folder) {
  RememberedLevels remembered;
  // A missing table returns a default-built RememberedLevels, with no entries.
  if (!std::filesystem::exists(tables::TableFile(folder, "CURSOST"))) return remembered;
  // Held by another program is no damage: the run must stop as it would
  // when replacing the table.
  tables::RequireTablesNotInUse(folder, {{"CURSOST", files::Hold::kShared}});
  try {
    ReadLevels(folder, remembered);
    remembered.From = RememberedLevels::Source::kRead;
  } catch (const UserError& unreadable) {
    // Drops whatever was read before the failure, so an unreadable table gives no courses at all
    // rather than some of them.
    remembered = RememberedLevels{};
    remembered.From = RememberedLevels::Source::kUnreadable;
    remembered.Problem = unreadable.what();
  }
  return remembered;
}

std::string NothingToRecoverMessage(const RememberedLevels& remembered) {
  switch (remembered.From) {
    case RememberedLevels::Source::kNone:
      return std::string(kNothing) +
             "en la carpeta de trabajo no había tabla CURSOST de una transformación anterior.";
    case RememberedLevels::Source::kUnreadable:
      return std::string(kNothing) + "la tabla CURSOST anterior no se pudo leer. " + remembered.Problem;
    case RememberedLevels::Source::kRead:
      break;
  }
  // The read succeeded but found no values. Past this test the map had entries, so none of them
  // matched a course that is still blank.
  if (remembered.ByClave.empty()) {
    return std::string(kNothing) + "la tabla CURSOST anterior no tenía ningún NIVEL ni CURSO.";
  }
  return std::string(kNothing) +
         "ninguno de los cursos a los que les falta NIVEL o CURSO los tenía en la transformación anterior.";
}

}  // namespace courses
