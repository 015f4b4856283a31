#include "PatternJson.h"

#include "sockpaint/document/PatternFile.h"

#include <QJsonArray>

#include <cmath>

namespace {
QJsonArray rgb(QRgb c) { return QJsonArray{qRed(c), qGreen(c), qBlue(c)}; }

QJsonArray bytes(const uint8_t* p, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(int(p[i]));
    return a;
}

QJsonArray rows(const Plane& plane)
{
    QJsonArray a;
    for (const PlaneRow& row : plane)
        a.append(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(row.data()), qsizetype(row.size())).toHex()));
    return a;
}

struct Reader {
    QString error;

    bool fail(const QString& what)
    {
        if (error.isEmpty())
            error = what;
        return false;
    }
    bool integer(const QJsonValue& v, const QString& what, int lo, int hi, int& out)
    {
        if (!v.isDouble())
            return fail(what + QStringLiteral(" must be a number"));
        const double d = v.toDouble();
        // Range first: converting a double such as 1e300 to an integer is undefined.
        if (!(d >= lo && d <= hi) || d != std::trunc(d))
            return fail(QStringLiteral("%1 must be a whole number in %2..%3").arg(what).arg(lo).arg(hi));
        out = int(d);
        return true;
    }
    bool array(const QJsonValue& v, const QString& what, int n, QJsonArray& out)
    {
        if (!v.isArray() || v.toArray().size() != n)
            return fail(QStringLiteral("%1 must be an array of %2 entries").arg(what).arg(n));
        out = v.toArray();
        return true;
    }
    bool byteArray(const QJsonValue& v, const QString& what, uint8_t* out, int n)
    {
        QJsonArray a;
        if (!array(v, what, n, a))
            return false;
        for (int i = 0; i < n; ++i) {
            int b = 0;
            if (!integer(a.at(i), what, 0, 255, b))
                return false;
            out[i] = uint8_t(b);
        }
        return true;
    }
    bool colour(const QJsonValue& v, const QString& what, QRgb& out)
    {
        uint8_t c[3];
        if (!byteArray(v, what, c, 3))
            return false;
        out = qRgb(c[0], c[1], c[2]);
        return true;
    }
    bool plane(const QJsonValue& v, const QString& what, int w, int h, Plane& out)
    {
        QJsonArray a;
        if (!array(v, what, h, a))
            return false;
        // Every row is checked against the width before the plane is
        // allocated: a small document can claim a huge pattern.
        auto badRow = [&](int y) {
            return fail(QStringLiteral("%1 row %2 must be %3 hexadecimal digits").arg(what).arg(y).arg(2 * (w + 2)));
        };
        for (int y = 0; y < h; ++y) {
            const QJsonValue row = a.at(y);
            if (!row.isString() || row.toString().size() != 2 * (w + 2))
                return badRow(y);
        }
        out.assign(size_t(h), PlaneRow(size_t(w) + 2, 0));
        for (int y = 0; y < h; ++y) {
            const QByteArray text = a.at(y).toString().toLatin1();
            bool hex = text.size() == 2 * (w + 2);
            for (char c : text)
                hex = hex && std::isxdigit(uchar(c));
            const QByteArray raw = hex ? QByteArray::fromHex(text) : QByteArray();
            if (!hex || raw.size() != w + 2)
                return badRow(y);
            std::memcpy(out[size_t(y)].data(), raw.constData(), size_t(w) + 2);
        }
        return true;
    }
};
}

