// The authors' check: everything a packaged screensaver would skip or get wrong, found by running
// the runtime's own start-up on it (package locator, settings load, media lists, ResolveEntry, the
// picture decoders, the music controller's choice of player, the decoder library step) in a
// private working folder, plus what only the file's layout shows (stored blocks outside the file,
// a tail beyond the runtime's search window). The check changes nothing of the package; it opens the
// package in a start-up state and settings record of its own, so checks never see each other's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/result.h"
#include "package/package_builder.h"
#include "picture/package_picture.h"

namespace velmor::pack {

// One thing the runtime would skip or get wrong.
struct Finding {
    std::string kind;     // "entry", "picture", "music", "decoder", "effects", "section", "key", "setting", "block", "tail"
    std::string where;    // the list entry, key or item it is about, as "[Section] name"
    std::string message;  // what the runtime does with it
    std::string meant;    // a name of the author's that differs only in case or encoding, when one does
    // Something the runtime does only on some viewers' machines (a picture that needs a codec not
    // every Windows has): told, but it does not make the check fail or stop a build.
    bool warning = false;
};

struct CheckReport {
    std::string subject;  // the package, or the settings file checked before building
    std::vector<Finding> findings;
    int pictures = 0;     // picture entries and picture settings checked
    int music = 0;        // music entries checked
};

// How far a long check has come, for a progress display; called on the thread that runs the check.
// Either answering false stops the build or check, which then ends in the Error kBuildStopped and
// leaves no file.
struct CheckProgress {
    // Bytes of stored items packed so far and in all (CheckSources, before its check).
    std::function<bool(uint64_t done, uint64_t total)> packing;
    // Pictures decoded so far and in all.
    std::function<bool(size_t done, size_t total)> pictures;
    // Pictures looked at for scaling down or converting so far and in all (BuildOptions::replacing).
    std::function<bool(size_t done, size_t total)> fitting;
};

struct CheckOptions {
    // Further names the author has (the media folder's files), offered as the name that was meant.
    std::vector<std::string> authorNames;
    // False when the package was made on a stand-in runtime, whose architecture says nothing.
    bool runtimeKnown = true;
    // Threads that decode the pictures; 0 for one per core.
    unsigned workers = 0;
    CheckProgress progress;
};

// Checks a packaged screensaver. An Error only when the file cannot be read at all.
// The code page the runtime reads a settings file and names in where they are not UTF-8: the
// system's ANSI code page on Windows, Windows-1252 where there is no system to ask. Building,
// checking, listing and unpacking read them the same way.
const AnsiCodePage& RuntimeCodePage();

Result<CheckReport> CheckPackage(const std::string& packagePath, const CheckOptions& options = {});

// Checks a settings file and media folder before building: packs them as `velmor-pack build` would
// (on options.runtimePath, or a stand-in runtime when it is empty) into a temporary package, which
// is checked and removed. Media the lists name but the folder lacks are left out and reported.
Result<CheckReport> CheckSources(BuildOptions options, const CheckProgress& progress = {});

// A package written as `velmor-pack build` writes it: built under a temporary name beside
// options.outPath, checked, and given its name only when the check finds no problem (warnings do
// not stop it) or allowSkips says to write it anyway; list entries whose media file is missing are
// left out and named by the check. written says whether options.outPath holds the package now; when
// it does not, check holds the findings that refused it. An Error when building, checking or the
// final rename fails; no file is left behind then.
struct CheckedBuild {
    BuildReport build;
    CheckReport check;
    bool written = false;
};
Result<CheckedBuild> BuildCheckedPackage(BuildOptions options, bool allowSkips, const CheckProgress& progress = {});

// The builder's picture option: each picture larger than fit (upright) is stored scaled down to fit
// it, and each in a format not every Windows reads (HEIF, AVIF) converted, both as JPEG; a picture
// this machine cannot decode goes as it is (the check names it). Sets options.replacePicture.
void FitPicturesOnTheWay(BuildOptions& options, const PictureFit& fit);

// The findings that are no warning: what the runtime would skip on every machine.
size_t ProblemCount(const CheckReport& report);

// "velmor-pack check: ..." with the number of problems, warnings and entries checked.
std::string SummaryLine(const CheckReport& report);
// One line per finding.
std::string FindingLines(const CheckReport& report);
// The report as one JSON object: subject, findings (kind, where, message, meant, warning), counts, summary.
std::string ReportJson(const CheckReport& report);

}  // namespace velmor::pack
