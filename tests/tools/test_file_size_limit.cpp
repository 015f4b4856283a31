// Every program under a file size limit (ulimit -f): a write past the limit
// must be an ordinary write error, never the end of the process.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

struct LimitedRun {
    int exitCode = -1;   // -1: killed by a signal (or did not end)
    QString err;
};

// Runs a program as a shell with `ulimit -f` would: the limit set and
// SIGXFSZ at its default (this test process may ignore it).
LimitedRun runLimited(const QString& program, const QStringList& args, rlim_t bytes)
{
    QProcess p;
    p.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    });
    p.start(program, args);
    LimitedRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// True when the process `pid` ignores SIGXFSZ, from the kernel's view of it.
bool ignoresFileSizeSignal(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGXFSZ - 1)));
        }
    }
    return false;
}

}  // namespace

// socktool and socktool-pattern: the write fails, the tool says so and exits
// 2, the old file stays and no temporary is left.
TEST(FileSizeLimit, SocktoolReportsTheWriteErrorAndKeepsTheOldFile)
{
    QJsonArray steps;
    for (int i = 0; i < 40; ++i)
        steps.append(QJsonObject{{"partCode", 6}, {"action", 1}, {"size", 100}, {"speed", 199}});
    const QByteArray program = QJsonDocument(QJsonObject{{"totalNeedles", 144}, {"steps", steps}}).toJson();

    struct Case {
        const char* what;
        const char* target;
        QStringList args;   // "J" the JSON input, "T" the target file
    };
    const Case cases[] = {
        {"chain load", "t.Ca7", {"chain", "load", "J", "T"}},
        {"pattern new", "t.cdf", {"pattern", "new", "--width", "1000", "--height", "1000", "T"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString json = dir.filePath("p.json"), target = dir.filePath(c.target);
        ASSERT_TRUE(writeAll(json, program));
        const QByteArray old(100, 'o');
        ASSERT_TRUE(writeAll(target, old));
        QStringList args = c.args;
        args.replaceInStrings(QRegularExpression("^J$"), json).replaceInStrings(QRegularExpression("^T$"), target);
        const LimitedRun r = runLimited(QStringLiteral(SOCKTOOL_PATH), args, 4096);
        EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.what;
        EXPECT_EQ(readAll(target), old) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({"p.json", c.target}))
            << c.what << ": a temporary was left";
    }
}

// The editors ignore the signal from the start, whoever started them.
TEST(FileSizeLimit, EditorsIgnoreTheSignal)
{
    for (const char* program : {SOCKPAINT_PATH, SOCKCHAIN_PATH}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
        p.start(QString::fromUtf8(program), {});
        ASSERT_TRUE(p.waitForStarted()) << program;
        bool ignored = false;
        QElapsedTimer t;
        t.start();
        while (!ignored && t.elapsed() < 20000 && p.state() == QProcess::Running) {
            ignored = ignoresFileSizeSignal(p.processId());
            if (!ignored)
                QThread::msleep(20);
        }
        p.kill();
        p.waitForFinished();
        EXPECT_TRUE(ignored) << program;
    }
}
