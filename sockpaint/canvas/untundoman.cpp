#include "untundoman.h"

#include "common/AppPaths.h"
#include "common/ByteIO.h"
#include "sockpaint/document/PaintMessages.h"
#include "sockpaint/document/PatternDocument.h"
#include "common/Prompts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <future>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int kBmpHeaderSize = 14 + 40 + 256 * 4;

// new = (old & keep[p]) + add[p]: how a canvas pixel p changes the plane byte
// of its stitch in the edited layer (the document's composition rule).
struct ComposeRule {
    uint8_t keep[256];
    uint8_t add[256];
};

ComposeRule composeRule(int layer, int index1F)
{
    static const uint8_t codes[7] = {1, 2, 4, 8, 16, 64, 128};
    ComposeRule t{};
    for (int p = 0; p < 256; ++p) {
        uint8_t keep = 255, add = 0;
        switch (layer) {
        case LayerColors:
            if (p < 32) { keep = 224; add = uint8_t(p); }
            else if (p == 128 || p == 64 || p == 32) { keep = 224; add = uint8_t(index1F); }
            break;
        case LayerElastic: keep = 127; add = p == 128 ? 128 : 0; break;
        case LayerOverlap: keep = 191; add = p == 64 ? 64 : 0; break;
        case LayerTerry: keep = 223; add = p == 32 ? 32 : 0; break;
        case LayerHeel: keep = 223; add = p == 23 ? 32 : 0; break;
        case LayerMainShuttle: keep = 32; add = (p >= 33 && p <= 39) ? codes[p - 33] : 33; break;
        default: break;
        }
        t.keep[p] = keep;
        t.add[p] = add;
    }
    return t;
}

// Composes one row into the plane row and copies the result to `out`.
void composeRow(const ComposeRule& t, int layer, uint8_t f1, const uint8_t* pix, uint8_t* plane, uint8_t* out, int w)
{
    int x = 0;
#if defined(__SSE2__)
    if (layer == LayerColors) {
        // Colour codes below 32 replace the code, the three markers mean "1F",
        // anything else leaves the byte.
        const __m128i zero = _mm_setzero_si128(), hi = _mm_set1_epi8(char(0xE0));
        const __m128i m32 = _mm_set1_epi8(32), m64 = _mm_set1_epi8(64), m128 = _mm_set1_epi8(char(128));
        const __m128i f1v = _mm_set1_epi8(char(f1)), keepLow = _mm_set1_epi8(char(224));
        for (; x + 16 <= w; x += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pix + x));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
            const __m128i code = _mm_cmpeq_epi8(_mm_and_si128(p, hi), zero);
            const __m128i marker = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(p, m32), _mm_cmpeq_epi8(p, m64)),
                                                _mm_cmpeq_epi8(p, m128));
            const __m128i change = _mm_or_si128(code, marker);
            const __m128i add = _mm_or_si128(_mm_and_si128(code, p), _mm_and_si128(marker, f1v));
            const __m128i changed = _mm_or_si128(_mm_and_si128(a, keepLow), add);
            const __m128i r = _mm_or_si128(_mm_and_si128(change, changed), _mm_andnot_si128(change, a));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), r);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), r);
        }
    } else if (layer >= LayerElastic && layer <= LayerHeel) {
        static const uint8_t marks[5] = {0, 128, 64, 32, 23};
        static const uint8_t bits[5] = {0, 128, 64, 32, 32};
        const __m128i mark = _mm_set1_epi8(char(marks[layer])), bit = _mm_set1_epi8(char(bits[layer]));
        for (; x + 16 <= w; x += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pix + x));
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane + x));
            const __m128i set = _mm_and_si128(_mm_cmpeq_epi8(p, mark), bit);
            const __m128i r = _mm_or_si128(_mm_andnot_si128(bit, a), set);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), r);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), r);
        }
    }
#endif
    for (; x < w; ++x) {
        const uint8_t p = pix[x];
        const uint8_t v = uint8_t((plane[x] & t.keep[p]) + t.add[p]);
        plane[x] = v;
        out[x] = v;
    }
}

// Blend codes (32), main-shuttle configuration (14) and parameters (2), heel parameters (8).
constexpr int kSettingsSize = 32 + 14 + 2 + 8;

