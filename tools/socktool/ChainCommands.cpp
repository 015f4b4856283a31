// socktool chain / action / valves: the chain editor's files from the
// command line. JSON on standard output, messages on standard error.
// Exit status: 0 success, 1 a check refused (validation), 2 usage or file error.
#include "SockTool.h"
#include "ToolCommon.h"

#include "sockchain/chain/ActionFile.h"
#include "sockchain/chain/ChainFile.h"
#include "ChainJson.h"
#include "common/FileNames.h"
#include "JsonText.h"
#include "sockchain/chain/ValveNames.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace {

using namespace socktool;

// Without --format, the file suffix decides: "cat" in any case (a.CAT, b.cat) reads as 7F, and
// anything else as CA7. The 6F and old formats are reached only by naming them. Any other option
// text gives nullopt, which callers turn into a usage message.
std::optional<ChainFormat> readFormat(const QString& path, const QString& option)
{
    if (option.isEmpty())
        return QFileInfo(path).suffix().compare(QLatin1String("cat"), Qt::CaseInsensitive) == 0 ? ChainFormat::Cat7F
                                                                                                : ChainFormat::Ca7;
    if (option == QLatin1String("ca7"))
        return ChainFormat::Ca7;
    if (option == QLatin1String("7f"))
        return ChainFormat::Cat7F;
    if (option == QLatin1String("6f"))
        return ChainFormat::Cat6F;
    if (option == QLatin1String("old"))
        return ChainFormat::CatOld;
    return std::nullopt;
}

// An empty option and "ca7" both mean Ca7Save. Unknown text gives nullopt and so a usage error.
std::optional<ChainWriteKind> writeKind(const QString& option)
{
    if (option.isEmpty() || option == QLatin1String("ca7"))
        return ChainWriteKind::Ca7Save;
    if (option == QLatin1String("ca7-saveas"))
        return ChainWriteKind::Ca7SaveAs;
    if (option == QLatin1String("7f"))
        return ChainWriteKind::Cat7F;
    return std::nullopt;
}

// This gives the reverse of readFormat's option names, used to label a dump. The empty string is
// returned only for a value outside the four enumerators.
QString formatName(ChainFormat f)
{
    switch (f) {
    case ChainFormat::Ca7: return QStringLiteral("ca7");
    case ChainFormat::Cat7F: return QStringLiteral("7f");
    case ChainFormat::Cat6F: return QStringLiteral("6f");
    case ChainFormat::CatOld: return QStringLiteral("old");
    }
    return QString();
}

// This uses the same names writeKind accepts, so the "format" field of a write summary can be
// passed back as --out-format.
QString kindName(ChainWriteKind k)
{
    switch (k) {
    case ChainWriteKind::Ca7Save: return QStringLiteral("ca7");
    case ChainWriteKind::Ca7SaveAs: return QStringLiteral("ca7-saveas");
    case ChainWriteKind::Cat7F: return QStringLiteral("7f");
    }
    return QString();
}

// The key setting of the program folder, as the editor uses it; --key overrides it.
bool settingsFrom(const Options& o, ChainFileSettings& s)
{
    // Settings always start from the program folder. A --key value replaces only the key, and a
    // key that parseKey rejects returns false, which every caller reports as a usage error.
    s = ChainFileSettings::fromProgramFolder();
    const QString key = o.values.value(QStringLiteral("--key"));
    if (key.isEmpty())
        return true;
    return ChainFileSettings::parseKey(key, s.key);
}

// Validates and writes; prints a summary.
int validateAndWrite(const ChainProgram& p, const QString& out, ChainWriteKind kind, const ChainFileSettings& s)
{
    // Validation runs before any file is touched. A refused program prints its message on standard
    // error and returns ExitRefused (1) with nothing written and no JSON output.
    const ChainValidation v = p.validate();
    if (!v.ok()) {
        std::fputs(qPrintable(v.message(kEnglish) + QLatin1Char('\n')), stderr);
        return ExitRefused;
    }
    QString why;
    // A write failure goes through error() with the reason ChainFile gives.
    if (!ChainFile::write(out, p, kind, &why, s, kEnglish))
        return error(why);
    // The byte count is taken from the file just written, so it reflects what actually landed on
    // disk for the chosen kind.
    printJson(QJsonDocument(QJsonObject{{QStringLiteral("written"), out},
                                        {QStringLiteral("format"), kindName(kind)},
                                        {QStringLiteral("stepCount"), p.StepCount},
                                        {QStringLiteral("totalNeedles"), p.TotalNeedles},
                                        {QStringLiteral("bytes"), int(FileNames::size(out))}}));
    return ExitOk;
}

