/*
 * Bundles what a pattern document needs in a test: its own palette and colour manager, prompts
 * answered from a script, an empty profile and a temporary directory for files. The free helpers
 * read or write whole files and read one byte as unsigned.
 */
#pragma once
// A fresh document with its palette, colour manager and scripted prompts.
#include "sockpaint/document/DocumentPrompts.h"
#include "sockpaint/document/PaletteMan.h"
#include "sockpaint/document/PatternDocument.h"
#include "common/ProfileFile.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/document/untColorMan.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

struct DocEnv {
    TPaletteManager palette;
    TColorManager colors;
    // Members are initialised in declaration order, so palette and colors must stay above doc, and
    // scripted above prompts.
    PatternDocument doc{palette, colors};
    ScriptedPrompts scripted;
    DocumentPrompts prompts{scripted};
    ProfileFile config;
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // A blank 7F or 6F document of w x h.
    void blank(int w, int h, int machine = 7)
    {
        doc.MachineType = machine;
        doc.SetMachineIndices(machine);
        doc.BuildIndexNames();
        doc.PatternWidth = w;
        doc.PatternHeight = h;
        doc.ApplyFixedColors(config);
        doc.CreateBlankDocument();
    }
};

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline int byteAt(const QByteArray& b, int i) { return uint8_t(b.at(i)); }
