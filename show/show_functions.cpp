/*
 * Small helpers for the show: the lookup key and the caption text taken from a picture's path, and
 * the byte inversion LoadScrambledPicture relies on for its plain copy.
 */
#include "show/show_functions.h"

#include "core/file_io.h"
#include "core/text.h"

namespace velmor {

std::string RemoveChars(const std::string& text, const std::string& characters) {
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (characters.find(c) == std::string::npos) result.push_back(c);
    return result;
}

std::string PictureKey(const std::string& path) { return RemoveChars(ExtractFileName(path), "[]"); }

std::string FileNameWithoutExt(const std::string& path) {
    const std::string name = ExtractFileName(path);
    const std::string ext = ExtractFileExt(name);
    if (ext.empty()) return name;
    return name.substr(0, name.find(ext));
}

void InvertFile(const std::string& source, const std::string& target) {
    std::string data;
    if (!ReadWholeFile(source, data)) throw InvertFileError("cannot read " + source);
    // Complementing a byte is its own inverse, 0x41 to 0xBE and back, so the same routine
    // scrambles and restores.
    for (char& c : data) c = static_cast<char>(~static_cast<unsigned char>(c));
    WriteWholeFile(target, data);
}

}  // namespace velmor
