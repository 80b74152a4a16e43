/*
 * Turns one command line into a prepared picture file. The options are gathered first and checked
 * against each other, then copied into a PictureStage, the settings that LoadAndPreparePicture
 * works from. The previous picture, if any, and then the main one go through the same slot, whose
 * final bitmap is saved as PNG or BMP. The shared random generator must be seeded and the
 * background loaded before the first preparation. A line about the result, and one about the
 * caption if asked for, are printed after a successful save.
 */
#include "tools/velmor-render/picture_command.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core/ini_store.h"
#include "core/random.h"
#include "core/text.h"
#include "picture/codecs.h"
#include "picture/file_loader.h"
#include "picture/caption_text.h"
#include "picture/picture_caption.h"
#include "picture/show_picture.h"

#ifdef _WIN32
#include "picture/win32/picture_services.h"
#endif

namespace velmor {
namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kPictureUsage[] =
    "usage: velmor-render picture --in FILE --screen WxH --out OUT.png|OUT.bmp\n"
    "         [--size-mode N] [--color C] [--previous FILE]\n"
    "         [--background FILE --tiled|--stretched] [--random-position] [--seed N]\n"
    "         [--caption TEXT --caption-pos N [--caption-x X --caption-y Y]\n"
    "          [--font NAME] [--font-size POINTS] [--font-color C]]\n"
    "         [--caption-source N] [--no-auto-rotate]\n"
    "\n"
    "Loads FILE into a display component of the screen's size as the show does (stood upright by\n"
    "its recorded orientation unless --no-auto-rotate, fitted by the size mode, placed on the\n"
    "background, captioned, enlarged over --previous, which is loaded first) and writes the prepared\n"
    "picture. C is a colour reference as in the settings file (decimal, $ or 0x hexadecimal; red in\n"
    "the low byte); the colour defaults to 0 (black), the size mode to 0. The random position draws\n"
    "from the show's generator, seeded with --seed (default 0). --caption-source takes the caption\n"
    "from the picture as CaptionSource does (2 date taken, 3 title, 4 both; 0 and 1 the --caption\n"
    "text); the caption is printed, and drawn where the platform has a text renderer.\n";

// For mistakes in the command line, so the help text follows the message. Fail below is for files
// that cannot be loaded or written, and leaves the help out.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "velmor-render picture: %s\n", problem.c_str());
    std::fputs(kPictureUsage, stderr);
    return kUsage;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "velmor-render picture: %s\n", message.c_str());
    return kFailed;
}

// Each side must be positive before the casts, as a negative one would become a huge unsigned
// number. The product is taken in 64 bits because 100000x100000 is 10,000,000,000, too much for
// 32. A width cannot be written with 0x, since the first x splits the text.
bool ParseScreen(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseIniInteger(text.substr(0, x), width) && ParseIniInteger(text.substr(x + 1), height) && width > 0 &&
           height > 0 && static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= kMaxPicturePixels;
}

// Some defaults double as "not given": a width of 0, which ParseScreen never accepts, a font size
// of 0 and a background kind of 0 (1 is tiled, 2 stretched). The font colour needs its own flag
// because 0 is a real colour, black.
struct PictureOptions {
    std::string in, out, previous, background, caption, fontName;
    int32_t width = 0, height = 0;
    int32_t sizeMode = 0, color = 0, backgroundKind = 0, seed = 0;
    int32_t captionPos = 3, captionX = 0, captionY = 0, fontSize = 0, fontColor = 0;
    int32_t captionSource = 0;
    bool randomPosition = false, hasCaption = false, hasFontColor = false, autoRotate = true;
};

}  // namespace

int RunPictureCommand(int argc, char** argv) {
    PictureOptions o;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kPictureUsage, stdout);
            return kOk;
        }
        // Takes the next argument whatever it looks like and moves i onto it, so the loop does not
        // read the value as an option. At the end of the line it returns false and leaves the
        // target alone.
        auto text = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        auto number = [&](int32_t& target) {
            std::string t;
            return text(t) && ParseIniInteger(t, target);
        };
        bool ok = true;
        // Switches without a value leave ok true. Size mode and caption position are held to 0 to
        // 255 because they are later cast to uint8_t. The chained assignments also record that an
        // option was present, so --caption with an empty text still counts as given.
        if (a == "--in") ok = text(o.in);
        else if (a == "--out") ok = text(o.out);
        else if (a == "--screen") {
            std::string t;
            ok = text(t) && ParseScreen(t, o.width, o.height);
        } else if (a == "--size-mode") ok = number(o.sizeMode) && o.sizeMode >= 0 && o.sizeMode <= 255;
        else if (a == "--color") ok = number(o.color);
        else if (a == "--previous") ok = text(o.previous);
        else if (a == "--background") ok = text(o.background);
        else if (a == "--tiled") o.backgroundKind = 1;
        else if (a == "--stretched") o.backgroundKind = 2;
        else if (a == "--random-position") o.randomPosition = true;
        else if (a == "--seed") ok = number(o.seed);
        else if (a == "--caption") ok = o.hasCaption = text(o.caption);
        else if (a == "--caption-pos") ok = number(o.captionPos) && o.captionPos >= 0 && o.captionPos <= 255;
        else if (a == "--caption-x") ok = number(o.captionX);
        else if (a == "--caption-y") ok = number(o.captionY);
        else if (a == "--font") ok = text(o.fontName);
        else if (a == "--font-size") ok = number(o.fontSize) && o.fontSize > 0;
        else if (a == "--font-color") ok = o.hasFontColor = number(o.fontColor);
        else if (a == "--caption-source")
            ok = number(o.captionSource) && o.captionSource >= 0 && o.captionSource <= kCaptionSourceLast;
        else if (a == "--no-auto-rotate") o.autoRotate = false;
        else return Usage("unknown option " + a);
        if (!ok) return Usage("missing or bad value after " + a);
    }
    if (o.in.empty() || o.out.empty() || o.width == 0) return Usage("--in, --screen and --out are needed");
    // Compares two yes-or-no answers, so a background without a kind fails, and so does a kind
    // without a background. If both switches are given, the later one wins.
    if (o.background.empty() != (o.backgroundKind == 0))
        return Usage("--background goes with one of --tiled and --stretched");
    // Upper case makes "out.Png" acceptable. The same value picks the writer at the end, where
    // anything but .PNG can only be .BMP.
    const std::string outExt = AsciiUpper(ExtractFileExt(o.out));
    if (outExt != ".PNG" && outExt != ".BMP") return Usage("the output must be a .png or .bmp file");

