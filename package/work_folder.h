// The working folder that all copies of the screensaver share: the system's temporary folder +
// "Sarnix\". It receives the unpacked tail archive and every extracted item, and is emptied at
// process end by the copy that owns the single-instance mutex only, so a second copy that stops at
// the mutex leaves the running copy's files alone.
#pragma once

#include <string>

#include "core/startup_state.h"

namespace velmor {

// The start-of-process step: WorkFolder := tempFolder (with a trailing "\") + "Sarnix\",
// SystemFolder := systemFolder + "\", and WorkFolder is created with any missing parents (a failure
// is ignored: later writes fail and the items count as missing).
void PrepareWorkFolder(StartupState& startup, const std::string& tempFolder, const std::string& systemFolder);

// Whether this process owns the single-instance mutex; the entry point says so once it has it.
void SetInstanceMutexOwner(bool owner);
bool InstanceMutexOwner();

// At process end: empties WorkFolder when this process owns the mutex, and does nothing otherwise.
void CleanWorkFolder(const StartupState& startup);
// Deletes every file in WorkFolder (attributes reset first; files that cannot be deleted stay;
// WorkFolder and its subfolders stay), and the "tmp" subfolder that earlier versions made, with its
// files. Returns the number of files left behind.
int EmptyWorkFolder(const StartupState& startup);

}  // namespace velmor