const char* kChainUsage =
    "usage: socktool chain dump CHAIN [--format ca7|7f|6f|old] [--key HEX]\n"
    "       socktool chain load JSON OUT [--format ca7|ca7-saveas|7f] [--key HEX]\n"
    "       socktool chain resample CHAIN OUT --needles N [--scale-counts] [--format ca7|7f|6f|old]\n"
    "                                        [--out-format ca7|ca7-saveas|7f] [--key HEX]\n";

int chainDump(const QStringList& args)
{
    const Options o(args, {"--format", "--key"}, {});
    // Exactly one positional (the chain file) is accepted; unknown options also end in usage.
    if (!o.bad.isEmpty() || o.positional.size() != 1)
        return usage(kChainUsage);
    const QString path = o.positional.at(0);
    const auto format = readFormat(path, o.values.value(QStringLiteral("--format")));
    ChainFileSettings settings;
    if (!format || !settingsFrom(o, settings))
        return usage(kChainUsage);
    ChainProgram p;
    QString why;
    if (!ChainFile::read(path, *format, p, &why, settings, kEnglish))
        return error(why);
    QJsonObject json = chainjson::toJson(p);
    // The format used to read the file is added to the dump, alongside the program fields from
    // chainjson.
    json.insert(QStringLiteral("format"), formatName(*format));
    return writeResult(QJsonDocument(json), QStringLiteral("the dump of %1").arg(path));
}

int chainLoad(const QStringList& args)
{
    const Options o(args, {"--format", "--key"}, {});
    // It takes two positionals, the JSON input and the output chain file.
    if (!o.bad.isEmpty() || o.positional.size() != 2)
        return usage(kChainUsage);
    const auto kind = writeKind(o.values.value(QStringLiteral("--format")));
    ChainFileSettings settings;
    if (!kind || !settingsFrom(o, settings))
        return usage(kChainUsage);
    const QString in = o.positional.at(0);
    QFile f;
    QString why;
    // Failure to open the input is reported with its path and reason.
    if (!FileNames::openForReading(f, in, &why, FileNames::Pipes::Read))
        return error(QStringLiteral("Cannot read %1: %2").arg(in, why));
    // A program of 200 steps dumps to well under 1 MB.
    constexpr qint64 kMaxJsonBytes = qint64(16) << 20;
    // Reading one byte past the 16 MB limit (16 << 20) detects an oversized input without loading
    // all of it. A file of exactly 16 MB is still accepted.
    const QByteArray text = f.read(kMaxJsonBytes + 1);
    if (text.size() > kMaxJsonBytes)
        return error(QStringLiteral("%1 is larger than any chain program in JSON (%2 MB)")
                         .arg(in, QString::number(kMaxJsonBytes >> 20)));
    QString syntax;
    const QJsonDocument doc = jsontext::parse(text, &syntax);
    // A parse failure reports the parser's syntax message. Valid JSON that is not an object gets a
    // fixed explanation instead.
    if (doc.isNull() || !doc.isObject())
        return error(QStringLiteral("%1 is not a chain program in JSON: %2")
                         .arg(in, doc.isNull() ? syntax : QStringLiteral("an object is expected")));
    ChainProgram p;
    // Structural errors found while converting the JSON to a program are reported with the
    // converter's reason.
    if (!chainjson::fromJson(doc.object(), p, &why))
        return error(QStringLiteral("%1 is not a chain program in JSON: %2").arg(in, why));
    return validateAndWrite(p, o.positional.at(1), *kind, settings);
}

int chainResample(const QStringList& args)
{
    const Options o(args, {"--format", "--out-format", "--needles", "--key"}, {"--scale-counts"});
    // --needles is mandatory, and exactly two positionals (input chain, output) are required.
    if (!o.bad.isEmpty() || o.positional.size() != 2 || !o.values.contains(QStringLiteral("--needles")))
        return usage(kChainUsage);
    const QString path = o.positional.at(0);
    const auto format = readFormat(path, o.values.value(QStringLiteral("--format")));
    const auto kind = writeKind(o.values.value(QStringLiteral("--out-format")));
    ChainFileSettings settings;
    int needles = 0;
    if (!format || !kind || !settingsFrom(o, settings))
        return usage(kChainUsage);
    // The needle count must parse within 0 … chain::MaxTotalNeedles; anything else is an error,
    // not a usage message.
    if (!parseInt(o.values.value(QStringLiteral("--needles")), 0, chain::MaxTotalNeedles, needles))
        return error(QStringLiteral("--needles must be a whole number 0 ... 1000"));
    ChainProgram p;
    QString why;
    if (!ChainFile::read(path, *format, p, &why, settings, kEnglish))
        return error(why);
    // The program is changed only when the count differs, so resampling to the current count
    // writes the program as read. The --scale-counts flag is passed through to changeTotalNeedles.
    if (needles != p.TotalNeedles)
        p.changeTotalNeedles(needles, o.flags.contains(QStringLiteral("--scale-counts")));
    return validateAndWrite(p, o.positional.at(1), *kind, settings);
}

