#pragma once
// The motif library: the ".wv" files of one folder ("Pattern" inside the
// weave folder). Entries are listed sorted by name; saving goes through the
// atomic-write helper, so a failed save keeps the old file.
#include "sockpaint/canvas/MotifFile.h"

#include <QString>
#include <QStringList>

class MotifLibrary {
public:
    explicit MotifLibrary(const QString& folder = QString()) : m_folder(folder) {}

    void SetFolder(const QString& folder) { m_folder = folder; }
    QString Folder() const { return m_folder; }
    // Creates the folder when it is missing; false when that fails.
    bool EnsureFolder() const;

    // File names ("abc.wv") of the entries, files only, sorted by name.
    QStringList Entries() const;
    // The entry's display name: the file name without its extension.
    static QString DisplayName(const QString& fileName);
    // The file name a typed name is saved under: ".wv" appended unless its
    // extension already is ".wv" (any case). Empty for a name that would
    // leave the folder or is empty.
    static QString FileNameFor(const QString& typed);
    QString PathOf(const QString& fileName) const;

    bool Exists(const QString& fileName) const;
    // nullopt when the file is missing, short or too large.
    std::optional<TMotif> Load(const QString& fileName) const;
    bool Save(const QString& fileName, const TMotif& motif, QString* error = nullptr) const;
    bool Remove(const QString& fileName) const;

private:
    QString m_folder;
};
