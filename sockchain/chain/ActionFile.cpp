/*
 * Converts one valve action to and from a fixed 122-byte record and moves that record between the
 * program and a module file. encode and decode share one layout: a count at offset 0, then
 * OperationsPerAction four-byte operations from offset 2 (valve byte, state byte, angle word),
 * then FeederWordCount words from offset 110. write first refuses an action whose valves decode
 * would reject, then encodes it and hands the bytes to AtomicFile. read loads a bounded number of
 * bytes, checks the size, and decodes straight into the chosen action. Error texts come from
 * ChainMessages in the UI language chosen by `englishUi`.
 */
#include "ActionFile.h"
#include "common/AtomicFile.h"

#include "ChainMessages.h"
#include "common/ByteIO.h"
#include "common/FileNames.h"

#include <QFile>
#include <QFileInfo>

using namespace chain;

QByteArray ActionFile::encode(const ValveAction& a)
{
    ByteWriter w(Bytes);
    // encode writes the count as a word, while decode reads only its low byte.
    w.u16(0, a.count);
    // Operation k occupies bytes 2 + 4k to 5 + 4k. For example, operation 0 is at bytes 2..5 and
    // operation 1 at 6..9, with its angle in bytes 8 and 9.
    for (int k = 0; k < OperationsPerAction; ++k) {
        const ValveOperation& op = a.operations[size_t(k)];
        w.u8(2 + 4 * k, op.valve);
        w.u8(3 + 4 * k, op.state);
        w.u16(4 + 4 * k, op.angle);
    }
    // The feeder words follow the operations at offset 110, two bytes each.
    for (int k = 0; k < FeederWordCount; ++k)
        w.u16(110 + 2 * k, a.feederJacWords.words[size_t(k)]);
    return w.data();
}

bool ActionFile::decode(const QByteArray& data, ValveAction& action, QString* error, bool englishUi)
{
    // An exported module is exactly one record; anything else is not one.
    if (data.size() != Bytes) {
        if (error)
            *error = ChainMessages::text(ChainText::ActionFileSize, englishUi).arg(data.size()).arg(Bytes);
        return false;
    }
    const ByteReader r(data);
    // The record is decoded into a local first, so the caller's `action` stays untouched on every
    // refusal below.
    ValveAction a;
    a.count = r.u8(0);  // the second byte is not part of the count
    for (int k = 0; k < OperationsPerAction; ++k) {
        ValveOperation& op = a.operations[size_t(k)];
        op.valve = r.u8(2 + 4 * k);
        op.state = r.u8(3 + 4 * k);
        op.angle = r.u16(4 + 4 * k);
    }
    // valveAboveRange gives a nonzero number, which is shown in the message, when a valve is out
    // of range, and 0 when all valves fit.
    if (const int bad = a.valveAboveRange()) {
        if (error)
            *error = ChainMessages::text(ChainText::BadValveInFile, englishUi).arg(bad);
        return false;
    }
    for (int k = 0; k < FeederWordCount; ++k)
        a.feederJacWords.words[size_t(k)] = r.u16(110 + 2 * k);
    // This is the only point where the caller's action is changed.
    action = a;
    return true;
}

bool ActionFile::write(const QString& path, const ChainProgram& program, int index, QString* error, bool englishUi)
{
    if (index < 0 || index >= ActionCount) {
        if (error)
            *error = ChainMessages::text(ChainText::BadActionNumber, englishUi);
        return false;
    }
    // Never write what the reader refuses: a module must be importable again.
    if (const int bad = program.actions[size_t(index)].valveAboveRange()) {
        if (error)
            *error = ChainMessages::text(ChainText::WriteFailed, englishUi)
                         .arg(path, ChainMessages::text(ChainText::BadValveInFile, englishUi).arg(bad));
        return false;
    }
    // encode is reached only for an action that decode would accept, so a written module can be
    // read back.
    const QByteArray bytes = encode(program.actions[size_t(index)]);
    QString why;
    if (!AtomicFile::write(path, bytes, &why)) {
        if (error)
            *error = ChainMessages::writeFailed(path, why, englishUi);
        return false;
    }
    return true;
}

bool ActionFile::read(const QString& path, ChainProgram& program, int index, QString* error, bool englishUi)
{
    if (index < 0 || index >= ActionCount) {
        if (error)
            *error = ChainMessages::text(ChainText::BadActionNumber, englishUi);
        return false;
    }
    QFile f;
    QByteArray data;
    QString readWhy;
    const FileNames::ReadOutcome read = FileNames::readBounded(f, path, Bytes, data, &readWhy);
    // Any other read outcome goes on to the size check below, which rejects short or long files.
    if (read == FileNames::ReadOutcome::NotOpened || read == FileNames::ReadOutcome::ReadFailed) {
        if (error)
            *error = ChainMessages::text(ChainText::ReadFailed, englishUi).arg(path, readWhy);
        return false;
    }
    QString why;
    if (data.size() != Bytes) {
        // Only a record and one byte more were read: the size said is the file's.
        const qint64 size = f.size() > 0 ? f.size() : data.size();
        if (error)
            *error = ChainMessages::text(ChainText::NotActionFile, englishUi)
                         .arg(path, ChainMessages::text(ChainText::ActionFileSize, englishUi).arg(size).arg(Bytes));
        return false;
    }
    // decode is given the program's own action directly. Because decode assigns only on success, a
    // refused record leaves the program unchanged.
    if (!decode(data, program.actions[size_t(index)], &why, englishUi)) {
        if (error)
            *error = ChainMessages::text(ChainText::NotActionFile, englishUi).arg(path, why);
        return false;
    }
    return true;
}

QString ActionFile::completeName(const QString& chosen)
{
    // The test ignores case and looks for ".DZF" anywhere in the file name, not only at its end.
    // For example, "mod" becomes "mod.Dzf", while "a.dzf.bak" is kept as it is.
    if (QFileInfo(chosen).fileName().toUpper().contains(QLatin1String(".DZF")))
        return chosen;
    return chosen + QStringLiteral(".Dzf");
}
