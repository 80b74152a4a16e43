// Small files and readings the Studio's model tests share.
#pragma once

#include <string>
#include <vector>

#include "core/file_io.h"
#include "picture/codecs.h"
#include "raster/bitmap24.h"
#include "studio/project.h"

namespace velmor::studio::testing_files {

// A plain PNG of the given size.
inline std::string Png(int w, int h) {
    Bitmap24 b(w, h);
    return EncodePng(b).value();
}

// A file's bytes; empty when it cannot be read.
inline std::string ReadText(const std::string& path) {
    std::string s;
    ReadWholeFile(path, s);
    return s;
}

// The entries of a list, in order.
inline std::vector<std::string> Names(const Project& p, MediaList list = MediaList::Pictures) {
    std::vector<std::string> out;
    for (const ListEntry& e : p.Entries(list)) out.push_back(e.entry);
    return out;
}

}  // namespace velmor::studio::testing_files
