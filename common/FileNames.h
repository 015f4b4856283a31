#pragma once
// File names as the system stores them, and opening files for reading.
//
// Linux names are bytes. Qt turns them into text as UTF-8 and replaces what
// is not UTF-8, so a name such as "\xff\xfe.cdf" cannot be opened or written
// through Qt's own file classes. Here such bytes are carried as the code
// points U+DC80 ... U+DCFF (lone surrogates, which no real name holds) and
// come back unchanged when the name is used.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QFile;

namespace FileNames {

// The bytes of `path` for the system's calls.
QByteArray encode(const QString& path);
// The bytes of `path` made absolute (against the working folder), without
// going through Qt's path classes, which would lose bytes that are not UTF-8.
QByteArray encodeAbsolute(const QString& path);
// `path` made absolute the same way, as text.
QString absolute(const QString& path);
// A name from the system (a folder entry, an argument) as text; see above.
QString decode(const QByteArray& name);
// The program's arguments (argv[0] first), decoded one by one.
QStringList arguments(int argc, char** argv);

// True when `path` names anything (a dangling link is nothing).
bool exists(const QString& path);
// The size of the file `path` leads to; -1 when there is none.
qint64 size(const QString& path);

// Opens `path` for reading when it is a regular file (through links). A pipe,
// a device or a folder is refused at once, without waiting for a writer: the
// check is made on the opened file, so nothing can swap it in between.
// False with `why` set (the system's reason, or what the path is) otherwise.
// The opened file has no fileName(): name `path` in messages.
// Pipes::Read lets a pipe through as well (input that is meant to be streamed,
// such as JSON for socktool); it is then opened as usual and waits for its writer.
enum class Pipes { Refuse, Read };
bool openForReading(QFile& file, const QString& path, QString* why, Pipes pipes = Pipes::Refuse);

// Opens `path` as openForReading does and reads at most `maxBytes` + 1 bytes,
// so that a device or a huge file never fills the memory. NotOpened and
// ReadFailed set `why` (the system's reason); TooLarge means the file holds
// more than `maxBytes` (`bytes` then has the first `maxBytes` + 1 of them, for
// readers that give their own reason). `file` stays open for further questions.
enum class ReadOutcome { Read, NotOpened, ReadFailed, TooLarge };
ReadOutcome readBounded(QFile& file, const QString& path, qint64 maxBytes, QByteArray& bytes, QString* why);

}
