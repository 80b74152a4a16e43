// velmor-render: renders transition frames of any style, progress and size to picture files, a
// contact sheet of all styles, and per-style timings, with the show's own component and composer.
//
//   velmor-render frame --style N --progress P [--step S] (--old A --new B | --size WxH) --out F
//   velmor-render sheet --out F [--size WxH]
//   velmor-render bench [--size WxH] [--style N]
//   velmor-render clip --style N|all [--speed 1..5 | --step S --delay D] (--old A --new B | --size WxH) --out F
//   velmor-render animate --frames LIST --out F.webp|F.gif   (LIST: lines "picture.png milliseconds")
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "core/text.h"
#endif

#include "clip.h"
#include "core/file_io.h"
#include "effects/effect_table.h"
#include "frame_renderer.h"
#include "show/show_driver.h"
#include "picture_command.h"

namespace {

using namespace velmor;
using namespace velmor::render;

// ParseSize holds each side to this limit. Two sides at the limit make 268,435,456 pixels, or
// 805,306,368 bytes at three bytes a pixel, which still fits a signed 32-bit number.
constexpr int32_t kMaxSide = 16384;

// On stdout when asked for with --help, on stderr beside a complaint.
void Usage(std::FILE* to = stderr) {
    std::fprintf(to,
                 "usage:\n"
                 "  velmor-render frame --style N --progress P [--step S] (--old A --new B | --size WxH) --out F\n"
                 "  velmor-render sheet --out F [--size WxH]\n"
                 "  velmor-render bench [--size WxH] [--style N]\n"
                 "  velmor-render clip --style N [--speed 1..5 | --step S --delay D] (--old A --new B | --size WxH)\n"
                 "                     --out F.webp|F.gif\n"
                 "  velmor-render clip --style all [pace and pictures as above] --out FOLDER [--format webp|gif]\n"
                 "  velmor-render animate --frames LIST --out F.webp|F.gif   (LIST: lines \"picture.png milliseconds\")\n"
                 "  velmor-render picture --in FILE --screen WxH [options] --out OUT (see velmor-render picture)\n"
                 "  velmor-render --help | -h       this text; after a command, that command's text where it has one\n"
                 "pictures: .bmp or .png in; .bmp (24-bit) or .png out, by the extension\n");
}

bool AsksForHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// Returns the exit code so that a caller can print and leave in one statement. Everything that
// goes wrong in the commands of this file ends in 2, bad options and failed files alike; the
// picture command tells the two apart with 2 and 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "velmor-render: %s\n", message.c_str());
    return 2;
}

// Takes plain decimal digits only, so a sign, a blank or an empty text is refused. The limits are
// inclusive, and value is left alone on failure, which lets callers keep a default in it.
bool ParseInt(const std::string& text, int32_t low, int32_t high, int32_t& value) {
    // Nine digits reach at most 999,999,999, which fits a 32-bit long, so strtol below cannot
    // overflow. Leading zeros count towards the nine.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Splits at the first x: "640x480" gives "640" and "480". A second x lands in the height text and
// fails there as a non-digit. A good width is stored even when the height is bad, so callers must
// not use either number after false.
bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), 1, kMaxSide, width) && ParseInt(text.substr(x + 1), 1, kMaxSide, height);
}

// Options as --name value pairs; false (with a message) on anything else. --help or -h in place of
// an option name only sets help.
bool ParseOptions(int argc, char** argv, std::map<std::string, std::string>& options, bool& help,
                  std::string& error) {
    // The program name and the command take the first two places, so names sit at even indices
    // from 2 and their values right behind them.
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        // Only name positions are looked at, so in "--out -h" the -h is taken as the file name.
        // Returning here leaves later arguments unread, but a mistake further left has already
        // been reported.
        if (AsksForHelp(name)) {
            help = true;
            return true;
        }
        // The length test refuses a bare "--", which would otherwise be stored under an empty
        // name.
        if (name.size() < 3 || name.compare(0, 2, "--") != 0) {
            error = "unexpected argument \"" + name + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            error = "option " + name + " needs a value";
            return false;
        }
        // Stored without the dashes, so "--out" is found as "out". A repeated option replaces the
        // earlier value. Whether the name exists is left to main.
        options[name.substr(2)] = argv[i + 1];
    }
    return true;
}

