#pragma once
// What every file-command test needs: a QGuiApplication (text drawing), a program
// folder of its own, scripted prompts and scripted editor dialogs.
#include "sockpaint/app/ShellCommands.h"

#include "common/AppPaths.h"
#include "common/ScriptedPrompts.h"
#include "sockpaint/canvas/tools/PaintContext.h"
#include "sockpaint/canvas/tools/ToolTable.h"
#include "sockpaint/document/PatternDocument.h"

#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>

// The next scripted answer of a queue, or none (the dialog was cancelled).
template <class T> std::optional<T> TakeScripted(std::deque<T>& q)
{
    if (q.empty())
        return std::nullopt;
    std::optional<T> v(std::in_place, std::move(q.front()));
    q.pop_front();
    return v;
}

class ScriptedDialogs : public PaintDialogs {
public:
    // Answers in order; an empty queue answers Cancel.
    std::deque<NewPattern> newPattern;
    std::deque<ParaSetValues> paraSet;
    std::deque<int> machineType;
    std::vector<NewPattern> newPresets;
    std::vector<ParaSetValues> paraPresets;
    int asked = 0;

    std::optional<NewPattern> askNewPattern(const NewPattern& preset) override
    {
        ++asked;
        newPresets.push_back(preset);
        return TakeScripted(newPattern);
    }
    std::optional<ParaSetValues> askParaSet(const ParaSetValues& preset) override
    {
        ++asked;
        paraPresets.push_back(preset);
        return TakeScripted(paraSet);
    }
    std::optional<int> askMachineType(int) override
    {
        ++asked;
        return TakeScripted(machineType);
    }

};

// A program folder in a temporary directory, with an optional config.ini.
struct ShellRig {
    explicit ShellRig(const QString& configText = QString());
    ~ShellRig();
    PatternDocument& doc() { return ctx->Document(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A new 144 x 500 (or given) pattern through the new command.
    void newPattern(int w = 144, int h = 500, int machine = 7);

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ScriptedDialogs dialogs;
    std::unique_ptr<PaintContext> ctx;
    std::unique_ptr<PaintShell> shell;
};

// Creates the test binary's application once (defined by each binary that
// uses this support: a QGuiApplication here, a QApplication for the window tests).
void EnsureApplication();
