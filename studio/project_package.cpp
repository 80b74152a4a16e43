/*
 * Turns a project into a package and a package back into a project, each as a chain of steps that
 * stops at the first failure and hands it back as an Error. A build writes the current settings to
 * a temporary file and points the pack library at it; unpacking returns the path of the extracted
 * settings file. Neither function keeps state between calls.
 */
#include "studio/project_package.h"

#include <filesystem>
#include <system_error>

#include "core/file_io.h"
#include "core/text.h"
#include "package/package_files.h"
#include "studio/scratch_folder.h"

namespace velmor::studio {

namespace fs = std::filesystem;

Result<pack::CheckedBuild> BuildProject(const Project& project, const ProjectBuild& build) {
    if (build.runtimePath.empty() || build.outPath.empty()) return Error("a build needs the runtime and the package's path");
    // The package takes the settings as the window shows them; the file beside the media is written
    // only by Save. The copy keeps the settings file's own name, the name the package records.
    ScratchFolder scratch;
    if (!scratch.ok()) return Error("cannot create a temporary folder for the build");
    BuildOptions options;
    options.runtimePath = build.runtimePath;
    options.decoderPath = build.decoderPath;
    // This path lies inside scratch, whose destructor deletes the folder, so scratch has to stay
    // in scope until BuildCheckedPackage has returned.
    options.settingsPath = scratch.File(ExtractFileName(project.SettingsPath()));
    options.mediaFolder = project.MediaFolder();
    options.outPath = build.outPath;
    options.codePage = &pack::RuntimeCodePage();
    if (!WriteWholeFile(options.settingsPath, project.Settings().ToText()))
        return Error("cannot write the settings for the build");
    if (build.fit) pack::FitPicturesOnTheWay(options, *build.fit);
    return pack::BuildCheckedPackage(options, build.allowSkips, build.progress);
}

Result<std::string> UnpackProject(const std::string& packagePath, const std::string& folder) {
    std::error_code ec;
    const fs::path dir = ToFsPath(folder);
    // A folder that does not exist yet passes, as does an empty one.
    if (fs::exists(dir, ec) && !fs::is_empty(dir, ec))
        return Error(folder + " is not empty: choose a new folder for the project");
    // Read before anything is extracted, so a package that cannot be described or names no
    // settings file leaves the folder untouched.
    Result<PackageDescription> described = DescribePackage(packagePath, pack::RuntimeCodePage());
    if (!described) return Error(described.error());
    if (described->settingsName.empty()) return Error(packagePath + " names no settings file");
    Result<UnzipReport> unpacked = ExtractPackage(packagePath, folder, pack::RuntimeCodePage());
    if (!unpacked) return Error(unpacked.error());
    const std::string settings = (dir / fs::u8path(ExtractFileName(described->settingsName))).u8string();
    // Extraction can succeed without producing this file, so its presence is checked before the
    // path is returned.
    if (!fs::exists(ToFsPath(settings), ec)) return Error(packagePath + ": its settings file " + described->settingsName + " did not unpack");
    return settings;
}

}  // namespace velmor::studio
