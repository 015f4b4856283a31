#pragma once
// What a file was when an editor window last read or wrote it: its size, its
// modification time and a hash of its bytes. Another window or program that
// saves the same file afterwards is noticed by comparing the file with it.
#include <QByteArray>
#include <QString>

class FileStamp {
public:
    FileStamp() = default;
    // The stamp of `path` as it is now; an empty stamp when it is not a
    // readable regular file.
    static FileStamp of(const QString& path);
    // The same from the bytes the caller has just read from `path`, so that
    // opening a large file does not read it a second time.
    static FileStamp of(const QString& path, const QByteArray& bytesRead);

    bool isEmpty() const { return m_path.isEmpty(); }
    QString path() const { return m_path; }

    // True when `m_path` now holds other bytes than when stamped. Size and
    // time alike count as unchanged without reading; otherwise the hash
    // decides (a file saved again with the same bytes is not a change). A
    // file that is gone, or an empty stamp, is no change: nothing on disk
    // would be lost by writing it.
    bool changedOnDisk() const;

    bool operator==(const FileStamp&) const = default;

private:
    // A stamp of `path` whose bytes `hash()` hashes; empty when either fails.
    template <class Hash>
    static FileStamp make(const QString& path, Hash hash);
    QString m_path;
    qint64 m_size = -1;
    qint64 m_modifiedNs = 0;
    QByteArray m_hash;
};
