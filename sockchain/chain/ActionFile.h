#pragma once
// Action module files (.Dzf): one valve action record of 122 bytes, the
// same bytes as in a chain file.
#include "ChainProgram.h"

#include <QByteArray>
#include <QString>

class ActionFile {
public:
    static constexpr int Bytes = 122;

    static QByteArray encode(const ValveAction& action);
    // Decodes a record (a file of at least 122 bytes); false with `error`
    // and `action` untouched when it is not one.
    static bool decode(const QByteArray& data, ValveAction& action, QString* error = nullptr,
                       bool englishUi = false);

    // Writes action `index` (0-based) of `program` in one go (AtomicFile).
    static bool write(const QString& path, const ChainProgram& program, int index, QString* error = nullptr,
                      bool englishUi = false);
    // Reads `path` into action `index` (0-based); on failure nothing changes.
    static bool read(const QString& path, ChainProgram& program, int index, QString* error = nullptr,
                     bool englishUi = false);

    // The export name: a name without ".DZF" (upper case) gets ".Dzf" appended.
    static QString completeName(const QString& chosen);
};
