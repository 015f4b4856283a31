#pragma once
// Windows-style profile files (config.ini, englanguage.ini, ZAraduvidi.ini).
//
// Section and key names compare case-insensitively, but a key written with a
// trailing blank ("acNew.Caption ") stays distinct from the one without: the
// translation files rely on that. Writing a key keeps every other line of the
// file (comments, order, unknown sections) exactly as it was, byte for byte:
// lines that were not changed go back as they were read, line ends, a byte
// order mark and bytes that are not UTF-8 included.
#include <QString>
#include <QStringList>
#include <vector>

class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(const QString& path);

    // Larger files are refused: no settings file comes near it.
    static constexpr qint64 MaxFileBytes = 4 << 20;

    // Reads the file; a missing file is an empty profile. Returns false with
    // errorString() (naming the file) set only when the file exists but cannot
    // be read or is larger than MaxFileBytes; such a profile is empty and
    // save() refuses to write over the file it could not read.
    bool load(const QString& path);
    void loadFromText(const QString& text);
    // The file's bytes as read (no size limit here; load() applies it).
    void loadFromData(const QByteArray& data);
    // The bytes save() writes: unchanged lines exactly as they were read.
    QByteArray toData() const;
    // Writes the whole file atomically; false with errorString() on failure.
    bool save();
    bool saveAs(const QString& path);
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // The file held bytes that are not text (NUL bytes or invalid UTF-8):
    // probably not a settings file at all.
    bool hasUnreadableText() const { return m_unreadable; }
    QString toText() const;

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;               // in file order, as written
    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    bool readBool(const QString& section, const QString& key, bool def = false) const;

    // A section, key or value holding a control character (a line break
    // would add lines of its own to the file) is refused: false, nothing changes.
    static bool isWritableText(const QString& s);
    bool writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);
    bool isModified() const { return m_modified; }

private:
    struct Line {
        QString text;     // the line as it stands in the file
        QString section;  // lower-cased section this line belongs to
        QString key;      // lower-cased key, empty for non key lines
        bool isHeader = false;
        QByteArray raw;   // the bytes read, line end included; empty for new lines
    };
    static Line parseLine(const QString& row, QString& section);
    int findKey(const QString& section, const QString& key) const;
    int findHeader(const QString& section) const;
    static QString fold(const QString& s) { return s.toLower(); }

    std::vector<Line> m_lines;
    QString m_path;
    QString m_error;
    QByteArray m_bom;
    bool m_modified = false;
    bool m_unreadable = false;
    bool m_loadFailed = false;
};