QByteArray encodeSettings(const PatternDocument& doc)
{
    QByteArray out;
    out.reserve(kSettingsSize);
    for (const auto& code : doc.BlendColorCodes)
        for (uint8_t b : code)
            out.append(char(b));
    for (const MainShuttleEntry& e : doc.MainShuttleConfig) {
        out.append(char(e.Mask));
        out.append(char(e.R9));
    }
    for (uint8_t b : doc.MainShuttleParams)
        out.append(char(b));
    for (uint8_t b : doc.HeelParams)
        out.append(char(b));
    return out;
}

void decodeSettings(PatternDocument& doc, const char* p)
{
    auto next = [&p] { return uint8_t(*p++); };
    for (auto& code : doc.BlendColorCodes)
        for (uint8_t& b : code)
            b = next();
    for (MainShuttleEntry& e : doc.MainShuttleConfig) {
        e.Mask = next();
        e.R9 = next();
    }
    for (uint8_t& b : doc.MainShuttleParams)
        b = next();
    for (uint8_t& b : doc.HeelParams)
        b = next();
    doc.BuildBlendAndShuttleNames();
}

QByteArray bmpHeader(const QImage& img)
{
    const int w = img.width(), h = img.height();
    const qint64 stride = (qint64(w) + 3) & ~qint64(3);
    ByteWriter b(kBmpHeaderSize);
    b.u8(0, 'B');
    b.u8(1, 'M');
    b.u32(2, uint32_t(kBmpHeaderSize + stride * h));
    b.u32(10, kBmpHeaderSize);
    b.u32(14, 40);
    b.i32(18, w);
    b.i32(22, -h);   // top-down rows: the scan lines go out as they are in memory
    b.u16(26, 1);
    b.u16(28, 8);
    b.u32(30, 0);
    b.u32(34, uint32_t(stride * h));
    b.u32(38, 2835);
    b.u32(42, 2835);
    b.u32(46, 256);
    b.u32(50, 0);
    const QList<QRgb> table = img.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        b.u8(54 + 4 * i, uint8_t(qBlue(c)));
        b.u8(55 + 4 * i, uint8_t(qGreen(c)));
        b.u8(56 + 4 * i, uint8_t(qRed(c)));
    }
    return b.data();
}
}

TUndoManager::TUndoManager(PatternDocument& doc)
    : m_doc(doc), m_bitmap(&doc.Canvas), m_notifier(std::make_unique<QObject>())
{
}

TUndoManager::~TUndoManager() { ReleaseUndoFolder(); }

// An advisory lock held on an open file for as long as its owner lives. The
// kernel releases it when the owner's process ends, crash or kill included,
// so no process number or file age is needed to tell a dead owner.
class UndoFolderLock {
public:
    explicit UndoFolderLock(const QString& path) : m_path(QFile::encodeName(path)) {}
    ~UndoFolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UndoFolderLock(const UndoFolderLock&) = delete;
    UndoFolderLock& operator=(const UndoFolderLock&) = delete;

    // Takes the lock without waiting (creating the file when missing); false
    // when someone holds it or the file cannot be opened.
    bool tryLock()
    {
        // A cleaner may remove the file between our open and our lock; a
        // lock on a removed file guards nothing, so try the new one.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
            if (fd < 0)
                return false;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                return false;
            }
            struct stat held {}, named {};
            if (::fstat(fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                m_fd = fd;
                return true;
            }
            ::close(fd);
        }
        return false;
    }

    // Removes the lock file, then gives up the lock (in this order, so that
    // nobody can take a lock on the name meanwhile and lose it to us).
    void unlockAndRemove()
    {
        if (m_fd < 0)
            return;
        ::unlink(m_path.constData());
        ::close(m_fd);
        m_fd = -1;
    }

private:
    QByteArray m_path;
    int m_fd = -1;
};

namespace {
const QString kLockSuffix = QStringLiteral(".lock");
}

void TUndoManager::RemoveStaleFolders(const QString& undoRoot)
{
    QDir root(undoRoot);
    if (!root.exists())
        return;
    // Every instance folder X has its lock X.lock beside it, taken before the
    // folder is made; a folder whose lock can be taken belongs to no one.
    QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& f : root.entryList({QStringLiteral("*") + kLockSuffix}, QDir::Files | QDir::Hidden))
        names << f.chopped(kLockSuffix.size());
    names.removeDuplicates();
    for (const QString& name : names) {
        UndoFolderLock lock(root.filePath(name + kLockSuffix));
        if (!lock.tryLock())
            continue;   // a running editor's folder
        QDir(root.filePath(name)).removeRecursively();
        lock.unlockAndRemove();
    }
}

