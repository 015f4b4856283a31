/*
 * Tests AppPaths lookups by pointing its executable-folder and app-path overrides into a temporary
 * tree built with touch. Qt standard paths run in test mode, so per-user locations stay off the
 * real home. The fixture clears both overrides after each test so no case leaks into the next.
 * Cases cover a build folder, an installed layout, a read-only portable folder and the one-time
 * move of older per-user folders.
 */
#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, then a one-byte file; a failed ASSERT here ends only this
// helper, not the calling test.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

class AppPathsLookup : public ::testing::Test {
protected:
    QTemporaryDir root;
    // Test mode redirects writable standard locations to test folders, so the per-user path
    // computed below is not the real one.
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    void TearDown() override
    {
        AppPaths::setExecutableDirOverride(QString());
        AppPaths::setAppPathOverride(QString());
    }
    QString at(const char* rel) const { return root.filePath(QString::fromLatin1(rel)); }
};

}  // namespace

TEST_F(AppPathsLookup, BuildFolderKeepsEverythingBesideTheExecutable)
{
    touch(at("build/bin/englanguage.ini"));
    AppPaths::setExecutableDirOverride(at("build/bin"));
    // A folder with the ini beside the executable is expected not to count as installed.
    // shippedFile answers with a path beside it even for a missing file.
    EXPECT_FALSE(AppPaths::isInstalled());
    EXPECT_EQ(AppPaths::appPath(), at("build/bin") + "/");
    EXPECT_EQ(AppPaths::shippedFile("englanguage.ini"), at("build/bin/englanguage.ini"));
    EXPECT_EQ(AppPaths::shippedFile("missing.ini"), at("build/bin/missing.ini"));
}

TEST_F(AppPathsLookup, InstalledProgramReadsShareAndWritesThePerUserFolder)
{
    touch(at("usr/bin/sockpaint"));
    touch(at("usr/share/socksuite/englanguage.ini"));
    touch(at("usr/share/socksuite/cursors/Pen.png"));
    AppPaths::setExecutableDirOverride(at("usr/bin"));
    EXPECT_TRUE(AppPaths::isInstalled());
    EXPECT_EQ(AppPaths::installedDataDir(), at("usr/share/socksuite") + "/");
    EXPECT_EQ(AppPaths::shippedFile("englanguage.ini"), at("usr/share/socksuite/englanguage.ini"));
    EXPECT_EQ(AppPaths::shippedFile("cursors"), at("usr/share/socksuite/cursors"));
    // The bin folder is writable here, yet per-user files never land in it.
    // The suite's one per-user folder, shared with socktool.
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/socksuite";
    EXPECT_EQ(AppPaths::appPath(), user + "/");
    EXPECT_NE(AppPaths::appPath(), at("usr/bin") + "/");

    // A user's own copy in the program folder wins over the installed one.
    AppPaths::setAppPathOverride(at("home/sockpaint"));
    touch(at("home/sockpaint/englanguage.ini"));
    EXPECT_EQ(AppPaths::shippedFile("englanguage.ini"), at("home/sockpaint/englanguage.ini"));
    EXPECT_EQ(AppPaths::shippedFile("cursors"), at("usr/share/socksuite/cursors"));
}

TEST_F(AppPathsLookup, ReadOnlyPortableFolderFallsBackToThePerUserFolder)
{
    touch(at("portable/temp7.CFG"));
    // Removes the owner's write permission; the last line restores it so the temporary tree can be
    // deleted.
    QFile::setPermissions(at("portable"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    AppPaths::setExecutableDirOverride(at("portable"));
    // A user who may write despite the permissions would make the fallback untestable, so the test
    // skips.
    if (QFileInfo(at("portable")).isWritable() && QFile(at("portable/probe")).open(QIODevice::WriteOnly))
        GTEST_SKIP() << "running as a user who may write anywhere";
    // appPath falls back to the per-user folder, while shipped files are still read from the
    // portable folder.
    EXPECT_EQ(AppPaths::appPath(), AppPaths::userDataDir());
    EXPECT_EQ(AppPaths::shippedFile("temp7.CFG"), at("portable/temp7.CFG"));
    QFile::setPermissions(at("portable"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(AppPathsLookup, OlderPerUserFilesMoveIntoTheSharedFolderOnce)
{
    // What older versions left: one folder per program, each with a config.ini.
    touch(at("data/sockpaint/config.ini"));
    touch(at("data/sockpaint/Cdf/sock.cdf"));
    touch(at("data/sockpaint/Undo/7.lock"));
    touch(at("data/socktool/config.ini"));
    touch(at("data/socksuite/sockchain/ZAraduvidi.ini"));
    {
        QFile f(at("data/sockpaint/config.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SettingParameter]\nGridColor=3\n");
    }
    const QString shared = at("data/socksuite") + "/";
    // The expected 2 matches what leaves sockpaint, its config.ini and its Cdf folder. socktool's
    // config.ini stays because that name is then taken in the shared folder.
    EXPECT_EQ(AppPaths::moveOldUserFiles(at("data"), shared), 2);
    // sockpaint's settings are now the suite's; its patterns came along.
    QFile cfg(shared + "config.ini");
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    EXPECT_EQ(cfg.readAll(), QByteArray("[SettingParameter]\nGridColor=3\n"));
    EXPECT_TRUE(QFileInfo::exists(shared + "Cdf/sock.cdf"));
    // A name already taken keeps both files; undo folders stay where their editor runs.
    EXPECT_TRUE(QFileInfo::exists(at("data/socktool/config.ini")));
    EXPECT_TRUE(QFileInfo::exists(at("data/sockpaint/Undo/7.lock")));
    EXPECT_FALSE(QFileInfo::exists(shared + "Undo"));
    EXPECT_TRUE(QFileInfo::exists(shared + "sockchain/ZAraduvidi.ini"));
    // Done once: a second start moves nothing more.
    EXPECT_EQ(AppPaths::moveOldUserFiles(at("data"), shared), 0);
    // A folder left empty goes.
    QDir(at("data/sockpaint/Undo")).removeRecursively();
    touch(at("data/socktool/other.ini"));
    QFile::remove(at("data/socktool/config.ini"));
    // Only socktool's other.ini is expected to move, after which the emptied socktool folder is
    // expected to be gone.
    EXPECT_EQ(AppPaths::moveOldUserFiles(at("data"), shared), 1);
    EXPECT_FALSE(QFileInfo::exists(at("data/socktool")));
}
