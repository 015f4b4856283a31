#pragma once
// The editor's own settings kept in config.ini (sections "SettingParameter",
// "BitmapParameter", "Langule", "RecentFilePath"), and the recent-file list.
#include <QString>
#include <QStringList>

class ProfileFile;

// What the settings dialog edits.
struct ParaSetValues {
    int width = 144;
    int height = 500;
    int mainColorIndex = 99;
    bool autoScale = false;
    bool autoSave = true;
    int saveMinutes = 30;
    bool gridOn = true;
    QString savePath;
};

struct ShellSettings {
    int AutoSaveMinutes = 30;
    bool AutoSaveEnabled = true;
    bool GridVisible = true;
    int GridColorChoice = 1;
    int MainColorIndex = 99;
    bool EnglishInterface = false;
    int MachineType = 7;
    bool Csshow = false;
    bool Hgshow = false;
    bool Zsshow = false;

    // Reads every key the editor uses; missing keys keep their defaults.
    void load(const ProfileFile& ini);
    // What the settings dialog writes on OK.
    void storeParaSet(ProfileFile& ini, const ParaSetValues& v);
    // What the editor writes when its window closes.
    void storeOnExit(ProfileFile& ini) const;
};

// The "重新打开" list: at most nine paths, upper-cased, newest first.
class RecentFiles {
public:
    static constexpr int MaxCount = 9;
    // Names holding a control character are not listed (config.ini keeps one
    // line per entry).
    void AddRecent(const QString& path);
    const QStringList& items() const { return m_items; }
    int selected() const { return m_selected; }
    void clearSelection() { m_selected = -1; }
    // Selects the entry naming path (case ignored); none when it is not listed.
    void Select(const QString& path);
    // Takes the entry naming path off the list; false when it was not listed.
    bool Remove(const QString& path);
    int IndexOf(const QString& path) const;
    void load(const ProfileFile& ini);   // keys "8" down to "0"
    void store(ProfileFile& ini) const;  // keys "0" .. count-1

private:
    QStringList m_items;
    int m_selected = -1;
    bool m_removed = false;
};
