#pragma once
// The icons of the tool box and the tool bar: SVG files drawn for the editor,
// shipped in "icons/tools" beside the program and rendered here at the sizes
// the buttons ask for, when they first ask.
#include <QIcon>
#include <QString>

// The icon of a tool-box button, by its object name; a null icon for a
// control without one or when the file is missing. (The actions name their
// icon files in the window's command table.)
QIcon ToolIcon(const QString& objectName);
// The file name (without folder) drawn for that button; empty for none.
QString ToolIconFile(const QString& objectName);
// The icon drawn in "icons/tools/<base>.svg"; null for an empty base.
QIcon ToolIconByFile(const QString& base);
