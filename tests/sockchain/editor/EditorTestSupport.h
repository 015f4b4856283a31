#pragma once
// Shared set-up of the chain editor tests: one QApplication for the run, a
// scratch program folder per test, and helpers that answer modal dialogs.
#include "common/ScriptedPrompts.h"
#include "common/widgets/Cell.h"
#include "sockchain/chain/ChainFile.h"
#include "sockchain/editor/mainUt.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace chaintest {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_chain_editor";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
};

// A program folder with optional files, and a window over it.
struct EditorFixture : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TfrmMain> win;

    QString path(const QString& name) const { return dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    void writeIni(const QString& text) const { writeFile(QStringLiteral("ZAraduvidi.ini"), text.toUtf8()); }
    // A valve-names file with "阀N" / "ValveN" names.
    void writeValveNames() const;
    TfrmMain& open();
    // A program of `steps` valid steps (part code i % 20, action i % 40 + 1,
    // size 10 + i, speed 100) written as `name` in the given kind.
    static ChainProgram sample(int steps);
    QString writeChain(const QString& name, const ChainProgram& p, ChainWriteKind kind) const;
    template <class T> T* find(const QString& name) const { return win->findChild<T*>(name); }
};

// Runs `answer` on the next modal dialog that opens (after `action` starts
// it), then lets the action return. Fails the test when no dialog appears.
void onNextDialog(const std::function<void(QDialog*)>& answer, const std::function<void()>& action);

} // namespace chaintest
