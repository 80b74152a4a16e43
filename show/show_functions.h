// The show's small free functions on picture names and scrambled files: the keys under which the
// settings file's "effects", "intervals" and "captions" sections find a picture, and the byte
// inversion that scrambles and unscrambles a picture file.
#pragma once

#include <stdexcept>
#include <string>

namespace velmor {

// text without any of the given characters.
std::string RemoveChars(const std::string& text, const std::string& characters);
// The file name with extension, without "[" and "]": the key of "effects" and "intervals".
std::string PictureKey(const std::string& path);
// The file name up to the first occurrence of its extension ("a.jpg.jpg" gives "a").
std::string FileNameWithoutExt(const std::string& path);

class InvertFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Writes source with every byte complemented to target. A source that cannot be read throws
// InvertFileError; a target that cannot be written is left as it is, silently.
void InvertFile(const std::string& source, const std::string& target);

}  // namespace velmor
