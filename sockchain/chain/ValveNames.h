#pragma once
// The valve names of the machine's configuration file ("temp7.CFG"): 80
// names of at most 24 bytes each, a Chinese and an English field per valve.
// Names are decoded as UTF-8 when the bytes are valid UTF-8, otherwise as
// GB18030 (a superset of GBK and GB2312), which is how the machine's
// configuration tools write Chinese text.
#include "ChainProgram.h"

#include <QByteArray>
#include <QString>
#include <array>

using ValveNameList = std::array<QString, chain::ValveCount>;

class ValveNames {
public:
    static constexpr int FieldBytes = 24;
    static constexpr int ChineseAt = 113;
    static constexpr int EnglishAt = 137;
    static constexpr int Stride = 52;
    static QString defaultFileName() { return QStringLiteral("temp7.CFG"); }

    // The 80 names of one language; false with `error` and `names`
    // untouched when the data is too short for them or holds no readable
    // names (none at all, or fewer than garbled ones).
    static bool decode(const QByteArray& data, bool english, ValveNameList& names, QString* error = nullptr,
                       bool englishUi = false);
    static bool read(const QString& path, bool english, ValveNameList& names, QString* error = nullptr,
                     bool englishUi = false);
    // One name field: the bytes before the first 0 byte (all 24 when none).
    static QString decodeField(const QByteArray& field);
    // Not empty and free of control, unassigned and private-use characters.
    static bool isReadableName(const QString& name);
    // The smallest file that holds every name of the language.
    static int requiredSize(bool english) { return (english ? EnglishAt : ChineseAt) + Stride * (chain::ValveCount - 1) + FieldBytes; }
};
