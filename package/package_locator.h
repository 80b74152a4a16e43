// The package locator: finds the content appended to the program file (stored item blocks, then the
// marker "#sarnix#", the settings file name, "**" and a ZIP archive ending the file), unpacks the
// tail archive into WorkFolder, and copies single stored items out of the program file on demand.
// The program file stays open from LocatePackage until ClosePackage (process end). User-interface
// thread only; every failure leaves the item missing, and the caller treats it as unusable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/code_page.h"
#include "package/package_state.h"

namespace velmor {

// The marker has to begin within this many bytes from the end of the program file.
constexpr int64_t kPackageWindowBytes = 150000;

// The marker text, assembled at run time so that the runtime's own code never holds it whole
// (a copy inside the last 150,000 bytes of the program would be found instead of the real one).
const std::string& PackageMarker();

// Where the parts of a tail lie inside the read window.
struct PackageTail {
    size_t markerOffset = 0;   // first byte of the marker
    std::string settingsName;  // raw bytes between the marker and the first "**" (ANSI)
    size_t archiveOffset = 0;  // first byte after "**"; equals the window size when no archive follows
    bool separatorFound = false;
};

// Parses the last bytes of a program file (at most kPackageWindowBytes of them): the first marker
// counts; the settings name runs up to the first "**" after it, the archive from there to the end.
std::optional<PackageTail> FindPackageTail(const std::string& window);

// Called once when the screensaver is opened: sets startup.packageFound, exeCase and settingsPath
// from the program file startup.programPath, unpacks the tail archive into startup.workFolder and
// keeps the program file open in package.program. Names in the package that are not UTF-8 (the
// settings name, archive entry names) are read in codePage, the one the settings file is read in,
// also for the items extracted later; it must outlive the package.
void LocatePackage(PackageState& package, const AnsiCodePage& codePage = Windows1252CodePage());
// Closes the program file (process end; tests between cases). Forgets the package.
void ClosePackage(PackageState& package);

// Copies the stored item `itemKey` (its "zippos" and "notzip" records in the settings file) out of the
// program file to destination + "~", then renames that to destination ("notzip") or unzips it into
// unzipFolder (WorkFolder when empty) and deletes it. Nothing is taken from a program file whose size
// or last bytes changed since LocatePackage. An item copied or unpacked only in part never stands
// under its own name. No result: the caller checks whether destination exists.
void ExtractItem(const PackageState& package, const std::string& itemKey, const std::string& destination,
                 const std::string& unzipFolder);

// The decoder library step, before the first music entry starts: with a package, a stored
// "MPEGDLL.DLL" is extracted into WorkFolder (never into the system folder) unless it is already
// there. Returns the library's path in WorkFolder when it is present afterwards, else empty.
std::string PrepareDecoderLibrary(const PackageState& package);

}  // namespace velmor
