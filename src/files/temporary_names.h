// Names of the temporary files an atomic replacement writes before renaming
// them over their target, and the removal of those that killed writers left.
// Internal to the files layer.
#pragma once

#include <filesystem>

namespace files::internal {

// ".NAME.<pid>.<n>.tmp" in the target's folder, NAME being the target's name
// cut to a few dozen bytes: the temporary name stays well within the longest
// name the system allows, whatever the target's.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target);

// Removes the temporary files of the same target whose writer's process has
// ended (killed before its rename). A live process's file is left alone: it
// may be writing. Errors are ignored: this is housekeeping.
void RemoveAbandonedTemporaries(const std::filesystem::path& target);

// Per system.
unsigned long CurrentProcessId();
bool ProcessHasEnded(unsigned long pid);

}  // namespace files::internal