QJsonObject patternjson::toJson(const PatternDocument& doc)
{
    QJsonArray rounds;
    for (const RoundEntry& r : doc.RoundsTable)
        rounds.append(QJsonArray{r.Begin, r.End, r.Times});
    QJsonArray blendCodes;
    for (const auto& b : doc.BlendColorCodes)
        blendCodes.append(bytes(b.data(), 4));
    QJsonArray shuttle;
    for (const MainShuttleEntry& m : doc.MainShuttleConfig)
        shuttle.append(QJsonArray{m.Mask, m.R9});
    QJsonArray feeders;
    for (int i = 0; i < doc.FeederColorCount; ++i)
        feeders.append(rgb(doc.Palette.GetRgb(i)));
    QJsonArray blends;
    for (int i = 24; i <= 31; ++i)
        blends.append(rgb(doc.Palette.GetRgb(i)));
    const QJsonObject colors{
        {QStringLiteral("1F"), rgb(doc.Palette.GetRgb(doc.Index1F))},
        {QStringLiteral("feeders"), feeders},
        {QStringLiteral("R1"), rgb(doc.Palette.GetRgb(doc.IndexR1))},
        {QStringLiteral("blends"), blends},
    };
    return QJsonObject{
        {QStringLiteral("width"), doc.PatternWidth},
        {QStringLiteral("height"), doc.PatternHeight},
        {QStringLiteral("machineType"), doc.MachineType},
        {QStringLiteral("roundsCount"), int(doc.RoundsCount)},
        {QStringLiteral("roundsTable"), rounds},
        {QStringLiteral("controlAreaSizes"), QJsonArray{doc.ControlAreaSizes[0], doc.ControlAreaSizes[1]}},
        {QStringLiteral("blendColorCodes"), blendCodes},
        {QStringLiteral("mainShuttleConfig"), shuttle},
        {QStringLiteral("mainShuttleParams"), bytes(doc.MainShuttleParams.data(), 2)},
        {QStringLiteral("heelParams"), bytes(doc.HeelParams.data(), 8)},
        {QStringLiteral("colors"), colors},
        {QStringLiteral("shuttlePlanePresent"), doc.ShuttlePlanePresent},
        {QStringLiteral("stitchPlane"), rows(doc.StitchPlane)},
        {QStringLiteral("shuttlePlane"), rows(doc.ShuttlePlane)},
    };
}

