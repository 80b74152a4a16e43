#include "studio/show_preview.h"

#include <filesystem>

#include "core/text.h"
#include "settings/settings_load.h"

namespace velmor::studio {

std::unique_ptr<SaverState> PreviewState(const Project& project, const AnsiCodePage& codePage) {
    auto state = std::make_unique<SaverState>();
    StartupState& st = state->startup;
    // A runtime in the media folder, named after the settings file: its entries are looked for
    // beside it, as the package's stored items would be found.
    st.programPath = project.MediaFolder() + ChangeFileExt(ExtractFileName(project.SettingsPath()), ".scr");
    st.packageFound = false;
    st.runMode = RunMode::Show;
    state->settingsFile.SetAnsiCodePage(codePage);
    state->settingsFile.LoadFromText(project.Settings().ToText());
    LoadAuthorSettings(*state, codePage);
    // A scrambled picture is written back plain for its load: into the system's temporary folder,
    // never beside the author's files.
    std::error_code noTemp;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
    if (!noTemp) state->setting.TempImageFile = (temp / "velmor-preview-image").u8string();
    return state;
}

int32_t PreviewIndexOf(const SaverState& state, const Project& project, size_t pictureIndex) {
    const std::vector<ListEntry> entries = project.Entries(MediaList::Pictures);
    if (pictureIndex >= entries.size()) return -1;
    const std::vector<std::string>& list = state.setting.PictureList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == entries[pictureIndex].entry) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace velmor::studio
