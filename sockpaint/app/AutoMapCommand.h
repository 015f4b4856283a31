#pragma once
// "自动配色" (Auto Map): a picture to yarn shades in one pass, offered in the
// picture import (before the pattern exists) and as a knitting command on the
// open pattern (one undo step). The choices come from a dialog behind a
// function, so every flow runs in tests with scripted answers.
#include "sockpaint/document/AutoMap.h"

#include <QObject>
#include <QStringList>

#include <functional>

class PaintShell;
class KnitCommands;
class PatternDocument;
class ProfileFile;

struct AutoMapRequest {
    QImage Picture;                       // what is mapped (true colour)
    std::vector<automap::Yarn> Yarns;     // the machine's yarn shades
    QVector<QRgb> Table;                  // colour table of the result
    int Feeders = 7;                      // the default and largest yarn count
    int Index1F = 18;
    QStringList ShadeNames;               // display name of every yarn shade, by index
    bool English = false;
    bool Importing = false;               // offers Skip: the usual import
};

struct AutoMapChoice {
    enum Kind { Cancel, Skip, Apply } kind = Cancel;
    automap::Options Options;
};

using AutoMapDialogFn = std::function<AutoMapChoice(const AutoMapRequest&)>;

class AutoMapCommand : public QObject {
    Q_OBJECT
public:
    // offerOnImport: installs the import-flow offer on the shell's prompts.
    AutoMapCommand(PaintShell& shell, KnitCommands& knit, AutoMapDialogFn dialog, bool offerOnImport = true);
    ~AutoMapCommand() override;

    // The knitting command: maps the colour layer of the open pattern, one
    // undo step, then the colour configuration for fine-tuning.
    bool Execute();

    // The yarns auto-map uses: config.ini's feeder shades and white 1F, except
    // that a legal pattern keeps the colours of the shades it uses (in a
    // picture not yet configured those entries are the picture's colours).
    static std::vector<automap::Yarn> ConfiguredYarns(const PatternDocument& doc, const ProfileFile& config, bool legal);

signals:
    void changed();   // the canvas or palette changed: repaint

private:
    AutoMapRequest request(const QImage& picture, const std::vector<automap::Yarn>& yarns, bool importing) const;

    PaintShell& m_shell;
    KnitCommands& m_knit;
    AutoMapDialogFn m_dialog;
    bool m_importMapped = false;
};