const char* kActionUsage =
    "usage: socktool action export CHAIN N OUT.Dzf [--format ca7|7f|6f|old] [--key HEX]\n"
    "       socktool action import CHAIN N IN.Dzf OUT [--format ca7|7f|6f|old] [--out-format ca7|ca7-saveas|7f]\n"
    "                                                 [--key HEX]\n";

}  // namespace

// The first argument selects the subcommand, and only the remaining arguments are passed on. An
// empty or unknown subcommand prints the chain usage.
int socktool::runChain(const QStringList& args)
{
    if (args.isEmpty())
        return usage(kChainUsage);
    const QString sub = args.first();
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("dump"))
        return chainDump(rest);
    if (sub == QLatin1String("load"))
        return chainLoad(rest);
    if (sub == QLatin1String("resample"))
        return chainResample(rest);
    return usage(kChainUsage);
}

int socktool::runAction(const QStringList& args)
{
    if (args.isEmpty())
        return usage(kActionUsage);
    const QString sub = args.first();
    // Options are parsed before the subcommand is checked. An unknown subcommand still ends in
    // usage, because neither flag is then true.
    const bool isExport = sub == QLatin1String("export");
    const bool isImport = sub == QLatin1String("import");
    const Options o(args.mid(1), {"--format", "--out-format", "--key"}, {});
    // Export takes CHAIN N OUT (3 positionals) and import takes CHAIN N IN OUT (4). Any other
    // count is a usage error.
    if ((!isExport && !isImport) || !o.bad.isEmpty() || o.positional.size() != (isExport ? 3 : 4))
        return usage(kActionUsage);
    const QString chainPath = o.positional.at(0);
    const auto format = readFormat(chainPath, o.values.value(QStringLiteral("--format")));
    const auto kind = writeKind(o.values.value(QStringLiteral("--out-format")));
    ChainFileSettings settings;
    int number = 0;
    if (!format || !kind || !settingsFrom(o, settings))
        return usage(kActionUsage);
    // The action number is 1-based on the command line and limited to 1 … chain::ActionCount. It
    // is passed as number - 1 to ActionFile.
    if (!parseInt(o.positional.at(1), 1, chain::ActionCount, number))
        return error(QStringLiteral("The action number must be 1 ... 40."));
    ChainProgram p;
    QString why;
    // Both directions read the chain first: export takes the action from it, and import writes
    // into it.
    if (!ChainFile::read(chainPath, *format, p, &why, settings, kEnglish))
        return error(why);
    const QString actionPath = o.positional.at(2);
    if (isExport) {
        if (!ActionFile::write(actionPath, p, number - 1, &why, kEnglish))
            return error(why);
        printJson(QJsonDocument(QJsonObject{{QStringLiteral("written"), actionPath},
                                            {QStringLiteral("action"), number},
                                            {QStringLiteral("bytes"), ActionFile::Bytes}}));
        return ExitOk;
    }
    // Import replaces the chosen action in the program read above, then validates and writes the
    // whole program to the fourth positional.
    if (!ActionFile::read(actionPath, p, number - 1, &why, kEnglish))
        return error(why);
    return validateAndWrite(p, o.positional.at(3), *kind, settings);
}

int socktool::runValves(const QStringList& args)
{
    // One positional (the configuration file) is required, with --english as the only option.
    const Options o(args, {}, {"--english"});
    if (!o.bad.isEmpty() || o.positional.size() != 1)
        return usage("usage: socktool valves CFG [--english]\n");
    const bool english = o.flags.contains(QStringLiteral("--english"));
    ValveNameList names;
    QString why;
    // --english selects which names are read; the output's "language" field records the choice as
    // "english" or "chinese".
    if (!ValveNames::read(o.positional.at(0), english, names, &why, kEnglish))
        return error(why);
    QJsonArray list;
    for (const QString& n : names)
        list.append(n);
    // The names are emitted in the order ValveNames returned them.
    return writeResult(QJsonDocument(QJsonObject{{QStringLiteral("file"), o.positional.at(0)},
                                                 {QStringLiteral("language"), english ? "english" : "chinese"},
                                                 {QStringLiteral("names"), list}}),
                       QStringLiteral("the valve names of %1").arg(o.positional.at(0)));
}
