/*
 * Builds the test files and programs for the chain editor tests, and answers modal dialogs while a
 * command runs. A global environment makes sure one QApplication exists before any test runs. The
 * write helpers fill the fixture's temporary folder, and open() hands that folder and the shared
 * ScriptedPrompts to a new TfrmMain.
 */
#include "EditorTestSupport.h"

#include <QFile>

namespace chaintest {

// gtest takes ownership of the environment and runs its SetUp before the first test; the pointer
// is kept only so registration happens during static initialisation.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

void EditorFixture::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(path(name));
    // ASSERT_TRUE in a void helper returns from this helper only; the calling test carries on with
    // the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void EditorFixture::writeValveNames() const
{
    // Names go into a zero-filled 4400-byte buffer at offsets 52 bytes apart. For valve 3 the
    // Chinese name starts at 113 + 104 = 217 and the English one at 241. The zero bytes left after
    // each name end it.
    QByteArray cfg(4400, '\0');
    for (int i = 0; i < 80; ++i) {
        const QByteArray zh = QStringLiteral("阀%1").arg(i + 1).toUtf8();
        const QByteArray en = QStringLiteral("Valve%1").arg(i + 1).toUtf8();
        cfg.replace(113 + 52 * i, zh.size(), zh);
        cfg.replace(137 + 52 * i, en.size(), en);
    }
    writeFile(QStringLiteral("temp7.CFG"), cfg);
}

TfrmMain& EditorFixture::open()
{
    // make_unique builds the new window before the old one is released, so a second open() gives a
    // fresh window over the same folder.
    win = std::make_unique<TfrmMain>(&prompts, dir.path());
    return *win;
}

ChainProgram EditorFixture::sample(int steps)
{
    ChainProgram p;
    p.initialise();
    for (int i = 0; i < steps; ++i) {
        // For i = 2 this makes step 3 with part 2, action 3, size 12 and speed 100; actions cycle
        // through 1..40.
        p.insertStep(i + 1, uint8_t(i % 20));
        ChainStep& s = p.steps[size_t(i)];
        s.setAction(uint8_t(i % 40 + 1));
        s.setSize(uint16_t(10 + i));
        s.setSpeed(100);
    }
    return p;
}

QString EditorFixture::writeChain(const QString& name, const ChainProgram& p, ChainWriteKind kind) const
{
    QString error;
    // EXPECT rather than ASSERT, so the path is still returned when the write fails.
    EXPECT_TRUE(ChainFile::write(path(name), p, kind, &error)) << error.toStdString();
    return path(name);
}

void onNextDialog(const std::function<void(QDialog*)>& answer, const std::function<void()>& action)
{
    bool seen = false;
    // Both timers live on this stack frame and fire only while action() spins an event loop, such
    // as a dialog's exec(). Their lambdas capture locals by reference, so both timers are stopped
    // before returning.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // Stopped before answering, so the same dialog, still modal while the answer runs, is
            // not answered twice.
            timer.stop();
            seen = true;
            answer(d);
        }
    });
    timer.start();
    // A dialog the answer did not close is cancelled rather than left hanging.
    QTimer guard;
    guard.setSingleShot(true);
    // Three seconds after start, any modal dialog still open is rejected, so the exec() returns
    // and the test fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    guard.start(3000);
    action();
    timer.stop();
    guard.stop();
    EXPECT_TRUE(seen) << "no dialog opened";
}

} // namespace chaintest
