#pragma once
// Chain files: the CA7 and 7F-CAT files written by the editor, and the
// 6F-CAT and older CAT files it imports (possibly enciphered as a whole).
// Files are read whole into memory and parsed into a scratch program; the
// program in memory changes only when the whole file was understood. Writes
// go through AtomicFile: all or nothing.
#include "ChainProgram.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class ProfileFile;

// Where the settings of the chain files come from. The key that enciphers
// imported files (and is stamped into CA7 files by Save) is a setting with
// the long-standing value as its default.
struct ChainFileSettings {
    std::array<uint8_t, 8> key = defaultKey();

    static std::array<uint8_t, 8> defaultKey();      // A3C1E47D0B952F6E
    // Section and key of the setting in a profile file ("ZAraduvidi.ini").
    static QString profileSection() { return QStringLiteral("ChainFile"); }
    static QString profileKey() { return QStringLiteral("ChainFileKey"); }
    // Reads the key (16 hexadecimal digits) from a profile; a missing or
    // malformed value leaves the default.
    static ChainFileSettings fromProfile(const ProfileFile& profile);
    // The settings of the program folder: "ZAraduvidi.ini" below AppPath
    // (or beside the executable); the default when it has none.
    static ChainFileSettings fromProgramFolder();
    static QString profileFileName() { return QStringLiteral("ZAraduvidi.ini"); }
    // Parses 16 hexadecimal digits; false when malformed.
    static bool parseKey(const QString& hex, std::array<uint8_t, 8>& key);
    static QString keyToHex(const std::array<uint8_t, 8>& key);
};

// The four kinds of chain file, as the open dialog's filters 1 ... 4.
enum class ChainFormat { Ca7 = 1, Cat7F = 2, Cat6F = 3, CatOld = 4 };
// The three writers.
enum class ChainWriteKind {
    Ca7Save,     // CA7 with the key bytes at 48 and 00 01 00 A1 at 56
    Ca7SaveAs,   // CA7 with 48 ... 59 zero
    Cat7F,       // 7F-CAT: no key, no density tables, yarn slots 10 ... 14 zero
};

namespace ChainLayout {
constexpr int StepCountAt = 8;
constexpr int TotalNeedlesAt = 10;
constexpr int KeyAt = 48;
constexpr int StartBytesAt = 56;
constexpr int CirculationAt = 102;
constexpr int ActionsAt = 256;
constexpr int ActionBytes = 122;
constexpr int ValveParametersAt = 5136;
constexpr int MachineParametersAt = 5648;
constexpr int MachineParameters2At = 5668;
constexpr int MachineParameters3At = 5692;
constexpr int NeedleDensityAt = 5904;
constexpr int EdgeDensityAt = 5936;
constexpr int ElasticSpeedAt = 5968;
constexpr int SelectionSetsAt = 6160;
constexpr int StepsAt = 6800;
constexpr int OldStepsAt = 6960;
constexpr int StepRecord7Bytes = 80;
constexpr int StepRecordOldBytes = 64;
constexpr int MaxFileBytes = 1 << 20;   // anything larger is not a chain file
}

class ChainFile {
public:
    // --- bytes ---------------------------------------------------------
    // The whole file for `program` in the given kind.
    static QByteArray encode(const ChainProgram& program, ChainWriteKind kind,
                             const ChainFileSettings& settings = ChainFileSettings());
    // Parses `data` as `format` into `program`. On failure `program` is left
    // exactly as it was and `error` says why. `catName`: the file name
    // contains ".CAT" (upper case), which clears E.G of every 7-layout step.
    // On success CurrentStep becomes 0, CurrentAction -1 (none shown yet)
    // and SavedFlag true. A file that ends inside its steps is refused,
    // unless `stepsRead` is given: then the whole step records it holds are
    // read, the missing steps stay zero (StepCount stays as declared) and
    // `stepsRead` tells how many were read.
    static bool decode(const QByteArray& data, ChainFormat format, bool catName, ChainProgram& program,
                       QString* error = nullptr, const ChainFileSettings& settings = ChainFileSettings(),
                       bool englishUi = false, int* stepsRead = nullptr);
    // Sum of bytes 0 ... 77 of an 80-byte step record.
    static uint16_t stepChecksum(const uint8_t* record);
    // Whether an older file is enciphered (bytes 48 and 49 both non-zero).
    static bool isEnciphered(const QByteArray& data);
    // DES-ECB over every whole 8-byte block; a final partial block stays as it is.
    static QByteArray decipher(const QByteArray& data, const std::array<uint8_t, 8>& key);
    static QByteArray encipher(const QByteArray& data, const std::array<uint8_t, 8>& key);

    // --- files ---------------------------------------------------------
    // Reads `path` into memory (the file itself is never modified) and
    // decodes it. Imports (6F, older) need a name containing ".CAT".
    // `stepsRead` as for decode().
    static bool read(const QString& path, ChainFormat format, ChainProgram& program, QString* error = nullptr,
                     const ChainFileSettings& settings = ChainFileSettings(), bool englishUi = false,
                     int* stepsRead = nullptr);
    // Writes the file in one go (AtomicFile); on failure the old file stays.
    static bool write(const QString& path, const ChainProgram& program, ChainWriteKind kind,
                      QString* error = nullptr, const ChainFileSettings& settings = ChainFileSettings(),
                      bool englishUi = false);

    // --- names ---------------------------------------------------------
    // The name Save writes to for an opened file: a name containing ".CAT"
    // loses its last four characters and gets ".CA7"; others stay.
    static QString saveTarget(const QString& fileName);
    // Completion of a name chosen in the save dialog. `saveAs`: Save As
    // (".CAT" -> ".CA7") rather than Save (".CAT" -> ".Ca7").
    static QString completeCa7Name(const QString& chosen, bool saveAs);
    static QString complete7FName(const QString& chosen);
    // The format the open dialog's filter index (1 ... 4) stands for.
    static ChainFormat formatForFilter(int filter) { return ChainFormat(filter < 1 || filter > 4 ? 1 : filter); }
};
