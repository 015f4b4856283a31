/*
 * Converts a chain program to JSON and back, checking every value on the way in. toJson writes the
 * header counts, each used step with its fields and slot pairs, and then the actions, circulation
 * rows, valve parameters, machine parameters, density tables and needle selection sets. fromJson
 * fills a fresh program through one Reader, which keeps the first failure's path and message; each
 * later section runs only while the reader is still ok. The caller's program is replaced only when
 * every section passed, and a missing section keeps the new program's values.
 */
#include "ChainJson.h"

#include <QJsonArray>
#include <QJsonValue>

#include <cmath>

using namespace chain;

namespace {

// A slot as a two-entry array, low byte first; readSlots reads the pair back in the same order.
QJsonArray pair(const SlotBytes& s)
{
    return QJsonArray{s.low, s.high};
}

// Each element becomes an int in the JSON array, so wider or unsigned elements are written as
// their int value.
template <class Array>
QJsonArray numbers(const Array& a)
{
    QJsonArray out;
    for (auto v : a)
        out.append(int(v));
    return out;
}

// Field name, byte offset and width (1 or 2) of the step fields.
struct StepKey {
    // Key of the field in a step's JSON object; toJson and fromJson both walk this table, so a
    // field added here is written and read alike.
    const char* name;
    // Offset handed to ChainStep's byte/word accessors, taken from StepField.
    int offset;
    // Chooses the accessor and the accepted range: 2 uses word/setWord and allows 0..65535, any
    // other width uses byte/setByte and allows 0..255.
    int width;
};
// Order here is the order of keys inserted into each step object; reading looks keys up by name,
// so order does not matter there.
const StepKey kStepKeys[] = {
    {"partCode", StepField::PartCode, 1},
    {"action", StepField::Action, 1},
    {"size", StepField::Size, 2},
    {"speed", StepField::Speed, 2},
    {"elastic", StepField::Elastic, 1},
    {"rotation", StepField::Rotation, 1},
    {"density1", StepField::Density1, 1},
    {"interval1", StepField::Interval1, 1},
    {"progression1", StepField::Progression1, 1},
    {"density2", StepField::Density2, 1},
    {"interval2", StepField::Interval2, 1},
    {"progression2", StepField::Progression2, 1},
    {"switches", StepField::Switches, 1},
    {"fanDoor", StepField::FanDoor, 1},
    {"forwardPosition", StepField::ForwardPosition, 2},
    {"reversePosition", StepField::ReversePosition, 2},
    {"positionOffset", StepField::PositionOffset, 2},
    {"needleSelection", StepField::NeedleSelection, 1},
    {"selectionRange", StepField::SelectionRange, 1},
    {"terryKnife", StepField::TerryKnife, 1},
    {"circulation", StepField::Circulation, 1},
};

// Reading with checks: every failure names the path of the value.
class Reader {
public:
    // A null error pointer is allowed: checks still fail, only no message is stored.
    explicit Reader(QString* error) : m_error(error) {}
    bool ok() const { return m_ok; }

