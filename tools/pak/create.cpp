// quorvex-pak create: writes a new RAR 2.0 pack from files and folders.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "data/rarpack/pack_reader.h"
#include "pack_writer/rar_writer.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/paths.h"
#include "tools/pak/commands.h"
#include "tools/pak/from_script.h"
#include "tools/pak/pak_common.h"

namespace {

// 4 << 20 is 4 MiB of file data in total; below that the packing prints no progress.
constexpr uint64_t kProgressFrom = 4u << 20;  // inputs this large show progress

// The short form goes to the shared parser for its own errors; kUsage is printed when this file
// rejects the arguments itself.
const char kUsageShort[] =
    "create PACK [-m0..-m5] [--audio auto|on|off] [--solid] [-p PASSWORD | -P FILE] [-C DIR] [-v]\n"
    "                   [--from-script SCRIPT [--allow-missing]] FILE...";
const char kUsage[] =
    "usage: quorvex-pak create PACK [-m0..-m5] [--audio auto|on|off] [--solid]\n"
    "                          [-p PASSWORD | -P FILE] [-C DIR] [-v]\n"
    "                          [--from-script SCRIPT [--allow-missing]] FILE...\n";

// Options only create knows; level 3 applies when no -m is given.
struct CreateArgs {
    int level = 3;
    AudioChoice audio = AudioChoice::kAuto;
    bool solid = false;
    const char* baseDir = nullptr;
    const char* script = nullptr;  // --from-script
    bool allowMissing = false;
};

// Takes out the options the shared parser does not know; the rest is left in
// `rest` for it.
bool TakeCreateOptions(int argc, char** argv, CreateArgs* args, std::vector<char*>* rest)
{
    // Each argument is either consumed here or passed on in order to `rest`; an option that takes
    // a value also consumes the next argument.
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        // Only -m0 to -m5 exactly; "-m", "-m6" or "-m10" fall through to the unknown-level error
        // below.
        if (strlen(a) == 3 && a[0] == '-' && a[1] == 'm' && a[2] >= '0' && a[2] <= '5') {
            args->level = a[2] - '0';
        } else if (strcmp(a, "--solid") == 0) {
            args->solid = true;
        } else if (strcmp(a, "--allow-missing") == 0) {
            args->allowMissing = true;
        } else if (strcmp(a, "--audio") == 0 || strcmp(a, "-C") == 0 || strcmp(a, "--from-script") == 0) {
            if (i + 1 >= argc) {
                PrintError("option %s needs a value", a);
                return false;
            }
            const char* v = argv[++i];
            // The three value options differ at one character: "-C" at a[1], "--from-script" at
            // a[2] == 'f', and the remaining one is "--audio".
            if (a[1] == 'C') {
                args->baseDir = v;
            } else if (a[2] == 'f') {
                args->script = v;
            } else if (strcmp(v, "auto") == 0) {
                args->audio = AudioChoice::kAuto;
            } else if (strcmp(v, "on") == 0) {
                args->audio = AudioChoice::kOn;
            } else if (strcmp(v, "off") == 0) {
                args->audio = AudioChoice::kOff;
            } else {
                PrintError("--audio takes auto, on or off, not %s", v);
                return false;
            }
        } else if (a[0] == '-' && a[1] == 'm') {
            PrintError("unknown level %s (use -m0 to -m5)", a);
            return false;
        } else if (strncmp(a, "--", 2) == 0) {
            PrintError("unknown option %s", a);
            return false;
        } else {
            rest->push_back(argv[i]);
        }
    }
    // Without a script there is nothing that could be missing.
    if (args->allowMissing && !args->script) {
        PrintError("--allow-missing goes with --from-script");
        return false;
    }
    return true;
}

// Whole seconds, rounded down also before 1970.
int64_t FloorSeconds(int64_t ns) { return ns >= 0 ? ns / 1000000000 : -((-ns + 999999999) / 1000000000); }

