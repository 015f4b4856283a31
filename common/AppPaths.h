#pragma once
// Where a program keeps its files. AppPath is the folder of the executable
// (a portable install with data/ copied beside it); when that folder cannot be
// written, the per-user data folder is used instead and the shipped files are
// read from beside the executable.
#include <QString>

namespace AppPaths {
// The folder of the running executable, with a trailing separator.
QString executableDir();
// The writable program folder (AppPath), with a trailing separator. Tests may
// point it elsewhere with setAppPathOverride().
QString appPath();
void setAppPathOverride(const QString& dir);
// A file that ships with the program: the writable copy in appPath() when it
// exists, else the one beside the executable.
QString shippedFile(const QString& name);
// dir + name with exactly one separator between them.
QString join(const QString& dir, const QString& name);
}