    // Only the first failure writes the message, so a later fail cannot hide the value that first
    // went wrong; always returns false so callers can return it directly.
    bool fail(const QString& path, const QString& what)
    {
        if (m_ok && m_error)
            *m_error = path + QStringLiteral(": ") + what;
        m_ok = false;
        return false;
    }
    // A whole number in [lo, hi].
    bool number(const QJsonValue& v, const QString& path, qint64 lo, qint64 hi, qint64& out)
    {
        // Strings, booleans, null and missing values fail here; QJsonValue keeps every JSON number
        // as a double.
        if (!v.isDouble())
            return fail(path, QStringLiteral("a number is expected"));
        const double d = v.toDouble();
        // Range first: converting a double such as 1e300 to an integer is undefined.
        if (!(d >= double(lo) && d <= double(hi)) || d != std::trunc(d))
            return fail(path, QStringLiteral("a whole number %1 ... %2 is expected").arg(lo).arg(hi));
        // Safe to convert now: d is whole and inside [lo, hi].
        out = qint64(d);
        return true;
    }
    // A missing key leaves `out` as it was and succeeds; a present key must be a whole number in
    // range, reported as path.key.
    template <class T>
    bool field(const QJsonObject& o, const char* key, const QString& path, qint64 lo, qint64 hi, T& out)
    {
        // Absence is not a failure, so defaults of a new program survive.
        if (!o.contains(QLatin1String(key)))
            return true;
        qint64 v = 0;
        if (!number(o.value(QLatin1String(key)), path + QLatin1Char('.') + QLatin1String(key), lo, hi, v))
            return false;
        // The range check has already been done against lo/hi, so this narrowing cast keeps the
        // value for the ranges used by callers.
        out = T(v);
        return true;
    }
    // An array of exactly `n` entries.
    bool array(const QJsonValue& v, const QString& path, int n, QJsonArray& out)
    {
        // A negative n accepts any length; fromJson uses -1 for steps and checks the upper bound
        // itself.
        if (!v.isArray())
            return fail(path, QStringLiteral("an array is expected"));
        out = v.toArray();
        // Example: n = 3 and a four-entry array fails with "3 entries are expected".
        if (n >= 0 && out.size() != n)
            return fail(path, QStringLiteral("%1 entries are expected").arg(n));
        return true;
    }
    // Unlike field, `path` is joined straight to the key, so callers pass it ending in '.' or
    // empty.
    template <class T, size_t N>
    bool numberArray(const QJsonObject& o, const char* key, const QString& path, qint64 hi, std::array<T, N>& out)
    {
        if (!o.contains(QLatin1String(key)))
            return true;
        const QString p = path + QLatin1String(key);
        QJsonArray a;
        if (!array(o.value(QLatin1String(key)), p, int(N), a))
            return false;
        // Entries are stored as they are read; on a failure at entry i the earlier entries of
        // `out` are already overwritten, which is harmless because fromJson discards its program
        // on failure.
        for (int i = 0; i < int(N); ++i) {
            qint64 v = 0;
            if (!number(a.at(i), p + QStringLiteral("[%1]").arg(i), 0, hi, v))
                return false;
            out[size_t(i)] = T(v);
        }
        return true;
    }
    // A table of `n` rows of `m` numbers, each no more than the row's limit.
    bool rows(const QJsonObject& o, const char* key, int n, const std::vector<qint64>& limits,
              std::vector<std::vector<qint64>>& out)
    {
        // Cleared first so fromJson can reuse one vector for several tables; an absent key then
        // leaves it empty and callers copy no rows.
        out.clear();
        if (!o.contains(QLatin1String(key)))
            return true;
        // The path starts at the key alone; callers that need a longer path add their prefix to
        // the message.
        const QString p = QLatin1String(key);
        QJsonArray a;
        if (!array(o.value(p), p, n, a))
            return false;
        for (int i = 0; i < a.size(); ++i) {
            QJsonArray row;
            const QString rp = p + QStringLiteral("[%1]").arg(i);
            if (!array(a.at(i), rp, int(limits.size()), row))
                return false;
            std::vector<qint64> values;
            for (int k = 0; k < row.size(); ++k) {
                qint64 v = 0;
                if (!number(row.at(k), rp + QStringLiteral("[%1]").arg(k), 0, limits[size_t(k)], v))
                    return false;
                values.push_back(v);
            }
            out.push_back(values);
        }
        return true;
    }

private:
    QString* m_error;
    bool m_ok = true;
};

// Reads `key` as exactly N [low, high] pairs of 0..255 into the slot array; an absent key keeps
// the array as it was.
template <class Slot, size_t N>
bool readSlots(Reader& r, const QJsonObject& step, const char* key, const QString& path, std::array<Slot, N>& target)
{
    if (!step.contains(QLatin1String(key)))
        return true;
    const QString p = path + QLatin1Char('.') + QLatin1String(key);
    QJsonArray a;
    if (!r.array(step.value(QLatin1String(key)), p, int(N), a))
        return false;
    for (int k = 0; k < int(N); ++k) {
        QJsonArray lh;
        const QString sp = p + QStringLiteral("[%1]").arg(k);
        qint64 low = 0, high = 0;
        // Short-circuit order matters: the pair's shape is checked before at(0) and at(1) are
        // read.
        if (!r.array(a.at(k), sp, 2, lh) || !r.number(lh.at(0), sp + QStringLiteral("[0]"), 0, 255, low)
            || !r.number(lh.at(1), sp + QStringLiteral("[1]"), 0, 255, high))
            return false;
        target[size_t(k)].low = uint8_t(low);
        target[size_t(k)].high = uint8_t(high);
    }
    return true;
}

}  // namespace

