// The recent projects kept per user: the values "Recent1" (newest) to "Recent8" under
// HKEY_CURRENT_USER\Software\Velmor\Studio, each a settings file's path. Only those values are the
// Studio's to write; storing a shorter list deletes the ones past its end. A value that is missing,
// empty or not text is passed over.
#pragma once

#include <string>
#include <vector>

namespace velmor::studio::win32 {

std::vector<std::string> LoadRecentProjects();
// False when the key could not be written; the list in the window stays as it is.
bool StoreRecentProjects(const std::vector<std::string>& paths);

// How the author last chose to see the pictures: the value "PicturesView" under the same key, 1 a
// grid of large thumbnails, 0 (or missing) a list with details.
bool LoadPicturesAsGrid();
void StorePicturesAsGrid(bool grid);

}  // namespace velmor::studio::win32
