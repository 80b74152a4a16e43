// The projects the author opened or saved last (their settings files' paths), newest first, for the
// Studio's start view and its File > Recent menu. Platform-free: the window loads and stores the
// list where the user's settings live (studio/win32/recent_store.h). A path is one project whatever
// the case of its letters and whichever slash separates its folders, as Windows names files; the
// first spelling seen (the newest) is the one kept. The list never holds more than kMost paths,
// nor an empty one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmor::studio {

class RecentProjects {
public:
    static constexpr size_t kMost = 8;

    RecentProjects() = default;
    // A list as it was stored, newest first; empties and repeats are dropped and the oldest past
    // kMost, so a hand-edited store cannot make the list misbehave.
    explicit RecentProjects(const std::vector<std::string>& stored);

    // The project goes to the front; an older entry of the same project leaves the list.
    void Add(const std::string& path);
    // False when the project was not in the list.
    bool Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }

    // Whether two paths name the same settings file as Windows compares names.
    static bool SamePath(const std::string& a, const std::string& b);

private:
    std::vector<std::string> paths_;
};

}  // namespace velmor::studio
