#pragma once
// Where a program keeps its files. AppPath is the folder of the executable
// (a portable install with data/ copied beside it); when that folder cannot be
// written, or the program is installed system-wide (its shipped files in
// <exe>/../share/socksuite), the per-user data folder is used instead.
#include <QString>
#include <QStringList>

namespace AppPaths {
// The folder of the running executable, with a trailing separator. Tests may
// point it elsewhere with setExecutableDirOverride().
QString executableDir();
void setExecutableDirOverride(const QString& dir);
// <exe>/../share/socksuite/, where an install puts the shipped files.
QString installedDataDir();
// True when the shipped files live in installedDataDir() (an installed
// program, as opposed to the build folder or a portable copy).
bool isInstalled();
// The writable program folder (AppPath), with a trailing separator. Tests may
// point it elsewhere with setAppPathOverride().
QString appPath();
void setAppPathOverride(const QString& dir);
// A file that ships with the program: the writable copy in appPath() when it
// exists, else the one beside the executable, else the installed one. When
// none exists, the path beside the executable (for messages).
QString shippedFile(const QString& name);
// The per-user folder used instead of the executable's folder: the suite's
// shared folder (<data home>/socksuite/), where sockpaint and socktool keep
// one config.ini (grid, yarn colours); sockchain keeps its own files in
// socksuite/sockchain/. The first time it is used, the files older versions
// kept in <data home>/sockpaint/ and <data home>/socktool/ are moved into it.
QString userDataDir();
// The move of those older per-user files into `dir` (a name already in `dir`
// stays, and so does the old file); returns how many entries were moved.
int moveOldUserFiles(const QString& dataHome, const QString& dir);
// dir + name with exactly one separator between them.
QString join(const QString& dir, const QString& name);
}