// Only the first StepCount steps and their slot arrays are written; the other tables are written
// whole, whatever their contents.
QJsonObject chainjson::toJson(const ChainProgram& p)
{
    QJsonObject o;
    o.insert(QStringLiteral("totalNeedles"), p.TotalNeedles);
    o.insert(QStringLiteral("stepCount"), p.StepCount);
    QJsonArray steps;
    for (int i = 0; i < p.StepCount; ++i) {
        const ChainStep& st = p.steps[size_t(i)];
        QJsonObject s;
        for (const StepKey& k : kStepKeys)
            s.insert(QLatin1String(k.name), k.width == 2 ? int(st.word(k.offset)) : int(st.byte(k.offset)));
        QJsonArray yarn, main;
        for (const YarnSlot& y : p.yarnSlots[size_t(i)])
            yarn.append(pair(y));
        for (const MainSlot& m : p.mainSlots[size_t(i)])
            main.append(pair(m));
        s.insert(QStringLiteral("yarnSlots"), yarn);
        s.insert(QStringLiteral("mainSlots"), main);
        steps.append(s);
    }
    o.insert(QStringLiteral("steps"), steps);

    QJsonArray actions;
    for (const ValveAction& a : p.actions) {
        QJsonArray ops;
        for (const ValveOperation& op : a.operations)
            ops.append(QJsonArray{op.valve, op.state, op.angle});
        actions.append(QJsonObject{{QStringLiteral("count"), a.count},
                                   {QStringLiteral("operations"), ops},
                                   {QStringLiteral("feederJacWords"), numbers(a.feederJacWords.words)}});
    }
    o.insert(QStringLiteral("actions"), actions);

    QJsonArray circulation;
    for (const CirculationEntry& c : p.circulation)
        circulation.append(QJsonArray{c.begin, c.end, c.times});
    o.insert(QStringLiteral("circulation"), circulation);

    QJsonArray valves;
    for (const ValveParameter& v : p.valveParameters)
        valves.append(QJsonArray{v.kind, v.state, v.angle});
    o.insert(QStringLiteral("valveParameters"), valves);
    o.insert(QStringLiteral("machineParameters"), numbers(p.machineParameters.values));
    o.insert(QStringLiteral("densityTables"),
             QJsonObject{{QStringLiteral("needleDensity"), numbers(p.densityTables.needleDensity)},
                         {QStringLiteral("edgeDensity"), numbers(p.densityTables.edgeDensity)},
                         {QStringLiteral("elasticSpeed"), numbers(p.densityTables.elasticSpeed)}});
    QJsonArray sets;
    for (const NeedleSelectionSet& s : p.selectionSets)
        sets.append(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(s.bytes.data()), SelectionSetBytes).toHex()));
    o.insert(QStringLiteral("needleSelectionSets"), sets);
    return o;
}

