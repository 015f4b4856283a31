// socktool --version and socktool help [GROUP [COMMAND]]: the synopsis and a
// few lines on every command, on standard output.
#include "SockTool.h"
#include "ToolCommon.h"

#include <cstdio>

#ifndef SOCK_VERSION
// Used when the build gives no version; both --version and the overview print it.
#define SOCK_VERSION "unknown"
#endif

namespace {

// One help topic: its group and command select it, its synopsis is printed in the overview and
// with its text for help GROUP [COMMAND].
struct HelpEntry {
    const char* group;
    const char* command;   // empty for a group that is a command itself (valves)
    const char* synopsis;
    const char* text;
};

// The order of entries is the order of the usage lines in the overview and of the entries printed
// for one group.
const HelpEntry kHelp[] = {
    {"pattern", "new", "socktool pattern new --width W --height H [--machine 6|7] OUT.cdf|OUT.hly",
     "Writes a blank pattern of W x H stitches (1..5000 each) for machine type 6 or 7 (default 7)."},
    {"pattern", "import", "socktool pattern import PICTURE OUT [--colors N] [--center] [--yes]\n"
     "       [--auto-map [--yarns N] [--lock INDEX=SHADE ...] [--dither none|ordered|diffusion] [--clean]]",
     "Builds a pattern from a .bmp or .jpg picture and saves it. A picture that is not a palette picture\n"
     "is reduced to N colours (1..256, default 10); --center centres a narrow picture in 144 needles;\n"
     "--yes answers the row check's question.\n"
     "--auto-map maps the picture straight to the machine's yarn shades: at most --yarns colours (default\n"
     "the machine's feeders, 6 or 7; one shade per feeder), --lock INDEX=SHADE knits picture colour INDEX\n"
     "(0 = the colour with the most stitches) in yarn shade SHADE (0..1F), --dither picks none (default),\n"
     "ordered or diffusion, --clean gives isolated single stitches their neighbours' colour."},
    {"pattern", "export", "socktool pattern export PATTERN OUT.bmp [--layer 0..5]",
     "Writes one layer (0 colours, 1 elastic, 2 overlap, 3 terry, 4 heel, 5 main shuttle) as an 8-bit BMP."},
    {"pattern", "dump", "socktool pattern dump PATTERN",
     "Prints a .cdf, .hly, .hmy or .els file as JSON."},
    {"pattern", "load", "socktool pattern load JSON OUT [--yes]",
     "Builds a pattern from the JSON that dump prints and saves it with the editor's checks."},
    {"pattern", "check", "socktool pattern check PATTERN",
     "Runs the save checks (and counts main-shuttle strokes a save would clear because no main shuttle\n"
     "is configured); exit status 1 when one of them would stop or question a save."},
    {"pattern", "render", "socktool pattern render PATTERN OUT.png [--zoom N] [--grid] [--controls] [--layer 0..5|all] [--size MAXPX]\n"
                         "       socktool pattern render PATTERN OUT.png --knitted [--rounds] [--tube ANGLE] [--aspect W:H]\n"
                         "                                [--zoom N] [--controls] [--size MAXPX]",
     "Draws the pattern as the editor shows it into a PNG picture: every stitch an N x N square in its\n"
     "palette colour (--zoom 1..30, default 1), with the grid (--grid, from zoom 4 on) and the 16 control\n"
     "columns (--controls) when asked. --layer picks the layer shown; 'all' lays elastic, overlap and terry\n"
     "over the colours. --size MAXPX (1..16384) keeps the picture within MAXPX x MAXPX: without --zoom the\n"
     "largest zoom that fits is taken, a picture still too large is scaled down. Pictures larger than\n"
     "16384 pixels a side or 64 million pixels are refused, unless --size is given without --zoom: then\n"
     "the pattern is sampled straight into the bounded picture.\n"
     "With --knitted it draws the knitted view of the whole piece instead (the editor's \"Save Knitted\n"
     "Picture\"): each stitch a shaded loop N pixels wide (--zoom 1..64, default 8) and as tall as\n"
     "--aspect W:H says (default 4:3); --rounds repeats the rows of each round, --tube ANGLE wraps the\n"
     "course round a cylinder turned ANGLE degrees (0: the middle needle in front, 180: the join),\n"
     "--controls adds the strip of control signals. --size MAXPX picks the largest zoom that fits."},
    {"chain", "dump", "socktool chain dump CHAIN [--format ca7|7f|6f|old] [--key HEX]",
     "Prints a chain file (.Ca7, .Cat) as JSON."},
    {"chain", "load", "socktool chain load JSON OUT [--format ca7|ca7-saveas|7f] [--key HEX]",
     "Validates the program in JSON and writes it as a chain file."},
    {"chain", "resample", "socktool chain resample CHAIN OUT --needles N [--scale-counts] [--format ca7|7f|6f|old]\n"
                          "                         [--out-format ca7|ca7-saveas|7f] [--key HEX]",
     "Changes the total needles as the editor does; --scale-counts scales the feeder counts too."},
    {"action", "export", "socktool action export CHAIN N OUT.Dzf [--format ca7|7f|6f|old] [--key HEX]",
     "Writes action N (1..40) of a chain file as a 122-byte .Dzf file."},
    {"action", "import", "socktool action import CHAIN N IN.Dzf OUT [--format ca7|7f|6f|old]\n"
                         "                       [--out-format ca7|ca7-saveas|7f] [--key HEX]",
     "Reads a .Dzf file into action N of CHAIN and writes the program to OUT."},
    {"valves", "", "socktool valves CFG [--english]",
     "Prints the 80 valve names of a configuration file such as temp7.CFG."},
};

// Written as given with no newline added; qPrintable converts to the local 8-bit encoding.
void out(const QString& text) { std::fputs(qPrintable(text), stdout); }

// Lists every entry's synopsis, including the continuation lines of multi-line synopses, then the
// help and version lines and the exit-status rules.
void printOverview()
{
    out(QStringLiteral("socktool %1: the command-line companion of sockpaint and sockchain.\n\n"
                       "usage:\n").arg(QLatin1String(SOCK_VERSION)));
    for (const HelpEntry& e : kHelp)
        out(QStringLiteral("  %1\n").arg(QString::fromUtf8(e.synopsis)));
    out(QStringLiteral("\n  socktool help [GROUP [COMMAND]]   more on a command\n"
                       "  socktool --version\n\n"
                       "JSON on standard output, messages on standard error. Exit status: 0 done, 1 a check\n"
                       "refused, 2 usage error or a file that cannot be read or written.\n"));
}

}  // namespace

