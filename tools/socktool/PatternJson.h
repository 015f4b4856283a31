#pragma once
// The pattern document as JSON (socktool pattern dump / load). The format is
// documented in the README and stays stable.
#include "sockpaint/document/PatternDocument.h"

#include <QJsonObject>
#include <QString>

namespace patternjson {
// Everything a pattern file carries; colours are taken from the palette.
QJsonObject toJson(const PatternDocument& doc);
// Fills `out` (which should start as the document's current data, so missing
// optional keys keep their values) from `json`. False with a reason when a
// required key is missing or a value is out of range.
bool fromJson(const QJsonObject& json, PatternData& out, QString* error);
}
