// velmor-render: renders transition frames of any style, progress and size to picture files, a
// contact sheet of all styles, and per-style timings, with the show's own component and composer.
//
//   velmor-render frame --style N --progress P [--step S] (--old A --new B | --size WxH) --out F
//   velmor-render sheet --out F [--size WxH]
//   velmor-render bench [--size WxH] [--style N]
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

#include "effects/effect_table.h"
#include "frame_renderer.h"
#include "picture_command.h"

namespace {

using namespace velmor;
using namespace velmor::render;

constexpr int32_t kMaxSide = 16384;

void Usage() {
    std::fprintf(stderr,
                 "usage:\n"
                 "  velmor-render frame --style N --progress P [--step S] (--old A --new B | --size WxH) --out F\n"
                 "  velmor-render sheet --out F [--size WxH]\n"
                 "  velmor-render bench [--size WxH] [--style N]\n"
                 "  velmor-render picture --in FILE --screen WxH [options] --out OUT (see velmor-render picture)\n"
                 "pictures: .bmp or .png in; .bmp (24-bit) or .png out, by the extension\n");
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "velmor-render: %s\n", message.c_str());
    return 2;
}

bool ParseInt(const std::string& text, int32_t low, int32_t high, int32_t& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < low || v > high) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), 1, kMaxSide, width) && ParseInt(text.substr(x + 1), 1, kMaxSide, height);
}

// Options as --name value pairs; false (with a message) on anything else.
bool ParseOptions(int argc, char** argv, std::map<std::string, std::string>& options, std::string& error) {
    for (int i = 2; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name.size() < 3 || name.compare(0, 2, "--") != 0) {
            error = "unexpected argument \"" + name + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            error = "option " + name + " needs a value";
            return false;
        }
        options[name.substr(2)] = argv[i + 1];
    }
    return true;
}

int RunFrame(const std::map<std::string, std::string>& options) {
    auto has = [&](const char* n) { return options.count(n) != 0; };
    int32_t style = 0, progress = 0, step = 4;
    if (!has("style") || !ParseInt(options.at("style"), 0, kStyleCount, style)) return Fail("--style needs a number 0 to 150");
    if (!has("progress") || !ParseInt(options.at("progress"), 0, 100, progress))
        return Fail("--progress needs a number 0 to 100");
    if (has("step") && !ParseInt(options.at("step"), 1, 100, step)) return Fail("--step needs a number 1 to 100");
    if (!has("out")) return Fail("frame needs --out");
    Bitmap24 oldPicture, newPicture;
    if (has("old") || has("new")) {
        if (!has("old") || !has("new")) return Fail("frame needs both --old and --new");
        if (has("size")) return Fail("give either --old and --new or --size");
        Result<Bitmap24> a = ReadPicture(options.at("old"));
        if (!a) return Fail(a.error());
        Result<Bitmap24> b = ReadPicture(options.at("new"));
        if (!b) return Fail(b.error());
        if (a->Width() != b->Width() || a->Height() != b->Height())
            return Fail("the pictures differ in size: " + std::to_string(a->Width()) + "x" + std::to_string(a->Height()) +
                        " and " + std::to_string(b->Width()) + "x" + std::to_string(b->Height()));
        if (a->Empty()) return Fail("the pictures are empty");
        oldPicture = std::move(a.value());
        newPicture = std::move(b.value());
    } else {
        int32_t w = 640, h = 480;
        if (has("size") && !ParseSize(options.at("size"), w, h)) return Fail("--size needs WxH, e.g. 640x480");
        oldPicture = TestPicture(w, h, false);
        newPicture = TestPicture(w, h, true);
    }
    FrameRenderer renderer(oldPicture, newPicture);
    Status written = WritePicture(options.at("out"), renderer.Compose(style, progress, step));
    if (!written) return Fail(written.error());
    return 0;
}

int RunSheet(const std::map<std::string, std::string>& options) {
    if (!options.count("out")) return Fail("sheet needs --out");
    int32_t w = 128, h = 96;
    if (options.count("size") && (!ParseSize(options.at("size"), w, h) || w > 1024 || h > 1024))
        return Fail("--size needs WxH of a thumbnail, at most 1024x1024");
    Status written = WritePicture(options.at("out"), ContactSheet(w, h));
    if (!written) return Fail(written.error());
    return 0;
}

int RunBench(const std::map<std::string, std::string>& options) {
    int32_t w = 1920, h = 1080, style = -1;
    if (options.count("size") && !ParseSize(options.at("size"), w, h)) return Fail("--size needs WxH, e.g. 1920x1080");
    if (options.count("style") && !ParseInt(options.at("style"), 0, kStyleCount, style))
        return Fail("--style needs a number 0 to 150");
    BenchResult r = Bench(w, h, style);
    std::printf("copy\t%.4f\n", r.copyMs);
    for (const StyleTiming& t : r.styles)
        std::printf("%d\t%s\t%.4f\t%.2f\n", t.style, t.style == 0 ? "No effect" : StyleName(t.style).c_str(), t.msPerFrame,
                    t.ratio);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // File names reach the tool in UTF-8 whatever the console's code page, like everywhere else.
    std::vector<std::string> utf8Args;
    std::vector<char*> utf8Argv;
    int wideCount = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount)) {
        for (int i = 0; i < wideCount; ++i)
            utf8Args.push_back(velmor::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(wide[i]))));
        LocalFree(wide);
        for (std::string& a : utf8Args) utf8Argv.push_back(a.data());
        utf8Argv.push_back(nullptr);
        argc = wideCount;
        argv = utf8Argv.data();
    }
#endif
    if (argc >= 2 && std::string(argv[1]) == "picture") return velmor::RunPictureCommand(argc - 2, argv + 2);
    if (argc < 2) {
        Usage();
        return 2;
    }
    const std::string command = argv[1];
    std::map<std::string, std::string> options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        Usage();
        return Fail(error);
    }
    const char* known[] = {"style", "progress", "step", "old", "new", "out", "size"};
    for (const auto& [name, value] : options) {
        bool ok = false;
        for (const char* k : known) ok = ok || name == k;
        if (!ok) return Fail("unknown option --" + name);
    }
    try {
        if (command == "frame") return RunFrame(options);
        if (command == "sheet") return RunSheet(options);
        if (command == "bench") return RunBench(options);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    Usage();
    return Fail("unknown command \"" + command + "\"");
}
