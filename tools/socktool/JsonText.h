#pragma once
// JSON text into a QJsonDocument with the memory bounded by the text: Qt
// keeps 16 bytes for every value, so a file of small numbers ("0,0,0,...")
// would grow eightfold while it is parsed, only to be refused afterwards.
#include <QByteArray>
#include <QJsonDocument>
#include <QString>

namespace jsontext {
// What a document of every size may take beyond its own text.
inline constexpr qint64 kAllowanceBytes = qint64(8) << 20;

// Memory Qt would take for the parsed document, estimated from the text
// without allocating; counting stops once `stopAbove` is passed.
qint64 documentCost(const QByteArray& text, qint64 stopAbove);

// The document when the text is JSON whose parsed form needs at most the
// text's size plus the allowance; else a null document and the reason.
QJsonDocument parse(const QByteArray& text, QString* error);
}
