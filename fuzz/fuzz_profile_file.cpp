// Profile files (config.ini, englanguage.ini, ZAraduvidi.ini): read, saved
// unchanged byte for byte, one value written and read back.
#include "FuzzSupport.h"

#include "common/ProfileFile.h"

#include <QFile>

std::vector<QByteArray> FuzzSeeds()
{
    // The seed holds an integer, a path with non-Latin characters, and two keys in one section
    // that differ only by a trailing space.
    ProfileFile p;
    p.writeInteger(QStringLiteral("Langule"), QStringLiteral("Englangule"), 1);
    p.writeString(QStringLiteral("RecentFilePath"), QStringLiteral("0"), QStringLiteral("/home/a/花型.cdf"));
    p.writeString(QStringLiteral("Translations"), QStringLiteral("acNew.Caption "), QStringLiteral("New"));
    p.writeString(QStringLiteral("Translations"), QStringLiteral("acNew.Caption"), QStringLiteral("New file"));
    p.writeInteger(QStringLiteral("Color"), QStringLiteral("Red1"), 255);
    std::vector<QByteArray> out{p.toData()};
    // The shipped language files are added when they open under SOCK_DATA_DIR; a missing one is
    // simply skipped.
    for (const char* name : {"englanguage.ini", "ZAraduvidi.ini"}) {
        QFile f(QStringLiteral(SOCK_DATA_DIR "/") + QString::fromLatin1(name));
        if (f.open(QIODevice::ReadOnly))
            out.push_back(f.readAll());
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    ProfileFile p;
    p.loadFromData(bytes);
    // Loading and then saving with no edit must give back the input byte for byte, whatever the
    // input was.
    if (p.toData() != bytes)
        FuzzFail("an unchanged profile does not save as it was read");
    // Every key is read as an integer with default 0 only to run the parser over it; the values
    // are discarded.
    for (const QString& s : p.sections())
        for (const QString& k : p.keys(s))
            (void)p.readInteger(s, k, 0);
    const QString section = QStringLiteral("Langule"), key = QStringLiteral("Englangule");
    // After one value is written, the saved text is loaded into a fresh profile, which must read
    // the value back.
    p.writeString(section, key, QStringLiteral("1"));
    ProfileFile q;
    q.loadFromData(p.toData());
    if (q.readString(section, key) != QStringLiteral("1"))
        FuzzFail("a written value does not read back");
    return 0;
}
