#pragma once
// "保存到U盘": finding the removable drives and writing a copy of the pattern
// there. Apart from the save checks, so the pattern-file unit (which runs the
// checks) and this command (which writes a pattern file) do not include each other.
#include <QString>
#include <QStringList>

class PatternDocument;
class DocumentPrompts;

// Mounted volumes of removable drives (RemovableVolumes::Roots), root paths in
// a stable (sorted) order. `sysBlock` lets tests use a fake tree.
QStringList RemovableDriveRoots(const QString& sysBlock = QStringLiteral("/sys/block"));
// The name proposed by "保存到U盘": the file name of currentFileName without
// its last 4 characters, below driveRoot; driveRoot itself when there is no file.
QString ProposedRemovableName(const QString& currentFileName, const QString& driveRoot);
// The whole "保存到U盘" command after the tool was cancelled. `drives` is the
// list from RemovableDriveRoots (first used). True when the copy was written.
bool SaveToRemovableDrive(PatternDocument& doc, DocumentPrompts& prompts, const QStringList& drives);
