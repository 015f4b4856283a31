#include "ValveNames.h"

#include "ChainMessages.h"
#include "common/FileNames.h"

#include <QFile>
#include <QStringDecoder>

QString ValveNames::decodeField(const QByteArray& field)
{
    QByteArray bytes = field.left(FieldBytes);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // Valid UTF-8 is taken as such (plain ASCII included); anything else is
    // the machine tools' Chinese code page.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8(bytes);
    if (!utf8.hasError())
        return asUtf8;
    QStringDecoder gb("GB18030");
    if (gb.isValid())
        return gb(bytes);
    return QString::fromLatin1(bytes);
}

bool ValveNames::isReadableName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    for (const QChar c : name) {
        const QChar::Category cat = c.category();
        if (c.unicode() < 0x20 || c == QChar::ReplacementCharacter || cat == QChar::Other_Control
            || cat == QChar::Other_PrivateUse || cat == QChar::Other_NotAssigned)
            return false;
    }
    return true;
}

bool ValveNames::decode(const QByteArray& data, bool english, ValveNameList& names, QString* error, bool englishUi)
{
    if (data.size() < requiredSize(english)) {
        if (error)
            *error = ChainMessages::text(ChainText::FileTooShort, englishUi);
        return false;
    }
    const int at = english ? EnglishAt : ChineseAt;
    ValveNameList out;
    int readable = 0, unreadable = 0;
    for (int i = 0; i < chain::ValveCount; ++i) {
        out[size_t(i)] = decodeField(data.mid(at + Stride * i, FieldBytes));
        if (isReadableName(out[size_t(i)]))
            ++readable;
        else if (!out[size_t(i)].isEmpty())
            ++unreadable;
    }
    // Another kind of file of the right size gives 80 fields of noise, where
    // a few may decode to something by chance: say so instead of showing it
    // as names.
    if (readable == 0 || unreadable > readable) {
        if (error)
            *error = ChainMessages::text(ChainText::NoReadableNames, englishUi);
        return false;
    }
    names = out;
    return true;
}

bool ValveNames::read(const QString& path, bool english, ValveNameList& names, QString* error, bool englishUi)
{
    QFile f;
    QString openWhy;
    if (!FileNames::openForReading(f, path, &openWhy)) {
        if (error)
            *error = ChainMessages::text(ChainText::ReadFailed, englishUi).arg(path, openWhy);
        return false;
    }
    // Only the names are needed; the rest of the file is the machine's.
    const QByteArray data = f.read(requiredSize(true));
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = ChainMessages::text(ChainText::ReadFailed, englishUi).arg(path, f.errorString());
        return false;
    }
    QString why;
    if (!decode(data, english, names, &why, englishUi)) {
        if (error)
            *error = ChainMessages::text(ChainText::NotValveNamesFile, englishUi).arg(path, why);
        return false;
    }
    return true;
}
