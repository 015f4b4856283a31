/*
 * Holds a profile as lines, each keeping its decoded text, lower-cased section and key, and the
 * bytes it was read from. loadFromData() splits the bytes at '\n', and parseLine() carries the
 * current section down the lines. writeString() edits a line's text and bytes in place, or inserts
 * lines that have no bytes. toData() writes read lines back as they were read and new ones as
 * UTF-8 with CRLF.
 */
#include "ProfileFile.h"
#include "common/AtomicFile.h"
#include "common/FileNames.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

ProfileFile::ProfileFile(const QString& path) { load(path); }

bool ProfileFile::load(const QString& path)
{
    m_path = path;
    m_error.clear();
    m_lines.clear();
    m_bom.clear();
    m_modified = false;
    m_unreadable = false;
    m_loadFailed = false;
    const QString shown = QDir::toNativeSeparators(path);
    QFile f;
    // m_loadFailed stays false, so save() may create the file here.
    if (!FileNames::exists(path))
        return true;
    auto refuse = [&](const QString& why) {
        m_error = shown + QStringLiteral(": ") + why;
        m_loadFailed = true;
        return false;
    };
    QString why;
    QByteArray data;
    switch (FileNames::readBounded(f, path, MaxFileBytes, data, &why)) {
    case FileNames::ReadOutcome::Read:
        break;
    case FileNames::ReadOutcome::NotOpened:
    case FileNames::ReadOutcome::ReadFailed:
        return refuse(why);
    case FileNames::ReadOutcome::TooLarge:
        // The shift turns MaxFileBytes into whole megabytes: 4 << 20 gives 4.
        return refuse(QStringLiteral("larger than %1 MB, not a settings file").arg(MaxFileBytes >> 20));
    }
    loadFromData(data);
    return true;
}

void ProfileFile::loadFromData(const QByteArray& data)
{
    m_lines.clear();
    m_bom.clear();
    m_unreadable = false;
    m_loadFailed = false;
    qsizetype at = 0;
    // Kept apart so that toData() puts it back first.
    if (data.startsWith("\xEF\xBB\xBF")) {
        m_bom = data.left(3);
        at = 3;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString section;
    while (at < data.size()) {
        qsizetype end = data.indexOf('\n', at);
        // end is one past the '\n', or the data's end: "a=1\nb" gives raw "a=1\n" and then "b".
        end = end < 0 ? data.size() : end + 1;
        const QByteArray raw = data.mid(at, end - at);
        QByteArray body = raw;
        // CRLF and LF give the same text; raw keeps the original ending.
        if (body.endsWith('\n'))
            body.chop(1);
        if (body.endsWith('\r'))
            body.chop(1);
        const QString row = utf8(body);
        // A bad line is still kept with its raw bytes and is written back unchanged.
        if (utf8.hasError() || body.contains('\0')) {
            m_unreadable = true;
            utf8.resetState();
        }
        // Every line inherits the last header's section; lines before any header get an empty one.
        Line line = parseLine(row, section);
        line.raw = raw;
        m_lines.push_back(line);
        at = end;
    }
}

ProfileFile::Line ProfileFile::parseLine(const QString& row, QString& section)
{
    Line line;
    line.text = row;
    const QString t = row.trimmed();
    // Text after the first ']' is ignored: "[Main] ;x" is section "main".
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
        section = fold(t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed());
        line.isHeader = true;
    } else if (!t.startsWith(QLatin1Char(';')) && row.contains(QLatin1Char('='))) {
        // Leading blanks are layout; trailing blanks belong to the key.
        QString k = row.left(row.indexOf(QLatin1Char('=')));
        int lead = 0;
        while (lead < k.size() && k[lead].isSpace())
            ++lead;
        // "  Caption =x" gives key "caption "; comment lines, blank lines and lines without '='
        // keep an empty key.
        line.key = fold(k.mid(lead));
    }
    line.section = section;
    return line;
}

// These lines have no raw bytes, so save() writes each one as UTF-8 with CRLF, and with no byte
// order mark.
void ProfileFile::loadFromText(const QString& text)
{
    m_lines.clear();
    m_bom.clear();
    m_unreadable = false;
    m_loadFailed = false;
    QString section;
    const QStringList rows = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rows.size(); ++i) {
        QString row = rows[i];
        if (row.endsWith(QLatin1Char('\r')))
            row.chop(1);
        // "a\nb\n" gives two lines; "a\n\n" gives "a" and a blank line.
        if (i == rows.size() - 1 && row.isEmpty())
            break;  // the newline that ends the last line
        m_lines.push_back(parseLine(row, section));
    }
}

QByteArray ProfileFile::toData() const
{
    QByteArray out = m_bom;
    for (const Line& l : m_lines) {
        // A last line read without its line end gets one when lines follow it.
        if (!out.isEmpty() && !out.endsWith('\n') && out.size() > m_bom.size())
            out += "\r\n";
        if (l.raw.isEmpty())
            out += l.text.toUtf8() + "\r\n";
        else
            out += l.raw;
    }
    return out;
}

QString ProfileFile::toText() const
{
    QString out;
    // Every line gets CRLF, the last one too, whatever ending it was read with.
    for (const Line& l : m_lines) {
        out += l.text;
        out += QLatin1String("\r\n");
    }
    return out;
}

bool ProfileFile::save() { return saveAs(m_path); }