// Prints only the name and version, ending in a newline.
int socktool::printVersion()
{
    out(QStringLiteral("socktool %1\n").arg(QLatin1String(SOCK_VERSION)));
    return ExitOk;
}

// With no arguments prints the overview; with a group prints every entry of that group; with a
// group and command prints that one entry.
int socktool::runHelp(const QStringList& args)
{
    if (args.isEmpty()) {
        printOverview();
        return ExitOk;
    }
    // Three or more words are a usage error.
    if (args.size() > 2)
        return error(QStringLiteral("usage: socktool help [GROUP [COMMAND]]"));
    const QString group = args.at(0);
    // Empty when only a group is given, which makes the filter below match every command of the
    // group.
    const QString command = args.value(1);
    QString text;
    for (const HelpEntry& e : kHelp) {
        // An entry is skipped unless its group matches and, when a command was given, its command
        // matches too. For "valves", whose command is empty, "help valves" matches but "help
        // valves x" does not.
        if (group != QLatin1String(e.group) || (!command.isEmpty() && command != QLatin1String(e.command)))
            continue;
        text += QStringLiteral("%1\n%2\n\n").arg(QString::fromUtf8(e.synopsis), QString::fromUtf8(e.text));
    }
    // Trimmed so that "help foo" names "foo" without a trailing space.
    if (text.isEmpty())
        return error(QStringLiteral("socktool has no command \"%1\"; socktool help lists them all.")
                         .arg((group + QLatin1Char(' ') + command).trimmed()));
    // Every entry ends in a blank line; dropping the last character leaves the output ending in
    // one newline.
    text.chop(1);
    out(text);
    return ExitOk;
}
