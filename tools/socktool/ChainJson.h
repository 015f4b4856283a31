#pragma once
// The JSON form of a chain program used by `socktool chain dump` and
// `socktool chain load`. The shape is documented in the README and stays stable.
#include "sockchain/chain/ChainProgram.h"

#include <QJsonObject>
#include <QString>

namespace chainjson {
QJsonObject toJson(const ChainProgram& program);
// Builds a program from JSON; keys that are missing keep the values of a
// new program. False with `error` on a wrong shape or an out-of-range value.
bool fromJson(const QJsonObject& json, ChainProgram& program, QString* error);
}