// Packs local time into the 32-bit DOS form: year - 1980 in bits 25 and up, then month, day, hour,
// minute and seconds / 2. For example, 1999-06-15 12:34:57 gives year 19, month 6, day 15, hour
// 12, minute 34 and 28 in the seconds field.
uint32_t DosTime(time_t t)
{
    struct tm lt;
    // A failed conversion or a year before 1980 becomes month 1, day 1 of 1980, midnight.
    if (!LocalTime(t, &lt) || lt.tm_year < 80) return (1u << 21) | (1u << 16);  // 1980-01-01
    // tm_year 207 is 2107, whose offset of 127 is the most that the year's 7 bits hold.
    if (lt.tm_year > 207) lt.tm_year = 207;
    return (static_cast<uint32_t>(lt.tm_year - 80) << 25) | (static_cast<uint32_t>(lt.tm_mon + 1) << 21) |
           (static_cast<uint32_t>(lt.tm_mday) << 16) | (static_cast<uint32_t>(lt.tm_hour) << 11) |
           (static_cast<uint32_t>(lt.tm_min) << 5) | static_cast<uint32_t>(lt.tm_sec / 2);
}

// The member name for a path as given: folders joined by '\', no leading
// root, drive or "./". Names that climb out with ".." are refused: an
// extractor would write them outside its target folder.
bool MemberName(const std::string& given, std::string* name)
{
    name->clear();
    const std::string path = WithoutRoot(given);
    size_t i = 0;
    // Using <= lets the part after the last separator be taken too; the loop ends once i passes
    // the end. For example, "./pics//sky.png" gives "pics\sky.png", because empty parts and "."
    // are dropped.
    while (i <= path.size()) {
        size_t j = i;
        while (j < path.size() && !IsPathSeparator(path[j]))
            ++j;
        std::string part = path.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") return false;
        if (!name->empty()) name->push_back('\\');
        *name += part;
    }
    // A path that is only a root, "." or separators leaves no name, and it is refused.
    return !name->empty();
}

