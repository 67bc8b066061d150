// Last conversion's levels: reading them out of CURSOST before the run
// replaces it, and saying why there is nothing to give back when the user
// asks and nothing comes. Filling the grid with them is the course grid's
// (course_grid.h), so that the dialogs and the batch tool fill alike.
#pragma once

#include <filesystem>
#include <string>

#include "session/remembered_levels.h"

namespace courses {

// NIVEL and CURSO of every course of CURSOST in `folder`, by CLAVE; blank
// values and blank keys are not kept, and a key listed twice keeps, for each
// of the two values, the first one that is not blank. No CURSOST: kNone. A
// CURSOST that cannot be read (damaged, not a dBase table, without those
// fields): kUnreadable with the reason, and the run goes on, because these
// values only spare the user some typing. A CURSOST held by another program
// throws UserError as the run's own check does: the run could not replace it.
RememberedLevels RememberLevels(const std::filesystem::path& folder);

// The Spanish message for a user who asked to recover the levels and got
// none, saying why: no earlier CURSOST, one that could not be read, one
// without levels, or none of the courses still lacking a value had one then.
std::string NothingToRecoverMessage(const RememberedLevels& remembered);

}  // namespace courses