// The two pictures of a transition: --old and --new, or test pictures of --size (640x480 when
// neither is given). An empty text on success, else the message.
std::string ReadPictures(const std::map<std::string, std::string>& options, int32_t defaultWidth,
                         int32_t defaultHeight, Bitmap24& oldPicture, Bitmap24& newPicture) {
    // The map is const, so options are read with at(), which throws on a missing name. Each at()
    // therefore has to follow a has() for the same name.
    auto has = [&](const char* n) { return options.count(n) != 0; };
    if (has("old") || has("new")) {
        if (!has("old") || !has("new")) return "give both --old and --new";
        if (has("size")) return "give either --old and --new or --size";
        Result<Bitmap24> a = ReadPicture(options.at("old"));
        if (!a) return a.error();
        // Both files are loaded and compared before either output is assigned, so a returned
        // message leaves the caller's bitmaps as they were.
        Result<Bitmap24> b = ReadPicture(options.at("new"));
        if (!b) return b.error();
        if (a->Width() != b->Width() || a->Height() != b->Height())
            return "the pictures differ in size: " + std::to_string(a->Width()) + "x" + std::to_string(a->Height()) +
                   " and " + std::to_string(b->Width()) + "x" + std::to_string(b->Height());
        if (a->Empty()) return "the pictures are empty";
        oldPicture = std::move(a.value());
        newPicture = std::move(b.value());
        return std::string();
    }
    // The fallback size belongs to the caller: RunFrame and a single clip pass 640x480, clip
    // --style all passes 160x120.
    int32_t w = defaultWidth, h = defaultHeight;
    if (has("size") && !ParseSize(options.at("size"), w, h)) return "--size needs WxH, e.g. 640x480";
    oldPicture = TestPicture(w, h, false);
    newPicture = TestPicture(w, h, true);
    return std::string();
}

// Settles style, pace and output name first, then gets the pictures, and only then renders. With
// --style all the output is a folder filled by WriteStyleClips; otherwise it is one file made from
// the frames of TransitionClip.
int RunClip(const std::map<std::string, std::string>& options) {
    auto has = [&](const char* n) { return options.count(n) != 0; };
    // Tested before the number is parsed, because "all" would fail as a number. The style then
    // stays 0 and is not used.
    const bool all = has("style") && options.at("style") == "all";
    int32_t style = 0;
    // Both ends are valid, and 0 is the style that RunBench prints as "No effect". The messages
    // here and in the other commands spell out 150, so they have to change together with
    // kStyleCount.
    if (!has("style") || (!all && !ParseInt(options.at("style"), 0, kStyleCount, style)))
        return Fail("--style needs a number 0 to 150, or all");
    TransitionPace pace{4, 30};  // the show's default speed, 3
    // The pace comes either from a speed, which PaceOfSpeed turns into step and delay, or from
    // both numbers given directly. A mix, or one number without the other, is refused rather than
    // filled up from the default.
    if (has("speed")) {
        int32_t speed = 0;
        if (has("step") || has("delay")) return Fail("give either --speed or --step and --delay");
        if (!ParseInt(options.at("speed"), 1, 5, speed) || !PaceOfSpeed(speed, pace))
            return Fail("--speed needs a number 1 (fastest) to 5");
    } else if (has("step") || has("delay")) {
        int32_t step = 0, delay = 0;
        if (!has("step") || !has("delay")) return Fail("give both --step and --delay");
        if (!ParseInt(options.at("step"), 1, 100, step)) return Fail("--step needs a number 1 to 100");
        if (!ParseInt(options.at("delay"), 0, 10000, delay)) return Fail("--delay needs milliseconds 0 to 10000");
        // The ranges checked above end at 100 and 10000, well below 65535, so the casts lose
        // nothing.
        pace = {static_cast<uint16_t>(step), static_cast<uint16_t>(delay)};
    }
    if (!has("out")) return Fail("clip needs --out");
    const std::string out = options.at("out");
    // True only when a format is given without all. With both present the first comparison is
    // already false.
    if (all != has("format") && has("format")) return Fail("--format belongs to --style all");
    Bitmap24 oldPicture, newPicture;
    // The smaller default for all has 19,200 pixels against 307,200, a sixteenth of the work for
    // each picture. --size or real pictures override it.
    const std::string problem = ReadPictures(options, all ? 160 : 640, all ? 120 : 480, oldPicture, newPicture);
    if (!problem.empty()) return Fail(problem);
    if (all) {
        // KnowsClipExtension judges a file name, so "x.webp" serves only to ask whether WebP can
        // be written; if not, the default is GIF. The next line checks the format in use the same
        // way.
        const std::string format = has("format") ? options.at("format") : (KnowsClipExtension("x.webp") ? "webp" : "gif");
        if (!KnowsClipExtension("x." + format)) return Fail("--format is webp or gif, not " + format);
        Status written = WriteStyleClips(out, "." + format, oldPicture, newPicture, pace.step, pace.delay);
        if (!written) return Fail(written.error());
        std::printf("%s/index.html\n", out.c_str());
        return 0;
    }
    // Checked before TransitionClip renders, so a wrong extension does not cost a whole clip
    // first.
    if (!KnowsClipExtension(out)) return Fail("--out needs a .webp or .gif file name");
    Status written = WriteClip(out, TransitionClip(oldPicture, newPicture, style, pace.step, pace.delay));
    if (!written) return Fail(written.error());
    return 0;
}