// The reader compares names ignoring ASCII case and treating '\', '/' and
// '_' alike; two members equal in that sense could never both be read.
std::string ReaderKey(const std::string& name)
{
    // For example, "Pics/Sky_1.png", "pics\sky_1.png" and "PICS_SKY_1.PNG" all give
    // "PICS_SKY_1.PNG".
    std::string k = name;
    for (char& c : k) {
        if (c == '\\' || c == '/') c = '_';
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return k;
}

// Gathers members in the order they are added. The skip fields hold the existing pack's device and
// node, so walking a folder that holds it never packs the old pack. `failed` lets every error be
// printed before the command stops.
struct Collector {
    std::vector<PackInput> members;
    uint64_t skipDev = 0;
    uint64_t skipIno = 0;
    bool haveSkip = false;
    bool failed = false;

    // Appends the whole file to `data` in 64 KiB reads; false when it cannot be opened or a read
    // fails.
    bool ReadFile(const std::string& full, std::vector<uint8_t>* data)
    {
        FILE* f = fopen(full.c_str(), "rb");
        if (!f) return false;
        uint8_t buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            data->insert(data->end(), buffer, buffer + n);
        bool ok = !ferror(f);
        fclose(f);
        return ok;
    }

    // `full` is the path on disk, which includes the -C folder, while `given` is the path as
    // typed, from which the member name comes.
    void Add(const std::string& full, const std::string& given, bool topLevel)
    {
        FileFacts st;
        if (!LookAtPath(full, topLevel, &st)) {
            PrintError("cannot read %s", full.c_str());
            failed = true;
            return;
        }
        if (st.link) {
            // Inside a walked folder, links to files are followed, links to
            // folders are not (they could loop).
            if (!LookAtPath(full, true, &st) || st.kind == FileKind::kFolder) return;
        }
        // Sorting the entries fixes the member order, whatever order the folder lists them in;
        // entries below the top are added with topLevel false.
        if (st.kind == FileKind::kFolder) {
            std::vector<std::string> entries;
            if (!ListFolder(full, &entries)) {
                PrintError("cannot open folder %s", full.c_str());
                failed = true;
                return;
            }
            std::sort(entries.begin(), entries.end());
            for (const auto& e : entries)
                Add(full + "/" + e, given + "/" + e, false);
            return;
        }
        // Whatever is neither a file nor a folder is skipped without an error.
        if (st.kind != FileKind::kFile) return;
        if (haveSkip && st.device == skipDev && st.node == skipIno) return;  // the pack being replaced
        PackInput in;
        if (!MemberName(given, &in.name)) {
            PrintError("cannot store %s: the name climbs out of its folder", given.c_str());
            failed = true;
            return;
        }
        if (!ReadFile(full, &in.data)) {
            PrintError("cannot read %s", full.c_str());
            failed = true;
            return;
        }
        // Nanoseconds are floored to whole seconds, and DosTime then halves the seconds.
        in.dosTime = DosTime(static_cast<time_t>(FloorSeconds(st.modifiedNs)));
        // 0x20 is the DOS archive bit, and 0x01 marks the file read-only.
        in.attributes = 0x20 | (st.readOnly ? 0x01 : 0);
        members.push_back(std::move(in));
    }
};

// The files the script names. Missing ones are listed at their lines; they
// stop the packing unless `allowMissing`.
bool AddDemoFiles(const std::string& scriptPath, bool allowMissing, Collector* collector)
{
    std::vector<DemoFile> found;
    std::vector<MissingDemoFile> missing;
    if (!FindDemoFiles(scriptPath, &found, &missing)) {
        PrintError("cannot read the script %s", scriptPath.c_str());
        return false;
    }
    bool ok = true;
    for (const DemoFile& file : found) {
        // The player asks for the name as the script writes it; a member
        // must answer to exactly that.
        std::string member;
        // A name that MemberName refuses, or rewrites into one that SameMemberName does not match
        // to the script's spelling, is reported at its script line. The file is not packed, and
        // the run fails.
        if (!MemberName(file.name, &member) || !SameMemberName(member.c_str(), file.name.c_str())) {
            fprintf(stderr,
                    "%s: a pack cannot hold \"%s\" under that name; name the file by its path inside the demo's "
                    "folder (\"sky.png\", \"pics/sky.png\")\n",
                    file.where.c_str(), file.name.c_str());
            ok = false;
            continue;
        }
        // The found path is already the file on disk, so the -C folder is not added again.
        collector->Add(file.path, file.name, true);
    }
    for (const MissingDemoFile& m : missing)
        fprintf(stderr, "%s\n", m.text.c_str());
    // With --allow-missing, absent files are only noted; a badly named file above still fails the
    // run.
    if (!missing.empty()) {
        if (allowMissing) {
            PrintError("packing without the %zu missing file(s)", missing.size());
        } else {
            PrintError("%zu file(s) the script needs are missing; no pack written (--allow-missing packs without them)",
                       missing.size());
            ok = false;
        }
    }
    return ok;
}

bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
    int error = 0;
    if (WriteFileReplacing(path, bytes.data(), bytes.size(), &error)) return true;
    PrintError("cannot write %s (%s)", path.c_str(), strerror(error));
    return false;
}

}  // namespace

