/*
 * Checks, before a run touches anything, that no table it names is held by another program in a
 * way that would stop the run.
 */
#include "tables/tables_in_use.h"

#include <string>

#include "files/file_io.h"
#include "tables/working_folder.h"
#include "text/user_error.h"

namespace tables {

void RequireTablesNotInUse(const std::filesystem::path& folder, const std::vector<TableUse>& uses) {
  for (const TableUse& use : uses) {
    const std::string fileName = use.name + ".DBF";
    // Each spelling of NAME.DBF found in the folder is tested.
    for (const std::filesystem::path& file : AllSpellingsInFolder(folder, fileName)) {
      // Named as the engine names it: "PROFT (/.../HTEMP/PROFT.DBF)".
      const std::string table = use.name + " (" + files::PathText(file) + ")";
      // The first held table throws, so later tables are not looked at.
      if (files::HeldByAnotherProgram(file, use.hold, table)) {
        throw UserError(files::TableInUseMessage(table));
      }
    }
  }
}

}  // namespace tables