bool ProfileFile::saveAs(const QString& path)
{
    m_error.clear();
    // Never replace a file that could not be read: its settings would be lost.
    if (m_loadFailed && path == m_path) {
        m_error = QDir::toNativeSeparators(path) + QStringLiteral(": not written, because it could not be read");
        return false;
    }
    QString reason;
    if (!AtomicFile::write(path, toData(), &reason)) {
        m_error = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
        return false;
    }
    m_loadFailed = false;
    m_path = path;
    m_modified = false;
    return true;
}

int ProfileFile::findHeader(const QString& section) const
{
    const QString s = fold(section);
    // The first matching header wins when a section appears twice.
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (m_lines[i].isHeader && m_lines[i].section == s)
            return i;
    return -1;
}

int ProfileFile::findKey(const QString& section, const QString& key) const
{
    const QString s = fold(section), k = fold(key);
    // Lines match by section name, not by header position, so keys under a repeated header are
    // found too; an empty key matches nothing.
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (!m_lines[i].isHeader && m_lines[i].section == s && m_lines[i].key == k && !k.isEmpty())
            return i;
    return -1;
}

bool ProfileFile::sectionExists(const QString& section) const { return findHeader(section) >= 0; }

bool ProfileFile::valueExists(const QString& section, const QString& key) const { return findKey(section, key) >= 0; }

QStringList ProfileFile::sections() const
{
    QStringList out;
    for (const Line& l : m_lines)
        if (l.isHeader) {
            const QString t = l.text.trimmed();
            out << t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
        }
    return out;
}

QStringList ProfileFile::keys(const QString& section) const
{
    QStringList out;
    const QString s = fold(section);
    for (const Line& l : m_lines)
        if (!l.isHeader && l.section == s && !l.key.isEmpty()) {
            // The key as written: leading blanks dropped, a trailing blank kept.
            QString k = l.text.left(l.text.indexOf(QLatin1Char('=')));
            int lead = 0;
            while (lead < k.size() && k[lead].isSpace())
                ++lead;
            out << k.mid(lead);
        }
    return out;
}

QString ProfileFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return def;
    const QString& t = m_lines[i].text;
    // Everything after the first '=', untrimmed: "k= v " gives " v ".
    return t.mid(t.indexOf(QLatin1Char('=')) + 1);
}

int ProfileFile::readInteger(const QString& section, const QString& key, int def) const
{
    // A missing key reads as empty and falls back to def.
    const QString v = readString(section, key).trimmed();
    if (v.isEmpty())
        return def;
    bool ok = false;
    int n = 0;
    // "0x1F" and "$1f" give 31; "1.5" or an out-of-range number gives def.
    if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = v.mid(2).toInt(&ok, 16);
    else if (v.startsWith(QLatin1Char('$')))
        n = v.mid(1).toInt(&ok, 16);
    else
        n = v.toInt(&ok, 10);
    return ok ? n : def;
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any non-zero integer is true, "-1" included.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool ProfileFile::isWritableText(const QString& s)
{
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!isWritableText(section) || !isWritableText(key) || !isWritableText(value))
        return false;
    const int i = findKey(section, key);
    if (i >= 0) {
        Line& l = m_lines[i];
        // Keeps the text up to the first '=', so the key's spelling and blanks stay; an equal
        // value leaves m_modified untouched.
        const QString nt = l.text.left(l.text.indexOf(QLatin1Char('=')) + 1) + value;
        if (nt != l.text) {
            l.text = nt;
            // The key's own bytes and the line end stay as they were read.
            if (!l.raw.isEmpty()) {
                QByteArray end;
                if (l.raw.endsWith("\r\n"))
                    end = "\r\n";
                else if (l.raw.endsWith('\n'))
                    end = "\n";
                else
                    end = "\r\n";
                // A last line read without a line end gains CRLF here.
                l.raw = l.raw.left(l.raw.indexOf('=') + 1) + value.toUtf8() + end;
            }
            m_modified = true;
        }
        return true;
    }
    Line nl;
    nl.text = key + QLatin1Char('=') + value;
    nl.section = fold(section);
    nl.key = fold(key);
    int h = findHeader(section);
    if (h < 0) {
        // A blank separator goes before the new section unless the profile is empty or already
        // ends with a blank line; it is written as a bare CRLF.
        if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
            m_lines.push_back(Line{QString(), m_lines.back().section, QString(), false, QByteArray()});
        Line hl;
        hl.text = QLatin1Char('[') + section + QLatin1Char(']');
        hl.section = nl.section;
        hl.isHeader = true;
        m_lines.push_back(hl);
        m_lines.push_back(nl);
    } else {
        // After the last non-blank line of the section, so blank separators stay put.
        int pos = h + 1, last = h;
        while (pos < int(m_lines.size()) && !m_lines[pos].isHeader) {
            if (!m_lines[pos].text.trimmed().isEmpty())
                last = pos;
            ++pos;
        }
        m_lines.insert(m_lines.begin() + last + 1, nl);
    }
    m_modified = true;
    return true;
}

void ProfileFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ProfileFile::deleteKey(const QString& section, const QString& key)
{
    const int i = findKey(section, key);
    if (i >= 0) {
        // Only the first match goes; a duplicate further down then becomes the one found.
        m_lines.erase(m_lines.begin() + i);
        m_modified = true;
    }
}

void ProfileFile::eraseSection(const QString& section)
{
    const int h = findHeader(section);
    if (h < 0)
        return;
    int end = h + 1;
    // Comments and blank lines up to the next header go too; a repeated header of the same name
    // stays.
    while (end < int(m_lines.size()) && !m_lines[end].isHeader)
        ++end;
    m_lines.erase(m_lines.begin() + h, m_lines.begin() + end);
    m_modified = true;
}
