// The show as the Studio's preview plays it: the runtime's own settings load over the project's
// current settings (saved or not), with the media folder standing where the runtime's folder stands
// when it runs without a package, so the preview shows the pictures, styles, speed, captions and
// background the built package shows. The project's files are not changed; nothing is extracted.
#pragma once

#include <cstdint>
#include <memory>

#include "core/code_page.h"
#include "settings/saver_state.h"
#include "studio/project.h"

namespace velmor::studio {

// A screensaver state for a show driver; it holds a copy of the settings, so later edits reach the
// preview only through a new state.
std::unique_ptr<SaverState> PreviewState(const Project& project, const AnsiCodePage& codePage);

// Where the project's picture at pictureIndex stands in the loaded show's list (shuffled when the
// show's order says so); -1 when the show leaves it out.
int32_t PreviewIndexOf(const SaverState& state, const Project& project, size_t pictureIndex);

}  // namespace velmor::studio
