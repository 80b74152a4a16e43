// velmor-render picture: loads a picture file into a display component exactly as the show does
// (decoded, fitted, placed, captioned, enlarged) and writes the prepared Picture to a PNG or BMP.
#pragma once

namespace velmor {

// argv holds the arguments after the word "picture", as UTF-8 (argv[0] is the first of them).
// Returns the exit code: 0 written, 1 a file could not be loaded or written, 2 usage.
int RunPictureCommand(int argc, char** argv);

}  // namespace velmor