// Pictures taken one after another (a recorded show) as one animation, each for its own time.
int RunAnimate(const std::map<std::string, std::string>& options) {
    if (!options.count("frames") || !options.count("out")) return Fail("animate needs --frames and --out");
    const std::string out = options.at("out");
    if (!KnowsClipExtension(out)) return Fail("--out needs a .webp or .gif file name");
    std::string list;
    if (!ReadWholeFile(options.at("frames"), list)) return Fail("cannot read " + options.at("frames"));
    std::vector<ClipFrame> frames;
    size_t start = 0;
    // For "a.png 40\nb.png 60" the first line ends at 8 and the next starts at 9. The last line
    // has no newline, so its end becomes the list size, 17, and start moves to 18, which ends the
    // loop.
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        const std::string line = list.substr(start, end - start);
        // Has to move on before the empty-line test below, whose continue would otherwise find the
        // same line again forever.
        start = end + 1;
        // The last blank is the separator, so file names may contain blanks: "my pic.png 40"
        // splits into "my pic.png" and "40".
        const size_t blank = line.rfind(' ');
        int32_t ms = 0;
        if (line.empty()) continue;
        // A frame can stay for up to 600,000 ms, which is ten minutes; 0 is accepted too.
        if (blank == std::string::npos || !ParseInt(line.substr(blank + 1), 0, 600000, ms))
            return Fail("a frame line is \"picture.png milliseconds\", not \"" + line + "\"");
        Result<Bitmap24> picture = ReadPicture(line.substr(0, blank));
        if (!picture) return Fail(picture.error());
        // The first frame sets the size that the others must match. This must stay ahead of the
        // push_back, which moves the picture away.
        if (!frames.empty() && (picture->Width() != frames[0].picture.Width() || picture->Height() != frames[0].picture.Height()))
            return Fail("the frames differ in size: " + line.substr(0, blank));
        frames.push_back({std::move(picture.value()), ms});
    }
    if (frames.empty()) return Fail("no frames in " + options.at("frames"));
    Status written = WriteClip(out, frames, false);
    if (!written) return Fail(written.error());
    return 0;
}

// Renders a single moment of a transition. The step defaults to 4, the same as in RunClip's
// default pace.
int RunFrame(const std::map<std::string, std::string>& options) {
    auto has = [&](const char* n) { return options.count(n) != 0; };
    int32_t style = 0, progress = 0, step = 4;
    if (!has("style") || !ParseInt(options.at("style"), 0, kStyleCount, style)) return Fail("--style needs a number 0 to 150");
    if (!has("progress") || !ParseInt(options.at("progress"), 0, 100, progress))
        return Fail("--progress needs a number 0 to 100");
    if (has("step") && !ParseInt(options.at("step"), 1, 100, step)) return Fail("--step needs a number 1 to 100");
    if (!has("out")) return Fail("frame needs --out");
    Bitmap24 oldPicture, newPicture;
    const std::string problem = ReadPictures(options, 640, 480, oldPicture, newPicture);
    if (!problem.empty()) return Fail(problem);
    FrameRenderer renderer(oldPicture, newPicture);
    Status written = WritePicture(options.at("out"), renderer.Compose(style, progress, step));
    if (!written) return Fail(written.error());
    return 0;
}

