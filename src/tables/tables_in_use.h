// The test a run makes before it changes or reads anything: is any of its
// tables held by another program? A run that met a held table only when it
// reached it would leave the working folder half rebuilt (this year's first
// tables, last year's others), which Horalia then reads as one conversion.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "files/held_table.h"

namespace tables {

// A table a run will use, and how it will hold it: kExclusive for a table it
// replaces or opens exclusively, kShared for one it only reads.
struct TableUse {
  std::string name;  // "PROFT"
  files::Hold hold;
};

// Throws UserError "La tabla X está en uso por otro programa..." for the first
// table of `uses` that another program holds so that the run could not hold
// it (every spelling of NAME.DBF in the folder counts), and a message naming
// the table when one is not a regular file (a folder or a pipe in its
// place). Tables that do not exist are passed over: the run reports them
// where it needs them. Takes no hold itself.
void RequireTablesNotInUse(const std::filesystem::path& folder, const std::vector<TableUse>& uses);

}  // namespace tables
