// velmor-pack: the authors' builder. Makes a packaged screensaver from a runtime, a settings file and
// media, checks one (or its sources) for everything the runtime would skip, and lists or unpacks one.
// Exit codes: 0 done, 1 failed or something would be skipped (nothing written), 2 usage.
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "picture/win32/picture_services.h"
#endif

#include "core/text.h"
#include "package/package_builder.h"
#include "package/package_files.h"
#include "package_check.h"
#include "settings/setting_keys.h"
#include "text_columns.h"
#include "progress_line.h"

namespace {

using namespace velmor;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kUsageText[] =
    "usage:\n"
    "  velmor-pack build --runtime velmor.scr --settings saver.ini --media DIR --out my.scr\n"
    "                    [--store] [--extra FILE]... [--decoder mpegdll.dll] [--allow-skips] [--fit WxH]\n"
    "  velmor-pack check my.scr [--json]\n"
    "  velmor-pack check --settings saver.ini [--media DIR] [--decoder mpegdll.dll] [--runtime velmor.scr] [--json]\n"
    "  velmor-pack list my.scr\n"
    "  velmor-pack extract my.scr DIR\n"
    "  velmor-pack keys\n"
    "\n"
    "build   writes the runtime with every media item the settings' lists name as a stored block\n"
    "        (zipped; --store keeps them raw), then the settings file and the extra files in the tail;\n"
    "        refuses a package the check finds a problem in, unless --allow-skips (warnings do not);\n"
    "        --fit 3840x2160 stores pictures larger than that scaled down to fit it, and HEIF and AVIF\n"
    "        pictures converted, as JPEG (upright, date taken and title kept); the media stay as they are\n"
    "check   reports, one line each, everything the runtime would skip or get wrong in a package or\n"
    "        in a settings file and media folder before building; exit 1 when anything would be\n"
    "        skipped, 0 when nothing would; a warning (a picture that needs a codec not every\n"
    "        Windows has) leaves it 0. --decoder needs --runtime\n"
    "list    shows the settings name, the tail archive's entries and every stored item\n"
    "extract unpacks the tail archive and every stored item into DIR\n"
    "keys    prints the settings file reference: every section and key the runtime reads, with its\n"
    "        type, default, range and meaning, and an example (docs/settings.md)\n";

// Returns the exit code itself, so a command can end with `return Usage(...)`. An empty problem
// prints the usage text alone. It goes to stderr, unlike the help Run prints to stdout on request.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "velmor-pack: %s\n", problem.c_str());
    std::fputs(kUsageText, stderr);
    return kUsage;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "velmor-pack: %s\n", message.c_str());
    return kFailed;
}

// The text is written as it stands, not as a format string: a '%' in a file name is printed, not
// read as a conversion.
void PrintUtf8(const std::string& text) { std::fputs(text.c_str(), stdout); }

// ReportJson ends its output with a newline and carries the summary inside; SummaryLine has no
// newline, so one is added here.
void PrintReport(const pack::CheckReport& report, bool json) {
    if (json) {
        PrintUtf8(pack::ReportJson(report));
        return;
    }
    PrintUtf8(pack::FindingLines(report));
    PrintUtf8(pack::SummaryLine(report) + "\n");
}

// Reads the options build and check share; false with a usage message in problem.
bool ReadBuildOptions(const std::vector<std::string>& args, BuildOptions& o, bool& allowSkips, bool& json,
                      std::string& problem) {
    // The options hold a pointer, so the code page must outlive them. It is the same one the check
    // and the listing read names in, so a name packed here is compared under the same rules later.
    o.codePage = &pack::RuntimeCodePage();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value, so the loop does not read it as an option next. The value is
        // taken as it stands, even when it begins with '-'. At the end of the arguments it returns
        // false and leaves the target alone.
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size()) return false;
            target = args[++i];
            return true;
        };
        bool ok = true;
        // A repeated option replaces its earlier value; --extra is the exception and collects
        // them.
        if (a == "--runtime") ok = value(o.runtimePath);
        else if (a == "--settings") ok = value(o.settingsPath);
        else if (a == "--media") ok = value(o.mediaFolder);
        else if (a == "--out") ok = value(o.outPath);
        else if (a == "--decoder") ok = value(o.decoderPath);
        else if (a == "--store") o.store = true;
        else if (a == "--allow-skips") allowSkips = true;
        else if (a == "--fit") {
            // The size is parsed here, so a malformed one ends as a usage error before any package
            // is built. A missing value leaves `ok` false and is reported below with the others.
            std::string size;
            ok = value(size);
            if (ok) {
                Result<PictureFit> fit = ParsePictureFit(size);
                if (!fit) {
                    problem = "--fit: " + fit.error();
                    return false;
                }
                // Installs a callback in the options that answers a picture's path with JPEG
                // bytes, or with nothing when the fitting fails or yields none. CheckSources
                // receives the same options, so a check of sources packs its pictures the same
                // way.
                pack::FitPicturesOnTheWay(o, *fit);
            }
        }
        else if (a == "--json") json = true;
        else if (a == "--extra") {
            // Without a value an empty name is added, but the failure below returns before the
            // options are used.
            std::string extra;
            ok = value(extra);
            o.extras.push_back(extra);
        } else {
            problem = "unknown option " + a;
            return false;
        }
        // `a` was bound before `value` could move `i`, so it still names the option.
        if (!ok) {
            problem = a + " needs a value";
            return false;
        }
    }
    // "show/saver.ini" gives the folder of that file, a bare "saver.ini" gives ".". After a
    // successful read the media folder is not empty, whether --media was given or not.
    if (o.mediaFolder.empty()) o.mediaFolder = ExtractFilePath(o.settingsPath).empty() ? "." : ExtractFilePath(o.settingsPath);
    return true;
}