#ifdef _WIN32
    // Has to run before the renderer is asked for just below.
    win32::InstallWin32PictureServices();
#endif
    // Only an explicit --caption insists on a renderer. A caption taken from the picture goes on
    // without one and is still printed, marked as not drawn.
    if (o.hasCaption && !GetCaptionTextRenderer())
        return Usage("--caption needs the platform text renderer, which this build does not have");

    // The stage the show driver would fill for a screen of this size.
    PictureStage stage;
    stage.size = PictureSize{o.width, o.height};
    // Keeps the three colour bytes: 0x010000FF becomes 0x0000FF, pure red, as red is the low byte.
    stage.color = static_cast<ColorRef>(o.color) & 0xFFFFFF;
    stage.sizeMode = static_cast<uint8_t>(o.sizeMode);
    stage.randomPosition = o.randomPosition;
    stage.autoRotate = o.autoRotate;
    // The same seed gives the same random position on each run, provided nothing draws from the
    // shared generator before the preparation.
    SharedRandom().SetSeed(static_cast<uint32_t>(o.seed));

    // Declared outside the block because the stage keeps a pointer to this slot's bitmap, which
    // must stay alive until the last preparation.
    PictureSlot background;
    if (!o.background.empty()) {
        Result<Bitmap24> loaded = DecodePictureFile(o.background, stage.color);
        if (!loaded) return Fail("cannot load " + o.background + ": " + loaded.error());
        background.Assign(std::move(loaded).value());
        stage.background = &background.Bitmap();
        stage.backgroundKind = static_cast<uint8_t>(o.backgroundKind);
    }
    const bool fromPicture = CaptionComesFromPicture(static_cast<uint8_t>(o.captionSource));
    // Without --caption or a source that reads the picture, the stage keeps its default caption,
    // and options such as --font have no effect. Inside, font name, size and colour replace the
    // defaults only when given.
    if (o.hasCaption || fromPicture) {
        CaptionSpec& caption = stage.caption;
        caption.text = o.caption;
        stage.captionSource = static_cast<uint8_t>(o.captionSource);
        caption.position = static_cast<uint8_t>(o.captionPos);
        caption.x = o.captionX;
        caption.y = o.captionY;
        if (!o.fontName.empty()) caption.font.Name = o.fontName;
        if (o.fontSize > 0) caption.font.Size = o.fontSize;
        if (o.hasFontColor) caption.font.Color = static_cast<ColorRef>(o.fontColor) & 0xFFFFFF;
    }

    // The preparation keeps quiet about failures, as the show needs; the command checks each file
    // first so a picture that cannot be loaded is reported instead of silently left out.
    PictureSlot prepared;
    std::unique_ptr<PictureSlot> previous;
    Rect area;
    PictureMetadata metadata;
    // The order matters: the main file comes last, so prepared, area and metadata all describe it
    // after the loop. An empty previous name is skipped.
    for (const std::string* file : {&o.previous, &o.in}) {
        if (file->empty()) continue;
        // Cleared for each file so that the previous picture's details cannot show up in the main
        // picture's caption or orientation.
        metadata = PictureMetadata();
        // Decoded only to learn whether the file loads and to collect its metadata. The bitmap is
        // dropped, and the preparation below is given the file name, not these pixels.
        Result<Bitmap24> probe = DecodePictureFile(*file, stage.color, {}, DecodeOptions{o.autoRotate, &metadata});
        if (!probe) return Fail("cannot load " + *file + ": " + probe.error());
        LoadAndPreparePicture(*file, stage, prepared, previous, area);
    }
    // Worked out here for the printed line only; the stage received the source number and the
    // --caption text earlier.
    const std::string caption =
        fromPicture ? CaptionFromPicture(static_cast<uint8_t>(o.captionSource), o.in, metadata) : o.caption;
    const Bitmap24& picture = prepared.Bitmap();
    if (picture.Empty()) return Fail("the prepared picture of " + o.in + " is empty");
    Status saved = outExt == ".PNG" ? SavePng(o.out, picture) : SaveBmp(o.out, picture);
    if (!saved) return Fail(saved.error());
    std::printf("%s: %d x %d, picture area %d,%d,%d,%d, orientation %d%s\n", o.out.c_str(), picture.Width(),
                picture.Height(), area.left, area.top, area.right, area.bottom, metadata.orientation,
                o.autoRotate ? "" : " (shown as stored)");
    // An empty result is printed as "(none)", for instance when --caption was given an empty text.
    if (o.hasCaption || fromPicture)
        std::printf("caption: %s%s\n", caption.empty() ? "(none)" : caption.c_str(),
                    GetCaptionTextRenderer() ? "" : " (not drawn: no text renderer in this build)");
    return kOk;
}

}  // namespace velmor