void TUndoManager::ReleaseUndoFolder()
{
    // A snapshot still being written goes with the folder; its outcome is no news.
    finishWrite();
    m_finished.reset();
    if (m_lock) {
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
        m_lock->unlockAndRemove();
        m_lock.reset();
    }
    m_folder.clear();
    m_enabled = false;
    m_log.Reset(m_log.Modified(m_cursor, canvasKey()));
    m_open.active = false;
    m_top = m_cursor = 0;
    m_canUndo = m_canRedo = false;
    m_stamps.fill(SlotStamp{});
    m_headers = {};
}

QString TUndoManager::bitmapPath(int n) const
{
    return AppPaths::join(m_folder, QStringLiteral("bmp%1.bmp").arg(n));
}

QString TUndoManager::planesPath(int n) const
{
    return AppPaths::join(m_folder, QStringLiteral("hly%1.hly").arg(n));
}

void TUndoManager::finishWrite() const
{
    if (std::optional<SnapshotWriter::Result> r = m_writer.Wait())
        m_finished = r;
}

QString TUndoManager::BitmapFile(int n) const
{
    finishWrite();
    return bitmapPath(n);
}

QString TUndoManager::PlanesFile(int n) const
{
    finishWrite();
    return planesPath(n);
}

QString TUndoManager::UndoFolder() const
{
    finishWrite();
    return m_folder;
}

void TUndoManager::settle()
{
    finishWrite();
    std::optional<SnapshotWriter::Result> r;
    r.swap(m_finished);
    if (!r || r->ok)
        return;
    // The snapshot never reached the disk: the edit after it could not be
    // undone alone, so nothing before it may be undone either.
    endHistory();
    m_enabled = false;
    // The commands are greyed before the message is read.
    if (m_historyEnded)
        m_historyEnded();
    fail(PaintMsg::UndoSnapshotUnwritable, r->failedPath, true);
}

void TUndoManager::endHistory()
{
    finishWrite();
    m_log.Reset(m_log.Modified(m_cursor, canvasKey()));
    m_open.active = false;
    if (!m_folder.isEmpty()) {
        for (int n = 1; n <= MaxSnapshots; ++n) {
            QFile::remove(bitmapPath(n));
            QFile::remove(planesPath(n));
        }
        QFile::remove(AppPaths::join(m_folder, QStringLiteral("oldest.bmp")));
        QFile::remove(AppPaths::join(m_folder, QStringLiteral("oldest.hly")));
    }
    m_stamps.fill(SlotStamp{});
    m_headers = {};
    m_top = m_cursor = 0;
    m_canUndo = m_canRedo = false;
}

void TUndoManager::takeInFailedWrite()
{
    // A message box in the middle of a stroke would take the mouse from the
    // tool: wait until the button is let go.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        && QGuiApplication::mouseButtons() != Qt::NoButton) {
        QTimer::singleShot(100, m_notifier.get(), [this] { takeInFailedWrite(); });
        return;
    }
    settle();
}

void TUndoManager::fail(PaintMsg id, const QString& path, bool disable)
{
    const bool en = m_doc.EnglishInterface;
    m_lastError = path.isNull() ? PaintText(id, en) : PaintText(id, en).arg(path);
    if (disable)
        m_enabled = false;
    if (m_prompts)
        m_prompts->message(PaintText(PaintMsg::CaptionInformation, en), m_lastError, Prompts::Icon::Warning);
}

void TUndoManager::failNamingFolder(const QString& folder)
{
    // The fixed text, then the folder, so the user knows where to look.
    const bool en = m_doc.EnglishInterface;
    m_lastError = PaintText(PaintMsg::CannotCreateTemp, en) + QStringLiteral(": ") + QDir::toNativeSeparators(folder);
    m_enabled = false;
    if (m_prompts)
        m_prompts->message(PaintText(PaintMsg::CaptionInformation, en), m_lastError, Prompts::Icon::Warning);
}