int Build(const std::vector<std::string>& args) {
    BuildOptions o;
    bool allowSkips = false, json = false;
    std::string problem;
    if (!ReadBuildOptions(args, o, allowSkips, json, problem)) return Usage(problem);
    if (json) return Usage("--json belongs to check");
    if (o.runtimePath.empty() || o.settingsPath.empty() || o.outPath.empty())
        return Usage("build needs --runtime, --settings and --out");
    // Progress goes to stderr, so redirected stdout holds only the results.
    pack::ProgressLine line(stderr, pack::IsTerminal(stderr));
    pack::CheckProgress progress;
    // The comma expression draws the line and then yields true, which means go on. A false from
    // the pictures callback would stop the check and end it with an error.
    progress.packing = [&](uint64_t done, uint64_t total) { return line.Percent("packing", done, total), true; };
    progress.pictures = [&](size_t done, size_t total) { return line.Count("checking pictures", done, total), true; };
    progress.fitting = [&](size_t done, size_t total) { return line.Count("fitting pictures", done, total), true; };
    // The package is first written as outPath + ".unchecked" (my.scr.unchecked for my.scr),
    // checked there, and moved to outPath only when accepted. A refused build therefore leaves an
    // earlier my.scr as it was.
    Result<pack::CheckedBuild> r = pack::BuildCheckedPackage(o, allowSkips, progress);
    // Must come before any other output, or the report or error would share a row with the
    // progress line.
    line.Clear();
    if (!r) return Fail(r.error());
    // Printed for accepted builds too: with one warning and no problem the package is written, the
    // warning is shown and the exit code is 0.
    if (!r->check.findings.empty()) PrintReport(r->check, false);
    if (!r->written) return Fail("not written: the runtime would skip what is listed above (--allow-skips writes it anyway)");
    const std::string& finalPath = o.outPath;
    // The casts match %llu, since uint64_t is not unsigned long long on every platform.
    std::printf("%s: %llu bytes, %zu stored items, tail %llu bytes\n", finalPath.c_str(),
                static_cast<unsigned long long>(r->build.totalBytes), r->build.items.size(),
                static_cast<unsigned long long>(r->build.tailBytes));
    return kOk;
}

int Check(const std::vector<std::string>& args) {
    BuildOptions o;
    bool allowSkips = false, json = false;
    std::string package, problem;
    std::vector<std::string> options;
    for (const std::string& a : args) {
        // Only a leading argument can be the package. In "my.scr --json" it is my.scr; in
        // "--settings saver.ini" the list of options is no longer empty, so saver.ini stays with
        // its option. "--json my.scr" ends as an unknown option.
        if (package.empty() && options.empty() && !a.empty() && a[0] != '-') package = a;
        else options.push_back(a);
    }
    if (!ReadBuildOptions(options, o, allowSkips, json, problem)) return Usage(problem);
    // The parser is shared with build, so options that only make sense there are turned away here.
    if (allowSkips || !o.outPath.empty() || o.store || !o.extras.empty())
        return Usage("check takes a package, or --settings with --media, --decoder and --runtime");
    // The decoder library is packed only onto a runtime of its own architecture, which the check
    // cannot know without the runtime.
    if (!o.settingsPath.empty() && !o.decoderPath.empty() && o.runtimePath.empty())
        return Usage("--decoder needs --runtime velmor.scr too: the decoder library must be built for the runtime's "
                     "architecture, which only the runtime tells");
    pack::ProgressLine line(stderr, pack::IsTerminal(stderr));
    pack::CheckProgress progress;
    progress.packing = [&](uint64_t done, uint64_t total) { return line.Percent("packing", done, total), true; };
    progress.pictures = [&](size_t done, size_t total) { return line.Count("checking pictures", done, total), true; };
    // A placeholder, since a Result needs a value or an error: both checking branches overwrite it
    // and the last one returns.
    Result<pack::CheckReport> report = Error("");
    if (!package.empty()) {
        if (!o.settingsPath.empty() || !o.decoderPath.empty() || !o.runtimePath.empty())
            return Usage("check takes either a package or --settings, not both");
        // No media folder is listed for a finished package, so hints about a name that was meant
        // draw only on names inside it.
        pack::CheckOptions checkOptions;
        checkOptions.progress = progress;
        report = pack::CheckPackage(package, checkOptions);
    } else if (!o.settingsPath.empty()) {
        // Builds a throwaway package in a temporary folder and checks that, with 64 zero bytes in
        // place of the runtime when none is given. The packing progress is used only on this path.
        report = pack::CheckSources(o, progress);
    } else {
        return Usage("check needs a package or --settings");
    }
    line.Clear();
    if (!report) return Fail(report.error());
    PrintReport(*report, json);
    // Warnings do not count: two warnings and no problem give 0, a single problem gives 1.
    return pack::ProblemCount(*report) == 0 ? kOk : kFailed;
}

