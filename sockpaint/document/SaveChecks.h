#pragma once
// The checks that run before a pattern is written, and "保存到U盘".
#include "PatternDocument.h"

#include <QString>
#include <QStringList>

class DocumentPrompts;

struct RowCheckResult {
    int Row = -1;   // first offending row, -1 when clean
    int Kind = 0;   // 1 distance < 20, 2 elastic and 1C, 3 overlap and tuck
};

// Every stitch pixel of the canvas must be 0..32, 64 or 128. Passes at once
// (LegalityPassed unchanged) while EditLayer is the main-shuttle layer.
bool CheckLegalColors(PatternDocument& doc);
RowCheckResult CheckRows(const PatternData& data);

// Mounted volumes of removable block devices (Linux: /sys/block/*/removable),
// root paths in a stable (sorted) order. `sysBlock` lets tests use a fake tree.
QStringList RemovableDriveRoots(const QString& sysBlock = QStringLiteral("/sys/block"));
// The name proposed by "保存到U盘": the file name of currentFileName without
// its last 4 characters, below driveRoot; driveRoot itself when there is no file.
QString ProposedRemovableName(const QString& currentFileName, const QString& driveRoot);
// The whole "保存到U盘" command after the tool was cancelled. `drives` is the
// list from RemovableDriveRoots (first used). True when the copy was written.
bool SaveToRemovableDrive(PatternDocument& doc, DocumentPrompts& prompts, const QStringList& drives);
