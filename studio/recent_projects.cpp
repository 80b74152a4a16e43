/*
 * Keeps the list ordered and free of repeats by comparing normalised keys while storing each path
 * as it was given.
 */
#include "studio/recent_projects.h"

#include <algorithm>

#include "core/text.h"

namespace velmor::studio {
namespace {

std::string Comparable(const std::string& path) {
    std::string p = UpperText(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    return p;
}

}  // namespace

// Stored as C:\A, c:/a, D:\B, the list ends as C:\A, D:\B.
RecentProjects::RecentProjects(const std::vector<std::string>& stored) {
    // Added oldest first, so the newest spelling of a repeated path wins and keeps its place.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) Add(*it);
}

bool RecentProjects::SamePath(const std::string& a, const std::string& b) { return Comparable(a) == Comparable(b); }

void RecentProjects::Add(const std::string& path) {
    if (path.empty()) return;
    // Removing first means that adding a project already in a full list only moves it, and the
    // oldest entry is not pushed out.
    Remove(path);
    paths_.insert(paths_.begin(), path);
    if (paths_.size() > kMost) paths_.resize(kMost);
}

// One erase is enough, because Add never leaves two entries with the same key.
bool RecentProjects::Remove(const std::string& path) {
    const std::string key = Comparable(path);
    const auto it = std::find_if(paths_.begin(), paths_.end(), [&](const std::string& p) { return Comparable(p) == key; });
    if (it == paths_.end()) return false;
    paths_.erase(it);
    return true;
}

}  // namespace velmor::studio
