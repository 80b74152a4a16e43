/*
 * Runs the pack checks over a project as it stands in memory, unsaved edits included, and ties the
 * findings to what the Studio shows. The settings are written to a scratch folder, so the user's
 * own file is not touched, while the media folder stays the real one. Each finding's "where" text
 * is then split into section and key and looked up in the picture and music lists.
 */
#include "studio/project_check.h"

#include <atomic>
#include <filesystem>
#include <random>

#include "core/file_io.h"
#include "core/text.h"
#include "studio/scratch_folder.h"

namespace velmor::studio {
namespace {

// "[Section] name" or "[Section] key=value" into its section and name.
bool SplitWhere(const std::string& where, std::string& section, std::string& name) {
    // A "where" of another shape returns false, and its finding is then reported without a
    // subject.
    if (where.empty() || where[0] != '[') return false;
    const size_t close = where.find("] ");
    if (close == std::string::npos) return false;
    section = where.substr(1, close - 1);
    name = where.substr(close + 2);
    return true;
}

}  // namespace

Result<std::vector<ProjectProblem>> CheckProject(const Project& project, const std::string& runtimePath,
                                                 const std::string& decoderPath) {
    ScratchFolder scratch;
    if (!scratch.ok()) return Error("cannot create a temporary folder for the check");
    BuildOptions options;
    options.settingsPath = scratch.File(ExtractFileName(project.SettingsPath()));
    // Given explicitly because the settings copy does not sit beside the media.
    options.mediaFolder = project.MediaFolder();
    options.runtimePath = runtimePath;
    options.decoderPath = decoderPath;
    if (!WriteWholeFile(options.settingsPath, project.Settings().ToText()))
        return Error("cannot write the settings for the check");
    Result<pack::CheckReport> report = pack::CheckSources(options);
    if (!report) return Error(report.error());

    const std::vector<ListEntry> pictures = project.Entries(MediaList::Pictures);
    const std::vector<ListEntry> music = project.Entries(MediaList::Music);
    std::vector<ProjectProblem> problems;
    for (const pack::Finding& f : report->findings) {
        ProjectProblem p;
        p.finding = f;
        std::string section, name;
        if (SplitWhere(f.where, section, name)) {
            // Without "=" find gives npos and the whole name is the key; "[captions] a.jpg=Hello"
            // gives "a.jpg".
            const std::string key = name.substr(0, name.find('='));
            // Transforms each list entry rather than the key, since dropping brackets cannot be
            // reversed: "a[1].jpg" is matched as "a1.jpg". The first match wins, and the list's
            // size means none.
            auto findIn = [&](const std::vector<ListEntry>& list, auto keyOf) {
                for (size_t i = 0; i < list.size(); ++i)
                    if (SameText(keyOf(list[i].entry), key)) return i;
                return list.size();
            };
            const auto same = [](const std::string& e) { return e; };
            // Starts as "not found", so a section that holds no picture keys falls through to the
            // music and settings tests.
            size_t i = pictures.size();
            if (SameText(section, "Pictures")) i = findIn(pictures, same);
            else if (SameText(section, "captions")) i = findIn(pictures, CaptionKey);
            else if (SameText(section, "effects") || SameText(section, "intervals")) i = findIn(pictures, PictureSettingsKey);
            if (i < pictures.size()) {
                p.subject = ProjectProblem::Subject::Picture;
                p.index = i;
            } else if (SameText(section, "Music") && (i = findIn(music, same)) < music.size()) {
                p.subject = ProjectProblem::Subject::Music;
                p.index = i;
            } else if (SameText(section, "Set") || SameText(section, "Caption")) {
                p.subject = ProjectProblem::Subject::Setting;
                p.section = section;
                p.key = key;
            }
        }
        // Findings that match nothing are kept too, in the report's order.
        problems.push_back(std::move(p));
    }
    return problems;
}

}  // namespace velmor::studio
