#include "ShellSettings.h"

#include "common/InterfaceLanguage.h"
#include "common/ProfileFile.h"

namespace {
const QString kSetting = QStringLiteral("SettingParameter");
const QString kBitmap = QStringLiteral("BitmapParameter");
const QString kRecent = QStringLiteral("RecentFilePath");
}

void ShellSettings::load(const ProfileFile& ini)
{
    // The bitmap sizes are read for compatibility but a new pattern always
    // starts from 144 x 500.
    (void)ini.readInteger(kBitmap, QStringLiteral("RowCount"), 400);
    (void)ini.readInteger(kBitmap, QStringLiteral("ColCount"), 400);
    AutoSaveMinutes = ini.readInteger(kSetting, QStringLiteral("SaveTime"), 30);
    AutoSaveEnabled = ini.readBool(kSetting, QStringLiteral("AutoSave"), true);
    GridVisible = ini.readBool(kSetting, QStringLiteral("DefGridOn"), true);
    GridColorChoice = ini.readInteger(kSetting, QStringLiteral("GridColor"), 1);
    MainColorIndex = ini.readInteger(kSetting, QStringLiteral("MainColorIndex"), 99);
    if (MainColorIndex < 0 || MainColorIndex > 255)
        MainColorIndex = 99;
    // Without the key: the default main() took from the system's locale.
    EnglishInterface = ini.readBool(QStringLiteral("Langule"), QStringLiteral("Englangule"), InterfaceLanguage::defaultEnglish());
    MachineType = ini.readInteger(kSetting, QStringLiteral("Jxchoose"), 7) == 6 ? 6 : 7;
    Csshow = ini.readBool(kSetting, QStringLiteral("Csshow"), false);
    Hgshow = ini.readBool(kSetting, QStringLiteral("Hgshow"), false);
    Zsshow = ini.readBool(kSetting, QStringLiteral("Zsshow"), false);
}

void ShellSettings::storeParaSet(ProfileFile& ini, const ParaSetValues& v)
{
    MainColorIndex = v.mainColorIndex;
    if (v.autoSave) {
        AutoSaveMinutes = v.saveMinutes;
        ini.writeBool(kSetting, QStringLiteral("AutoSave"), true);
        ini.writeInteger(kSetting, QStringLiteral("SaveTime"), v.saveMinutes);
    } else {
        ini.writeBool(kSetting, QStringLiteral("AutoSave"), false);
    }
    ini.writeBool(kSetting, QStringLiteral("DefGridOn"), v.gridOn);
    ini.writeInteger(kBitmap, QStringLiteral("RowCount"), v.width);
    ini.writeInteger(kBitmap, QStringLiteral("ColCount"), v.height);
    ini.writeInteger(kBitmap, QStringLiteral("MaxRow"), v.width + 16);
    ini.writeInteger(kBitmap, QStringLiteral("MaxCol"), v.height);
    ini.writeInteger(kSetting, QStringLiteral("MainColorIndex"), v.mainColorIndex);
    GridVisible = v.gridOn;
    AutoSaveEnabled = v.autoSave;
}

void ShellSettings::storeOnExit(ProfileFile& ini) const
{
    ini.writeInteger(kSetting, QStringLiteral("GridColor"), GridColorChoice);
    ini.writeBool(kSetting, QStringLiteral("DefGridOn"), GridVisible);
    ini.writeInteger(kSetting, QStringLiteral("Jxchoose"), MachineType);
    ini.writeBool(kSetting, QStringLiteral("Csshow"), Csshow);
    ini.writeBool(kSetting, QStringLiteral("Zsshow"), Zsshow);
    ini.writeBool(kSetting, QStringLiteral("Hgshow"), Hgshow);
}

void RecentFiles::AddRecent(const QString& path)
{
    // Paths keep their own spelling: on a case-sensitive file system an
    // upper-cased entry would name a file that does not exist. Entries that
    // differ only in case still count as one, and take the newest spelling.
    const QString& p = path;
    // A name with a control character (a line break above all) is not
    // listed: written into config.ini it would add lines of its own there.
    if (p.isEmpty() || !ProfileFile::isWritableText(p))
        return;
    int at = -1;
    for (int i = 0; i < m_items.size() && at < 0; ++i)
        if (m_items[i].compare(p, Qt::CaseInsensitive) == 0)
            at = i;
    if (at >= 0) {
        m_items[at] = p;
        m_selected = at;
        return;
    }
    while (m_items.size() >= MaxCount)
        m_items.removeLast();
    m_items.prepend(p);
    m_selected = 0;
}

int RecentFiles::IndexOf(const QString& path) const
{
    if (path.isEmpty())
        return -1;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RecentFiles::Select(const QString& path)
{
    m_selected = IndexOf(path);
}

bool RecentFiles::Remove(const QString& path)
{
    const int at = IndexOf(path);
    if (at < 0)
        return false;
    m_items.removeAt(at);
    m_removed = true;
    if (m_selected == at)
        m_selected = -1;
    else if (m_selected > at)
        --m_selected;
    return true;
}

void RecentFiles::load(const ProfileFile& ini)
{
    m_items.clear();
    for (int k = MaxCount - 1; k >= 0; --k) {
        const QString v = ini.readString(kRecent, QString::number(k));
        if (!v.isEmpty())
            AddRecent(v);
    }
    m_selected = -1;
}

void RecentFiles::store(ProfileFile& ini) const
{
    for (int k = 0; k < m_items.size(); ++k)
        ini.writeString(kRecent, QString::number(k), m_items[k]);
    // A removed entry must not come back from a key the shorter list no
    // longer writes.
    if (m_removed)
        for (int k = int(m_items.size()); k < MaxCount; ++k)
            ini.deleteKey(kRecent, QString::number(k));
}