bool patternjson::fromJson(const QJsonObject& json, PatternData& out, QString* error)
{
    Reader r;
    int w = 0, h = 0, machine = 7;
    // The editor's limit, which the pattern reader also applies.
    bool ok = r.integer(json.value(QStringLiteral("width")), QStringLiteral("width"), 1, PatternFormat::MaxSide, w)
        && r.integer(json.value(QStringLiteral("height")), QStringLiteral("height"), 1, PatternFormat::MaxSide, h);
    if (ok && json.contains(QStringLiteral("machineType"))) {
        ok = r.integer(json.value(QStringLiteral("machineType")), QStringLiteral("machineType"), 6, 7, machine);
    }
    PatternData d = out;
    if (ok) {
        d.PatternWidth = w;
        d.PatternHeight = h;
        d.MachineType = machine;
        d.SetMachineIndices(machine);
        ok = r.plane(json.value(QStringLiteral("stitchPlane")), QStringLiteral("stitchPlane"), w, h, d.StitchPlane);
    }
    if (ok) {
        if (json.contains(QStringLiteral("shuttlePlane")))
            ok = r.plane(json.value(QStringLiteral("shuttlePlane")), QStringLiteral("shuttlePlane"), w, h, d.ShuttlePlane);
        else
            d.ShuttlePlane.assign(size_t(h), PlaneRow(size_t(w) + 2, 0));
    }
    if (ok && json.contains(QStringLiteral("roundsCount"))) {
        int n = 0;
        ok = r.integer(json.value(QStringLiteral("roundsCount")), QStringLiteral("roundsCount"), 0, 255, n);
        d.RoundsCount = uint8_t(n);
    }
    if (ok && json.contains(QStringLiteral("roundsTable"))) {
        QJsonArray a;
        ok = r.array(json.value(QStringLiteral("roundsTable")), QStringLiteral("roundsTable"), 10, a);
        for (int i = 0; ok && i < 10; ++i) {
            QJsonArray e;
            RoundEntry& re = d.RoundsTable[size_t(i)];
            ok = r.array(a.at(i), QStringLiteral("roundsTable entry"), 3, e)
                && r.integer(e.at(0), QStringLiteral("roundsTable begin"), 0, 65535, re.Begin)
                && r.integer(e.at(1), QStringLiteral("roundsTable end"), 0, 65535, re.End)
                && r.integer(e.at(2), QStringLiteral("roundsTable times"), 0, 65535, re.Times);
        }
    }
    if (ok && json.contains(QStringLiteral("controlAreaSizes"))) {
        QJsonArray a;
        ok = r.array(json.value(QStringLiteral("controlAreaSizes")), QStringLiteral("controlAreaSizes"), 2, a)
            && r.integer(a.at(0), QStringLiteral("controlAreaSizes"), 0, 65535, d.ControlAreaSizes[0])
            && r.integer(a.at(1), QStringLiteral("controlAreaSizes"), 0, 65535, d.ControlAreaSizes[1]);
    }
    if (ok && json.contains(QStringLiteral("blendColorCodes"))) {
        QJsonArray a;
        ok = r.array(json.value(QStringLiteral("blendColorCodes")), QStringLiteral("blendColorCodes"), 8, a);
        for (int i = 0; ok && i < 8; ++i)
            ok = r.byteArray(a.at(i), QStringLiteral("blendColorCodes entry"), d.BlendColorCodes[size_t(i)].data(), 4);
    }
    if (ok && json.contains(QStringLiteral("mainShuttleConfig"))) {
        QJsonArray a;
        ok = r.array(json.value(QStringLiteral("mainShuttleConfig")), QStringLiteral("mainShuttleConfig"), 7, a);
        for (int i = 0; ok && i < 7; ++i) {
            uint8_t e[2];
            ok = r.byteArray(a.at(i), QStringLiteral("mainShuttleConfig entry"), e, 2);
            d.MainShuttleConfig[size_t(i)] = {e[0], e[1]};
        }
    }
    if (ok && json.contains(QStringLiteral("mainShuttleParams")))
        ok = r.byteArray(json.value(QStringLiteral("mainShuttleParams")), QStringLiteral("mainShuttleParams"),
                         d.MainShuttleParams.data(), 2);
    if (ok && json.contains(QStringLiteral("heelParams")))
        ok = r.byteArray(json.value(QStringLiteral("heelParams")), QStringLiteral("heelParams"), d.HeelParams.data(), 8);
    if (ok && json.contains(QStringLiteral("colors"))) {
        const QJsonObject c = json.value(QStringLiteral("colors")).toObject();
        if (c.contains(QStringLiteral("1F")))
            ok = r.colour(c.value(QStringLiteral("1F")), QStringLiteral("colors.1F"), d.FeederColors[size_t(d.Index1F)]);
        if (ok && c.contains(QStringLiteral("R1")))
            ok = r.colour(c.value(QStringLiteral("R1")), QStringLiteral("colors.R1"), d.FeederColors[size_t(d.IndexR1)]);
        if (ok && c.contains(QStringLiteral("feeders"))) {
            QJsonArray a;
            ok = r.array(c.value(QStringLiteral("feeders")), QStringLiteral("colors.feeders"), d.FeederColorCount, a);
            for (int i = 0; ok && i < d.FeederColorCount; ++i)
                ok = r.colour(a.at(i), QStringLiteral("colors.feeders entry"), d.FeederColors[size_t(i)]);
        }
        if (ok && c.contains(QStringLiteral("blends"))) {
            QJsonArray a;
            ok = r.array(c.value(QStringLiteral("blends")), QStringLiteral("colors.blends"), 8, a);
            for (int i = 0; ok && i < 8; ++i)
                ok = r.colour(a.at(i), QStringLiteral("colors.blends entry"), d.BlendColors[size_t(i)]);
        }
    }
    if (ok && json.contains(QStringLiteral("shuttlePlanePresent")))
        d.ShuttlePlanePresent = json.value(QStringLiteral("shuttlePlanePresent")).toBool();
    if (!ok) {
        if (error)
            *error = r.error;
        return false;
    }
    out = std::move(d);
    return true;
}