int RunSheet(const std::map<std::string, std::string>& options) {
    if (!options.count("out")) return Fail("sheet needs --out");
    int32_t w = 128, h = 96;
    // The size is that of one thumbnail, not of the sheet, hence a tighter limit than ParseSize
    // sets. ParseSize has to run first, because it fills the w and h compared after it.
    if (options.count("size") && (!ParseSize(options.at("size"), w, h) || w > 1024 || h > 1024))
        return Fail("--size needs WxH of a thumbnail, at most 1024x1024");
    Status written = WritePicture(options.at("out"), ContactSheet(w, h));
    if (!written) return Fail(written.error());
    return 0;
}

int RunBench(const std::map<std::string, std::string>& options) {
    // A style of -1 means that none was asked for. ParseInt starts at 0 here, so the user cannot
    // enter it.
    int32_t w = 1920, h = 1080, style = -1;
    if (options.count("size") && !ParseSize(options.at("size"), w, h)) return Fail("--size needs WxH, e.g. 1920x1080");
    if (options.count("style") && !ParseInt(options.at("style"), 0, kStyleCount, style))
        return Fail("--style needs a number 0 to 150");
    BenchResult r = Bench(w, h, style);
    std::printf("copy\t%.4f\n", r.copyMs);
    // Columns are separated by tabs: number, name, milliseconds per frame and ratio. Style 0 gets
    // its name here instead of from StyleName.
    for (const StyleTiming& t : r.styles)
        std::printf("%d\t%s\t%.4f\t%.2f\n", t.style, t.style == 0 ? "No effect" : StyleName(t.style).c_str(), t.msPerFrame,
                    t.ratio);
    return 0;
}

}  // namespace

// Replaces the arguments by UTF-8 ones on Windows, hands "picture" over whole, and parses the
// other commands into one option map. Help is answered before names are checked, and names are
// checked before the command is, so an unknown command with an unknown option is reported for the
// option.
int main(int argc, char** argv) {
#ifdef _WIN32
    // File names reach the tool in UTF-8 whatever the console's code page, like everywhere else.
    std::vector<std::string> utf8Args;
    // Holds pointers into the strings of utf8Args. Both vectors live as long as main, because argv
    // points into them after the block below. If the command line cannot be split, the original
    // arguments stay in use.
    std::vector<char*> utf8Argv;
    int wideCount = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount)) {
        for (int i = 0; i < wideCount; ++i)
            utf8Args.push_back(velmor::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(wide[i]))));
        LocalFree(wide);
        // The pointers are taken only once utf8Args is complete, since a growing vector moves its
        // strings and could leave earlier pointers dangling.
        for (std::string& a : utf8Args) utf8Argv.push_back(a.data());
        // Keeps the C rule that argv[argc] is null.
        utf8Argv.push_back(nullptr);
        argc = wideCount;
        argv = utf8Argv.data();
    }
#endif
    // Must come before ParseOptions, which expects a value after every name; this command has bare
    // switches such as --tiled. It also prints its own help text.
    if (argc >= 2 && std::string(argv[1]) == "picture") return velmor::RunPictureCommand(argc - 2, argv + 2);
    if (argc < 2) {
        Usage();
        return 2;
    }
    const std::string command = argv[1];
    if (AsksForHelp(command)) {
        Usage(stdout);
        return 0;
    }
    std::map<std::string, std::string> options;
    bool help = false;
    std::string error;
    if (!ParseOptions(argc, argv, options, help, error)) {
        Usage();
        return Fail(error);
    }
    if (help) {
        Usage(stdout);
        return 0;
    }
    // One list serves all commands, so a new option must be added here before its command can see
    // it. An option that belongs to another command passes: "sheet --delay 30" runs and ignores
    // the delay.
    const char* known[] = {"style", "progress", "step", "old", "new", "out", "size", "speed", "delay", "format", "frames"};
    for (const auto& [name, value] : options) {
        bool ok = false;
        for (const char* k : known) ok = ok || name == k;
        if (!ok) return Fail("unknown option --" + name);
    }
    // Turns an exception from loading, rendering or writing, such as running out of memory, into a
    // message and exit code 2.
    try {
        if (command == "frame") return RunFrame(options);
        if (command == "sheet") return RunSheet(options);
        if (command == "bench") return RunBench(options);
        if (command == "clip") return RunClip(options);
        if (command == "animate") return RunAnimate(options);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    Usage();
    return Fail("unknown command \"" + command + "\"");
}