// Runs in this order: create's own options, a count of plain arguments, the shared parser,
// collecting files (the script's first), the name-clash check, building the pack in memory,
// clearing the password, writing the pack in one step, and the optional report.
int CommandCreate(int argc, char** argv)
{
    CreateArgs args;
    std::vector<char*> rest;
    PakOptions options;
    if (!TakeCreateOptions(argc, argv, &args, &rest)) {
        fputs(kUsage, stderr);
        return 2;
    }
    // The shared parser wants the number of plain arguments: all but the
    // values of -p and -P.
    size_t plain = 0;
    // For example, rest {"out.rar", "-p", "secret", "a.txt"} counts 2 plain arguments, because the
    // password after -p is skipped. A lone "-" counts as plain.
    for (size_t i = 0; i < rest.size(); ++i) {
        const char* a = rest[i];
        if (a[0] != '-' || a[1] == 0) ++plain;
        else if ((a[1] == 'p' || a[1] == 'P') && a[2] == 0) ++i;
    }
    // The pack path plus at least one file is needed, or only the pack path when a script supplies
    // the files.
    if (plain < (args.script ? 1u : 2u)) {
        fputs(kUsage, stderr);
        return 2;
    }
    if (int status = ParsePakOptions(static_cast<int>(rest.size()), rest.data(), "pPv", plain, kUsageShort, &options))
        return status;
    const std::string packPath = options.positional[0];
    if (options.hasPassword && options.password.empty()) {
        PrintError("the password is empty");
        return 2;
    }

    Collector collector;
    FileFacts packFacts;
    // The pack is looked up only to learn its identity; a pack that does not exist yet simply
    // skips nothing.
    if (LookAtPath(packPath, true, &packFacts)) {
        collector.skipDev = packFacts.device;
        collector.skipIno = packFacts.node;
        collector.haveSkip = true;
    }
    if (args.script) {
        const std::string script = args.baseDir ? std::string(args.baseDir) + "/" + args.script : args.script;
        if (!AddDemoFiles(script, args.allowMissing, &collector)) return 1;
    }
    // Positional 0 is the pack itself; the rest are files and folders, named in the pack as typed.
    for (size_t i = 1; i < options.positional.size(); ++i) {
        std::string given = options.positional[i];
        std::string full = args.baseDir ? std::string(args.baseDir) + "/" + given : given;
        collector.Add(full, given, true);
    }
    // Checked only after every input was tried, so all unreadable or refused paths have been
    // printed.
    if (collector.failed) return 1;
    if (collector.members.empty()) {
        PrintError("no files to pack");
        return 1;
    }
    std::vector<std::string> keys;
    for (const auto& m : collector.members)
        keys.push_back(ReaderKey(m.name));
    // Each key is compared with every earlier one, so a file named both by the script and on the
    // command line is reported as a clash too.
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (keys[i] == keys[j]) {
                PrintError("%s and %s would have the same name in the pack", collector.members[j].name.c_str(),
                           collector.members[i].name.c_str());
                return 1;
            }
        }
    }

    PackOptions pack;
    pack.level = args.level;
    pack.audio = args.audio;
    pack.solid = args.solid;
    pack.encrypt = options.hasPassword;
    pack.password = options.password;
    uint64_t total = 0;
    for (const auto& m : collector.members)
        total += m.data.size();
    PackProgress progress;
    // Progress is shown only for large inputs; each update rewrites the same line through '\r'.
    if (total >= kProgressFrom) {
        progress = [](uint64_t done, uint64_t all) {
            // An empty total shows 100%, not a division by zero.
            fprintf(stderr, "\rpacking: %3u%%", static_cast<unsigned>(all ? done * 100 / all : 100));
            fflush(stderr);
        };
    }
    std::vector<uint8_t> archive;
    std::vector<PackMemberReport> report;
    std::string error;
    const bool ok = WritePack(collector.members, pack, &archive, &report, &error, progress);
    // The copy in `pack` is zeroed before the result is checked, so this happens whether WritePack
    // succeeded or failed.
    for (char& c : pack.password)
        c = 0;
    // Ends the line that the progress updates kept rewriting.
    if (progress) fputc('\n', stderr);
    if (!ok) {
        PrintError("%s", error.c_str());
        return 1;
    }
    // The archive is built fully in memory first; the file is written only if WritePack succeeded.
    if (!WriteAtomically(packPath, archive)) return 1;
    if (options.verbose) {
        uint64_t in = 0, out = 0;
        for (const auto& r : report) {
            // Method 0x30 is reported as stored; otherwise a member is reported as audio or lz.
            const char* how = r.method == 0x30 ? "stored" : r.audio ? "audio" : "lz";
            // The ratio is packed as a percentage of unpacked, for example 1000 -> 250 prints
            // 25.0%; an empty member prints 100.0%.
            printf("%10llu -> %10llu %6.1f%%  %-6s", static_cast<unsigned long long>(r.unpacked),
                   static_cast<unsigned long long>(r.packed), r.unpacked ? 100.0 * r.packed / r.unpacked : 100.0, how);
            if (r.audio) printf(" %dch", r.channels);
            else printf("    ");
            printf("  %s\n", r.name.c_str());
            in += r.unpacked;
            out += r.packed;
        }
        // The totals add member data only, while the final figure is the whole archive including
        // its headers.
        printf("%zu members, %llu -> %llu bytes (%llu with headers)\n", report.size(),
               static_cast<unsigned long long>(in), static_cast<unsigned long long>(out),
               static_cast<unsigned long long>(archive.size()));
    }
    return 0;
}