QString TUndoManager::SetUndoFolder(const QString& base)
{
    ReleaseUndoFolder();
    m_headers = {};
    const QString root = AppPaths::join(base, QStringLiteral("Undo"));
    if (!QDir().mkpath(root) || !QFileInfo(root).isWritable()) {
        failNamingFolder(root);
        return QString();
    }
    RemoveStaleFolders(root);
    // Lock first, folder second: a folder is never seen without its owner's
    // lock. Another editor cleaning up may hold a fresh lock file for a
    // moment (it is no one's yet): then another name is tried.
    std::unique_ptr<UndoFolderLock> lock;
    QString folder;
    for (int attempt = 0; attempt < 3 && !lock; ++attempt) {
        const QString name = QStringLiteral("%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        auto candidate = std::make_unique<UndoFolderLock>(AppPaths::join(root, name + kLockSuffix));
        if (candidate->tryLock()) {
            lock = std::move(candidate);
            folder = AppPaths::join(root, name);
        }
    }
    // The snapshots are the user's drawing: only the user may read them.
    if (!lock || !QDir().mkpath(folder)
        || !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        if (lock)
            lock->unlockAndRemove();
        failNamingFolder(folder.isEmpty() ? root : folder);
        return QString();
    }
    m_lock = std::move(lock);
    m_folder = folder;
    m_enabled = true;
    m_lastError.clear();
    return m_folder;
}

void TUndoManager::ClearHistory()
{
    // A write under way belongs to the history being cleared: its failure is no news.
    finishWrite();
    m_finished.reset();
    if (!m_folder.isEmpty()) {
        for (int n = 1; n <= MaxSnapshots; ++n) {
            QFile::remove(bitmapPath(n));
            QFile::remove(planesPath(n));
        }
        // A new document gets a new chance when the folder is usable again.
        if (!m_enabled && QFileInfo(m_folder).isDir() && QFileInfo(m_folder).isWritable())
            m_enabled = true;
    }
    m_stamps.fill(SlotStamp{});
    m_headers = {};
    m_log.Reset(m_log.Modified(m_cursor, canvasKey()));
    m_open.active = false;
    m_top = m_cursor = 0;
    m_canUndo = m_canRedo = false;
    // A new document: the snapshot buffer is made ready now, while the
    // document loads, rather than by the first edit.
    if (m_enabled && m_bitmap && !m_bitmap->isNull() && m_bitmap->format() == QImage::Format_Indexed8) {
        const qint64 stride = (qint64(m_bitmap->width()) + 3) & ~qint64(3);
        m_writer.Prepare(kBmpHeaderSize + stride * m_bitmap->height()
                         + 1 + 2 * qint64(std::max(m_doc.PatternWidth, 0)) * std::max(m_doc.PatternHeight, 0) + kSettingsSize);
    }
}

bool TUndoManager::writeSnapshot(int n)
{
    HeaderState& hs = m_headers[size_t(n)];
    for (size_t i = 0; i < m_doc.RoundsTable.size(); ++i) {
        hs.rounds[3 * i] = m_doc.RoundsTable[i].Begin;
        hs.rounds[3 * i + 1] = m_doc.RoundsTable[i].End;
        hs.rounds[3 * i + 2] = m_doc.RoundsTable[i].Times;
    }
    hs.speeds = m_doc.ControlAreaSizes;
    hs.valid = true;
    // The snapshot is copied into the writer's buffer here, on the interface
    // thread, and written to disk in the background.
    const QImage& img = *m_bitmap;
    const QByteArray header = bmpHeader(img);
    const qint64 stride = (qint64(img.width()) + 3) & ~qint64(3);
    const qint64 bitmapBytes = header.size() + stride * img.height();
    const int W = std::max(m_doc.PatternWidth, 0), H = std::max(m_doc.PatternHeight, 0);
    // The knitting settings that the layer dialogs change travel with the planes.
    const QByteArray settings = encodeSettings(m_doc);
    const qint64 planesBytes = 1 + 2 * qint64(W) * H + settings.size();
    std::optional<SnapshotWriter::Result> previous;
    char* out = m_writer.Begin(bitmapBytes, planesBytes, &previous);
    if (previous)
        m_finished = previous;

    // The planes file: EditLayer, then per row the composed stitch bytes of
    // both planes (the canvas is composed into the edited plane on the way).
    const int layer = m_doc.EditLayer;
    const ComposeRule rule = composeRule(layer, m_doc.Index1F);
    const bool canCompose = img.width() >= W && img.height() >= H && layer >= 0 && layer <= LayerMainShuttle;
    const int composed = layer >= LayerHeel ? 1 : 0;
    uint8_t* planesOut = reinterpret_cast<uint8_t*>(out + bitmapBytes);
    *planesOut = uint8_t(layer);
    auto copyPlaneRows = [&](int from, int to) {
        uint8_t* p = planesOut + 1 + 2 * qint64(W) * from;
        for (int y = from; y < to; ++y) {
            for (int k = 0; k < 2; ++k, p += W) {
                Plane& plane = k == 0 ? m_doc.StitchPlane : m_doc.ShuttlePlane;
                if (size_t(y) >= plane.size() || plane[size_t(y)].size() < size_t(W)) {
                    std::memset(p, 0, size_t(W));
                    continue;
                }
                uint8_t* row = plane[size_t(y)].data();
                if (k == composed && canCompose)
                    composeRow(rule, layer, uint8_t(m_doc.Index1F), img.constScanLine(y), row, p, W);
                else
                    std::memcpy(p, row, size_t(W));
            }
        }
    };
    // On a large pattern a second thread copies most plane rows meanwhile
    // (each thread its own rows), so the interface thread copies about half.
    const bool large = bitmapBytes + planesBytes > (qint64(8) << 20);
    const int split = large ? int(std::clamp<qint64>((qint64(H) * 3) / 4, 0, H)) : 0;
    std::future<void> helper;
    if (split > 0)
        helper = std::async(std::launch::async, copyPlaneRows, 0, split);

    // The bitmap: header and palette, then the scan lines (4-byte aligned like BMP rows).
    std::memcpy(out, header.constData(), size_t(header.size()));
    char* pixels = out + header.size();
    if (img.bytesPerLine() == stride) {
        std::memcpy(pixels, img.constBits(), size_t(stride * img.height()));
    } else {
        for (int y = 0; y < img.height(); ++y) {
            std::memcpy(pixels + stride * y, img.constScanLine(y), size_t(img.width()));
            std::memset(pixels + stride * y + img.width(), 0, size_t(stride - img.width()));
        }
    }
    copyPlaneRows(split, H);
    if (helper.valid())
        helper.get();
    std::memcpy(planesOut + 1 + 2 * qint64(W) * H, settings.constData(), size_t(settings.size()));
    m_stamps[size_t(n)] = SlotStamp{bitmapBytes, planesBytes};
    QObject* notifier = m_notifier.get();
    m_writer.Start(n, bitmapPath(n), planesPath(n), [this, notifier](const SnapshotWriter::Result& r) {
        // The notifier outlives every write (the manager waits for the write
        // before it goes), so posting to it is safe.
        if (!r.ok)
            QMetaObject::invokeMethod(notifier, [this] { takeInFailedWrite(); }, Qt::QueuedConnection);
    });
    return true;
}

bool TUndoManager::SaveUndoState()
{
    return saveState(StepKind::Changed, QString());
}

bool TUndoManager::SaveTentativeState()
{
    return saveState(StepKind::Tentative, QString());
}

bool TUndoManager::saveState(StepKind kind, const QString& name)
{
    settle();
    m_log.CloseTentative(canvasKey());
    m_lastShifted = false;
    // Whenever no snapshot is taken, the change that follows could not be
    // undone alone: the history ends, so Undo never jumps over it, and the
    // saved state is out of reach.
    auto none = [&] {
        endHistory();
        if (kind != StepKind::Present)
            m_log.Unreachable();
        return false;
    };
    if (m_folder.isEmpty() || !m_enabled || !m_bitmap || m_bitmap->isNull()
        || m_bitmap->format() != QImage::Format_Indexed8)
        return none();
    if (!QFileInfo(m_folder).isDir() && !QDir().mkpath(m_folder)) {
        none();
        fail(PaintMsg::UndoFolderUncreatable, m_folder, true);
        return false;
    }
    if (m_cursor >= MaxSnapshots) {
        // The oldest pair is set aside, the others move down one slot, and
        // the oldest pair's files become the newest slot's: the background
        // write rewrites them in place (see AtomicFile::rewriteScratch),
        // which costs a busy disk far less than new files, and nothing is
        // deleted on the interface thread (freeing 75 MB of cached pages
        // takes the kernel milliseconds).
        const QString asideBitmap = AppPaths::join(m_folder, QStringLiteral("oldest.bmp"));
        const QString asidePlanes = AppPaths::join(m_folder, QStringLiteral("oldest.hly"));
        QFile::remove(asideBitmap);   // normally absent
        QFile::remove(asidePlanes);
        const bool aside = QFile::rename(bitmapPath(1), asideBitmap) && QFile::rename(planesPath(1), asidePlanes);
        if (!aside) {
            QFile::remove(bitmapPath(1));
            QFile::remove(planesPath(1));
        }
        for (int n = 2; n <= MaxSnapshots; ++n) {
            QFile::rename(bitmapPath(n), bitmapPath(n - 1));
            QFile::rename(planesPath(n), planesPath(n - 1));
            m_headers[size_t(n - 1)] = m_headers[size_t(n)];
            m_stamps[size_t(n - 1)] = m_stamps[size_t(n)];
        }
        if (!aside || !QFile::rename(asideBitmap, bitmapPath(MaxSnapshots))
            || !QFile::rename(asidePlanes, planesPath(MaxSnapshots))) {
            // Not recycled (a rename failed): the oldest goes, the write makes new files.
            QFile::remove(asideBitmap);
            QFile::remove(asidePlanes);
        }
        m_stamps[MaxSnapshots] = SlotStamp{};
        m_log.DropOldest();
        m_lastShifted = true;
        if (!writeSnapshot(MaxSnapshots))
            return none();
    } else {
        if (!writeSnapshot(m_cursor + 1))
            return none();
        ++m_cursor;
        m_top = m_cursor;
    }
    if (kind != StepKind::Present)
        m_log.NewStep(m_cursor, name, kind == StepKind::Changed, kind == StepKind::Tentative, canvasKey());
    m_canRedo = false;
    m_canUndo = true;
    return true;
}

bool TUndoManager::BeginStep(const QString& name)
{
    m_open = OpenStep{true, false, 0, m_cursor, m_top, m_canUndo, m_canRedo, m_log};
    if (!saveState(StepKind::Edit, name)) {
        m_open.active = false;
        return false;
    }
    m_open.shifted = m_lastShifted;
    m_open.slot = m_cursor;
    return true;
}

void TUndoManager::CommitStep()
{
    if (m_open.active)
        m_log.MarkChanged(m_cursor);
    m_open.active = false;
}

bool TUndoManager::RollbackStep()
{
    if (!m_open.active)
        return false;
    const OpenStep open = m_open;
    m_open.active = false;
    settle();
    // The snapshot failed to reach the disk (the history ended): nothing to bring back.
    if (m_top < open.slot || !loadSnapshot(open.slot)) {
        m_log.Unreachable();
        return false;
    }
    if (open.shifted) {
        // The oldest state is gone for good; the rest is as before: the
        // state shown is the newest snapshot, as after an undo, and undo
        // reaches as far back as it did.
        m_cursor = MaxSnapshots - 1;
        m_top = MaxSnapshots;
        m_canUndo = true;
        m_canRedo = false;
    } else {
        m_cursor = open.cursor;
        m_top = open.top;
        m_canUndo = open.canUndo;
        m_canRedo = open.canRedo;
        m_log = open.log;
    }
    m_log.CloseTentative(canvasKey());
    return true;
}

void TUndoManager::ChangedOutsideHistory()
{
    m_log.Unreachable();
}

void TUndoManager::SetClean()
{
    m_log.CloseTentative(canvasKey());
    m_log.SetClean(m_cursor);
}

bool TUndoManager::Modified() const
{
    return m_log.Modified(m_cursor, canvasKey());
}

// --- reading ---

QByteArray TUndoManager::EncodeBmp(const QImage& bitmap)
{
    QByteArray out = bmpHeader(bitmap);
    const qint64 stride = (qint64(bitmap.width()) + 3) & ~qint64(3);
    const qsizetype at = out.size();
    out.resize(at + stride * bitmap.height());
    std::memset(out.data() + at, 0, size_t(stride * bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(out.data() + at + stride * y, bitmap.constScanLine(y), size_t(bitmap.width()));
    return out;
}

namespace {
// Where the rows of an 8-bit BMP are, from its first bytes (`head`) and the
// whole file's size; the colour table is read from `head`.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    qint64 offset = 0;
    qint64 stride = 0;
    QList<QRgb> table;
};

bool parseBmp(const QByteArray& head, qint64 fileSize, BmpLayout& out, QString* error)
{
    auto bad = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    ByteReader r(head);
    if (!r.has(0, 54) || r.u8(0) != 'B' || r.u8(1) != 'M')
        return bad("not a BMP file");
    const uint32_t offset = r.u32(10), infoSize = r.u32(14);
    const int32_t w = r.i32(18), hRaw = r.i32(22);
    if (infoSize < 40 || r.u16(28) != 8 || r.u32(30) != 0)
        return bad("not an uncompressed 8-bit BMP");
    if (w <= 0 || hRaw == 0 || w > 65535 || hRaw > 65535 || hRaw < -65535)
        return bad("bad picture size");
    out.topDown = hRaw < 0;
    out.width = w;
    out.height = out.topDown ? -hRaw : hRaw;
    uint32_t colours = r.u32(46);
    if (colours == 0 || colours > 256)
        colours = 256;
    const qint64 paletteAt = 14 + qint64(infoSize);
    out.stride = (qint64(w) + 3) & ~qint64(3);
    out.offset = offset;
    if (paletteAt + colours * 4 > head.size() || qint64(offset) < paletteAt + colours * 4
        || qint64(offset) + out.stride * out.height > fileSize)
        return bad("the file is short");
    out.table.clear();
    out.table.reserve(256);
    for (uint32_t i = 0; i < colours; ++i) {
        const int at = int(paletteAt + 4 * i);
        out.table.append(qRgb(r.u8(at + 2), r.u8(at + 1), r.u8(at)));
    }
    while (out.table.size() < 256)
        out.table.append(qRgb(0, 0, 0));
    return true;
}

// Reads exactly n bytes; false on a short read or an error.
bool readExactly(QFile& f, char* to, qint64 n)
{
    while (n > 0) {
        const qint64 got = f.read(to, n);
        if (got <= 0)
            return false;
        to += got;
        n -= got;
    }
    return true;
}

// The most of a BMP's head that holds its colour table (header sizes beyond
// this are not ours).
constexpr qint64 kBmpHeadLimit = 64 * 1024;
}

QImage TUndoManager::DecodeBmp(const QByteArray& data, QString* error)
{
    BmpLayout L;
    if (!parseBmp(data, data.size(), L, error))
        return QImage();
    QImage img(L.width, L.height, QImage::Format_Indexed8);
    if (img.isNull()) {
        if (error)
            *error = QStringLiteral("out of memory");
        return QImage();
    }
    img.setColorTable(L.table);
    const char* px = data.constData() + L.offset;
    for (int y = 0; y < L.height; ++y) {
        const int src = L.topDown ? y : L.height - 1 - y;
        std::memcpy(img.scanLine(y), px + L.stride * src, size_t(L.width));
    }
    return img;
}

bool TUndoManager::loadSnapshot(int n)
{
    if (m_writer.PendingSlot() == n) {
        settle();
        if (n > m_top)
            return false;   // it never reached the disk (reported)
    }
    const QString bmpPath = bitmapPath(n), hlyPath = planesPath(n);
    auto damaged = [&](const QString& path) {
        fail(PaintMsg::UndoSnapshotDamaged, path, false);
        return false;
    };
    // Only the snapshot this manager wrote is taken back: a file of another
    // size was changed by someone else and would bring in a foreign picture.
    const SlotStamp stamp = n >= 1 && n <= MaxSnapshots ? m_stamps[size_t(n)] : SlotStamp{};
    QFile bf(bmpPath);
    if (!bf.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || bf.size() != stamp.bitmapBytes)
        return damaged(bmpPath);
    const qint64 bmpSize = bf.size();
    BmpLayout L;
    QString why;
    if (!parseBmp(bf.read(std::min(bmpSize, kBmpHeadLimit)), bmpSize, L, &why) || L.width <= 16)
        return damaged(bmpPath);
    const int W = L.width - 16, H = L.height;
    QFile pf(hlyPath);
    const qint64 planeBytes = 1 + 2 * qint64(W) * H;
    if (!pf.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || (pf.size() != planeBytes && pf.size() != planeBytes + kSettingsSize) || pf.size() != stamp.planesBytes)
        return damaged(hlyPath);
    const bool withSettings = pf.size() == planeBytes + kSettingsSize;
    char layer = 0;
    if (!readExactly(pf, &layer, 1) || uint8_t(layer) > LayerMainShuttle)
        return damaged(hlyPath);

    // Both files were found whole; only now the document changes. The rows
    // are read straight into the canvas and the planes (a canvas of another
    // size is made new), so an undo on a large pattern needs only a few
    // megabytes beside the document. Past this point only a disk failing
    // under files of the right size can stop the read; that is reported.
    if (m_bitmap->width() != L.width || m_bitmap->height() != L.height
        || m_bitmap->format() != QImage::Format_Indexed8) {
        QImage fresh(L.width, L.height, QImage::Format_Indexed8);
        if (fresh.isNull())
            return damaged(bmpPath);
        *m_bitmap = std::move(fresh);
    }
    QImage& img = *m_bitmap;
    if (!bf.seek(L.offset))
        return damaged(bmpPath);
    if (L.topDown && img.bytesPerLine() == L.stride) {
        if (!readExactly(bf, reinterpret_cast<char*>(img.bits()), L.stride * H))
            return damaged(bmpPath);
    } else {
        std::vector<char> row(size_t(L.stride));
        for (int i = 0; i < H; ++i) {
            if (!readExactly(bf, row.data(), L.stride))
                return damaged(bmpPath);
            std::memcpy(img.scanLine(L.topDown ? i : H - 1 - i), row.data(), size_t(L.width));
        }
    }
    bf.close();

    // The planes come in blocks of a few megabytes.
    if (W != m_doc.PatternWidth || H != m_doc.PatternHeight)
        m_doc.SetPatternSize(W, H);
    for (Plane* plane : {&m_doc.StitchPlane, &m_doc.ShuttlePlane}) {
        plane->resize(size_t(H));
        for (PlaneRow& row : *plane)
            row.resize(size_t(W) + 2, 0);
    }
    m_doc.SetEditLayer(uint8_t(layer));
    const int rowsPerBlock = int(std::clamp<qint64>((qint64(4) << 20) / std::max<qint64>(2 * qint64(W), 1), 1, std::max(H, 1)));
    std::vector<char> block(size_t(2 * qint64(W) * rowsPerBlock));
    for (int y0 = 0; y0 < H; y0 += rowsPerBlock) {
        const int rows = std::min(rowsPerBlock, H - y0);
        if (!readExactly(pf, block.data(), 2 * qint64(W) * rows))
            return damaged(hlyPath);
        const char* p = block.data();
        for (int y = y0; y < y0 + rows; ++y, p += 2 * W) {
            std::memcpy(m_doc.StitchPlane[size_t(y)].data(), p, size_t(W));
            std::memcpy(m_doc.ShuttlePlane[size_t(y)].data(), p + W, size_t(W));
        }
    }
    if (withSettings) {
        char settings[kSettingsSize];
        if (!readExactly(pf, settings, kSettingsSize))
            return damaged(hlyPath);
        decodeSettings(m_doc, settings);
    }
    if (const HeaderState& hs = m_headers[size_t(n)]; hs.valid) {
        std::array<RoundEntry, 10> rounds{};
        for (size_t i = 0; i < rounds.size(); ++i)
            rounds[i] = {hs.rounds[3 * i], hs.rounds[3 * i + 1], hs.rounds[3 * i + 2]};
        m_doc.SetRoundsTable(rounds);
        m_doc.SetControlAreaSizes(hs.speeds[0], hs.speeds[1]);
    }
    img.setColorTable(L.table);
    m_doc.Palette.SetAllRgb(L.table);
    m_lastError.clear();
    return true;
}

bool TUndoManager::Undo()
{
    settle();
    m_open.active = false;
    m_log.CloseTentative(canvasKey());
    if (m_cursor == m_top) {
        // The present state becomes the newest snapshot so Redo can return
        // to it; it must be on disk before the picture changes, or Redo
        // could not bring it back (a failed write ends the history here).
        if (!saveState(StepKind::Present, QString()))
            return false;
        settle();
        if (m_top == 0)
            return false;
        --m_cursor;
    }
    if (m_cursor <= 0) {
        m_canUndo = false;
        return false;
    }
    if (!loadSnapshot(m_cursor))
        return false;
    --m_cursor;
    m_canUndo = m_cursor > 0;
    m_canRedo = m_cursor + 1 < m_top;
    return true;
}

bool TUndoManager::Redo()
{
    settle();
    m_open.active = false;
    m_log.CloseTentative(canvasKey());
    if (m_cursor + 1 >= m_top)
        return false;
    if (!loadSnapshot(m_cursor + 2))
        return false;
    ++m_cursor;
    m_canRedo = m_cursor + 1 < m_top;
    m_canUndo = true;
    return true;
}