// Everything is built into the local `p`; `program` is assigned only at the end, so on any failure
// it is left untouched.
bool chainjson::fromJson(const QJsonObject& o, ChainProgram& program, QString* error)
{
    Reader r(error);
    ChainProgram p;
    // An out-of-range value stops the reader, and every later section is guarded by r.ok().
    r.field(o, "totalNeedles", QStringLiteral("totalNeedles"), 0, MaxTotalNeedles, p.TotalNeedles);

    if (o.contains(QLatin1String("steps"))) {
        QJsonArray steps;
        // Any length is accepted here; the bound is checked on the next line so the message can
        // name the limit.
        if (r.array(o.value(QLatin1String("steps")), QStringLiteral("steps"), -1, steps)) {
            // The failure also stops the loop below, so p.steps is never indexed past its size.
            if (steps.size() > MaxSteps)
                r.fail(QStringLiteral("steps"), QStringLiteral("at most 200 steps are allowed"));
            for (int i = 0; r.ok() && i < steps.size(); ++i) {
                const QString path = QStringLiteral("steps[%1]").arg(i);
                if (!steps.at(i).isObject()) {
                    r.fail(path, QStringLiteral("an object is expected"));
                    break;
                }
                const QJsonObject s = steps.at(i).toObject();
                ChainStep& st = p.steps[size_t(i)];
                for (const StepKey& k : kStepKeys) {
                    // Preloaded with the step's current value so that a key missing from the JSON
                    // writes back the same value.
                    int v = k.width == 2 ? st.word(k.offset) : st.byte(k.offset);
                    if (!r.field(s, k.name, path, 0, k.width == 2 ? 65535 : 255, v))
                        break;
                    if (k.width == 2)
                        st.setWord(k.offset, uint16_t(v));
                    else
                        st.setByte(k.offset, uint8_t(v));
                }
                // Slot arrays are read only after all step fields passed, keeping the first
                // failure as the reported one.
                if (r.ok())
                    readSlots(r, s, "yarnSlots", path, p.yarnSlots[size_t(i)]);
                if (r.ok())
                    readSlots(r, s, "mainSlots", path, p.mainSlots[size_t(i)]);
            }
            // Set from the array length; a declared stepCount must then agree with it.
            p.StepCount = int(steps.size());
        }
    }
    if (r.ok() && o.contains(QLatin1String("stepCount"))) {
        int declared = 0;
        // Example: three entries in "steps" with "stepCount": 4 fails as not matching.
        if (r.field(o, "stepCount", QStringLiteral("stepCount"), 0, MaxSteps, declared) && declared != p.StepCount)
            r.fail(QStringLiteral("stepCount"), QStringLiteral("does not match the number of steps"));
    }

    if (r.ok() && o.contains(QLatin1String("actions"))) {
        QJsonArray actions;
        // Exactly ActionCount entries are required, so the loop may index every action.
        if (r.array(o.value(QLatin1String("actions")), QStringLiteral("actions"), ActionCount, actions)) {
            for (int a = 0; r.ok() && a < ActionCount; ++a) {
                const QString path = QStringLiteral("actions[%1]").arg(a);
                if (!actions.at(a).isObject()) {
                    r.fail(path, QStringLiteral("an object is expected"));
                    break;
                }
                const QJsonObject ao = actions.at(a).toObject();
                ValveAction& act = p.actions[size_t(a)];
                r.field(ao, "count", path, 0, 255, act.count);
                if (r.ok())
                    r.numberArray(ao, "feederJacWords", path + QLatin1Char('.'), 65535, act.feederJacWords.words);
                if (r.ok() && ao.contains(QLatin1String("operations"))) {
                    std::vector<std::vector<qint64>> rows;
                    // Each operation row is valve number up to ValveCount, state up to 255, angle
                    // up to 65535.
                    if (r.rows(ao, "operations", OperationsPerAction, {ValveCount, 255, 65535}, rows)) {
                        for (int k = 0; k < int(rows.size()); ++k)
                            act.operations[size_t(k)] = ValveOperation{uint8_t(rows[size_t(k)][0]),
                                                                       uint8_t(rows[size_t(k)][1]),
                                                                       uint16_t(rows[size_t(k)][2])};
                    } else if (error) {
                        *error = path + QLatin1Char('.') + *error;
                    }
                }
            }
        }
    }

    // Shared by both tables below; rows() clears it before each use.
    std::vector<std::vector<qint64>> rows;
    if (r.ok() && r.rows(o, "circulation", CirculationRows, {65535, 65535, 65535}, rows))
        for (int i = 0; i < int(rows.size()); ++i)
            p.circulation[size_t(i)] = CirculationEntry{uint16_t(rows[size_t(i)][0]), uint16_t(rows[size_t(i)][1]),
                                                        uint16_t(rows[size_t(i)][2])};
    if (r.ok() && r.rows(o, "valveParameters", ValveCount, {255, 255, 65535}, rows))
        for (int i = 0; i < int(rows.size()); ++i)
            p.valveParameters[size_t(i)] = ValveParameter{uint8_t(rows[size_t(i)][0]), uint8_t(rows[size_t(i)][1]),
                                                          uint16_t(rows[size_t(i)][2])};
    if (r.ok())
        r.numberArray(o, "machineParameters", QString(), 65535, p.machineParameters.values);
    if (r.ok() && o.contains(QLatin1String("densityTables"))) {
        const QJsonValue dv = o.value(QLatin1String("densityTables"));
        if (!dv.isObject()) {
            r.fail(QStringLiteral("densityTables"), QStringLiteral("an object is expected"));
        } else {
            const QJsonObject d = dv.toObject();
            const QString path = QStringLiteral("densityTables.");
            r.numberArray(d, "needleDensity", path, 255, p.densityTables.needleDensity);
            if (r.ok())
                r.numberArray(d, "edgeDensity", path, 255, p.densityTables.edgeDensity);
            if (r.ok())
                r.numberArray(d, "elasticSpeed", path, 255, p.densityTables.elasticSpeed);
        }
    }
    if (r.ok() && o.contains(QLatin1String("needleSelectionSets"))) {
        QJsonArray sets;
        // Exactly SelectionSetCount strings are required.
        if (r.array(o.value(QLatin1String("needleSelectionSets")), QStringLiteral("needleSelectionSets"),
                    SelectionSetCount, sets)) {
            for (int s = 0; s < SelectionSetCount; ++s) {
                // A non-string gives an empty text, which then fails the length test.
                const QString text = sets.at(s).toString();
                const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
                // QByteArray::fromHex skips characters that are not hex digits, so comparing the
                // re-encoded bytes with the lower-cased text rejects any such character; the
                // length test makes the set fill exactly SelectionSetBytes bytes.
                const bool hex = text.size() == 2 * SelectionSetBytes
                    && text.toLatin1().toHex().size() == text.size() * 2
                    && bytes.toHex() == text.toLatin1().toLower();
                if (!sets.at(s).isString() || !hex) {
                    r.fail(QStringLiteral("needleSelectionSets[%1]").arg(s),
                           QStringLiteral("64 hexadecimal digits are expected"));
                    break;
                }
                // The check above guarantees exactly SelectionSetBytes bytes, so the copy fits the
                // set.
                std::copy(bytes.begin(), bytes.end(), p.selectionSets[size_t(s)].bytes.begin());
            }
        }
    }
    // Anything else (a pattern dump, "{}") would otherwise read as an empty
    // program and replace a chain file with it.
    for (const char* key : {"totalNeedles", "steps"})
        if (r.ok() && !o.contains(QLatin1String(key)))
            r.fail(QLatin1String(key), QStringLiteral("missing: a chain program in JSON has totalNeedles and steps"));
    // Any failure leaves `program` as the caller had it.
    if (!r.ok())
        return false;
    program = p;
    return true;
}
