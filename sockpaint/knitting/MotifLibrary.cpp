/*
 * Lists, names, loads, saves and deletes motif files in the folder held in m_folder. PathOf joins
 * every file name to that folder, and FileNameFor turns a typed name into one that stays inside
 * it.
 */
#include "MotifLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool MotifLibrary::EnsureFolder() const
{
    // An empty folder name is never created; a missing folder is created along with its parents.
    return !m_folder.isEmpty() && (QFileInfo(m_folder).isDir() || QDir().mkpath(m_folder));
}

QStringList MotifLibrary::Entries() const
{
    if (m_folder.isEmpty())
        return {};
    // Name filters match without regard to case: "ABC.WV" is an entry too.
    QStringList names = QDir(m_folder).entryList({QStringLiteral("*.wv")}, QDir::Files | QDir::Readable);
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString MotifLibrary::DisplayName(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 keeps the whole name, so ".wv" displays as ".wv".
    return dot > 0 ? fileName.left(dot) : fileName;
}

QString MotifLibrary::FileNameFor(const QString& typed)
{
    const QString name = typed.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return QString();
    // The length check stops a bare ".wv" from being its own file name, so it becomes ".wv.wv".
    // "abc" becomes "abc.wv", and "ABC.WV" stays as it is.
    if (name.endsWith(QLatin1String(".wv"), Qt::CaseInsensitive) && name.size() > 3)
        return name;
    return name + QStringLiteral(".wv");
}

QString MotifLibrary::PathOf(const QString& fileName) const
{
    return QDir(m_folder).filePath(fileName);
}

bool MotifLibrary::Exists(const QString& fileName) const
{
    return !fileName.isEmpty() && QFileInfo::exists(PathOf(fileName));
}

std::optional<TMotif> MotifLibrary::Load(const QString& fileName) const
{
    if (fileName.isEmpty())
        return std::nullopt;
    return TMotif::Load(PathOf(fileName));
}

bool MotifLibrary::Save(const QString& fileName, const TMotif& motif, QString* error) const
{
    if (fileName.isEmpty() || motif.IsEmpty()) {
        if (error)
            *error = QStringLiteral("empty motif or name");
        return false;
    }
    // The folder is created only here, on saving, not when listing entries.
    if (!EnsureFolder()) {
        if (error)
            *error = QStringLiteral("cannot create the folder");
        return false;
    }
    return motif.Save(PathOf(fileName), error);
}

bool MotifLibrary::Remove(const QString& fileName) const
{
    return !fileName.isEmpty() && QFile::remove(PathOf(fileName));
}
