// Valve names of a configuration file such as temp7.CFG.
#include "FuzzSupport.h"

#include "sockchain/chain/ValveNames.h"

#include <QFile>
#include <QStringEncoder>

// The layout written the way the machine tools write it: UTF-8 and GB18030
// names, one field full to its last byte; and the file shipped with the program.
std::vector<QByteArray> FuzzSeeds()
{
    QByteArray d(ValveNames::requiredSize(true) + 40, '\0');
    QStringEncoder gb("GB18030");
    for (int i = 0; i < 80; ++i) {
        const QString zh = QStringLiteral("气阀%1").arg(i + 1);
        const QByteArray zhBytes = (i % 2 && gb.isValid()) ? QByteArray(gb(zh)) : zh.toUtf8();
        const QByteArray en = i == 5 ? QByteArray(24, 'V') : "Valve " + QByteArray::number(i + 1);
        d.replace(ValveNames::ChineseAt + ValveNames::Stride * i, zhBytes.size(), zhBytes);
        d.replace(ValveNames::EnglishAt + ValveNames::Stride * i, en.size(), en);
    }
    std::vector<QByteArray> out{d};
    QFile shipped(QStringLiteral(SOCK_DATA_DIR "/temp7.CFG"));
    if (shipped.open(QIODevice::ReadOnly))
        out.push_back(shipped.readAll());
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    for (bool english : {false, true}) {
        ValveNameList names;
        if (ValveNames::decode(bytes, english, names)) {
            bool readable = false;
            for (const QString& n : names)
                readable = readable || ValveNames::isReadableName(n);
            if (!readable)
                FuzzFail("names accepted without one readable name");
        }
    }
    return 0;
}
