#pragma once
// The pattern document as JSON (socktool pattern dump / load). The format is
// documented in the README and stays stable.
#include "sockpaint/document/PatternDocument.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace patternjson {
// Everything a pattern file carries, as one line of compact JSON (keys in
// QJsonDocument's order), with the keys of `extra` added. Colours are taken
// from the palette.
QByteArray dump(const PatternDocument& doc, const QJsonObject& extra = {});
// Fills `out` (which should start as the document's current data, so missing
// optional keys keep their values) from `json`. False with a reason when a
// required key is missing or a value is out of range.
bool fromJson(const QJsonObject& json, PatternData& out, QString* error);
}
