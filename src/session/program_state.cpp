/*
 * Builds the state shared by the runs.
 */
#include "session/program_state.h"

// Tables is declared before workingFolder_, so it is built from the path before the path is moved.
ProgramState::ProgramState(std::filesystem::path workingFolder, FrontEnd& frontEnd)
    : Tables(workingFolder), workingFolder_(std::move(workingFolder)), frontEnd_(frontEnd) {}