// The name column of the listing, in terminal columns.
constexpr size_t kNameColumns = 32;

int List(const std::vector<std::string>& args) {
    if (args.size() != 1) return Usage("list needs one package file");
    Result<PackageDescription> d = DescribePackage(args[0], pack::RuntimeCodePage());
    if (!d) return Fail(d.error());
    std::printf("settings: %s\n", d->settingsName.c_str());
    // `end` is exclusive, so a tail from 100 to 350 has 250 bytes.
    std::printf("marker at %lld, tail archive %lld bytes at %lld (file %lld bytes)\n",
                static_cast<long long>(d->markerOffset),
                static_cast<long long>(d->tailArchive.end - d->tailArchive.start),
                static_cast<long long>(d->tailArchive.start), static_cast<long long>(d->fileSize));
    std::printf("tail archive entries:\n");
    for (const ZipEntryInfo& e : d->tailEntries)
        std::printf("  %s %10llu bytes (%s %llu)\n", pack::PadToWidth(e.name, kNameColumns).c_str(),
                    static_cast<unsigned long long>(e.size), e.stored ? "stored" : "deflated",
                    static_cast<unsigned long long>(e.compressedSize));
    std::printf("stored items: %zu\n", d->items.size());
    // Offsets are printed signed and unchecked, so a damaged record shows as it is: 500 .. 400
    // gives -100 bytes. The file name appears only where it differs from the key; the temporary
    // string behind it lives until printf returns.
    for (const StoredItem& i : d->items)
        std::printf("  %s %10lld .. %-10lld %10lld bytes %s%s\n", pack::PadToWidth(i.key, kNameColumns).c_str(),
                    static_cast<long long>(i.start),
                    static_cast<long long>(i.end), static_cast<long long>(i.end - i.start),
                    i.notzip ? "raw" : "zipped", i.fileName == i.key ? "" : (" -> " + i.fileName).c_str());
    return kOk;
}

// A skipped entry does not undo the others: the extracted names go to stdout, the skipped ones to
// stderr, and the exit code is 1.
int Extract(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage("extract needs a package file and a folder");
    Result<UnzipReport> r = ExtractPackage(args[0], args[1], pack::RuntimeCodePage());
    if (!r) return Fail(r.error());
    for (const std::string& n : r->extracted) std::printf("%s\n", n.c_str());
    for (const std::string& n : r->skipped) std::fprintf(stderr, "velmor-pack: skipped %s\n", n.c_str());
    return r->skipped.empty() ? kOk : kFailed;
}

int Keys(const std::vector<std::string>& args) {
    if (!args.empty()) return Usage("keys takes no arguments");
    PrintUtf8(SettingsReference());
    return kOk;
}

// The bare word counts only as the command itself, so "extract my.scr help" still unpacks into a
// folder named help.
bool AsksForHelp(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "help"; }

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage("");
    // Help wherever it is asked for, "velmor-pack build --help" too: the usage, and nothing done.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h" || (a == args[0] && AsksForHelp(a))) {
            std::fputs(kUsageText, stdout);
            return kOk;
        }
    }
    // Relies on the check for empty arguments above; `begin() + 1` needs at least one element.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "build") return Build(rest);
    if (args[0] == "check") return Check(rest);
    if (args[0] == "list") return List(rest);
    if (args[0] == "extract") return Extract(rest);
    if (args[0] == "keys") return Keys(rest);
    return Usage("unknown command " + args[0]);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    // The check reads pictures as the runtime does, TIFF and the other formats of the system's
    // imaging codecs among them.
    velmor::win32::InstallWin32PictureServices();
    // The arguments as UTF-16 from the system, so file names outside the ANSI code page survive.
    (void)argv;
    // Stays 0 if the split fails; the argument list is then empty and Run answers with the usage.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        args.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    // The strings share one block with the array, and have been copied into `args` by now.
    if (wide) LocalFree(wide);
    (void)argc;
#else
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
#endif
    return Run(args);
}
