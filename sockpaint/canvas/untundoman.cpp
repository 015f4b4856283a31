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

#include "common/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xxhash.h>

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

// Composes one row into the plane row. Only bytes that change are stored:
// on an unchanged picture the pass over it then only reads.
void composeRow(const ComposeRule& t, int layer, uint8_t f1, const uint8_t* pix, uint8_t* plane, int w)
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
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(r, a)) != 0xFFFF)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), r);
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
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(r, a)) != 0xFFFF)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + x), r);
        }
    }
#endif
    for (; x < w; ++x) {
        const uint8_t p = pix[x];
        const uint8_t v = uint8_t((plane[x] & t.keep[p]) + t.add[p]);
        if (v != plane[x])
            plane[x] = v;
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
    m_slots.fill(SlotInfo{});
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
    m_slots.fill(SlotInfo{});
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
    m_slots.fill(SlotInfo{});
    m_headers = {};
    m_log.Reset(m_log.Modified(m_cursor, canvasKey()));
    m_open.active = false;
    m_top = m_cursor = 0;
    m_canUndo = m_canRedo = false;
}

namespace {
// Blocks of about this many raw bytes (canvas and plane rows together): a
// pencil click costs one block, and blocks compress well on their own.
constexpr qint64 kBlockTarget = 256 * 1024;
// Above this much work a second thread takes half of a pass.
constexpr qint64 kParallelBytes = qint64(8) << 20;
// The raw bytes that may wait for the writer before an edit waits for it.
constexpr qint64 kQueueLimit = qint64(96) << 20;
constexpr int kPaletteBytes = 256 * 4;

// A snapshot's raw rows in memory: the canvas rows, then the plane rows
// (per row the stitch bytes, then the shuttle bytes), each block in its place.
qint64 rawBytes(const SnapshotFile::Layout& c, const SnapshotFile::Layout& p)
{
    return qint64(c.rows) * c.rowBytes + qint64(p.rows) * p.rowBytes;
}
qint64 canvasAt(const SnapshotFile::Layout& c, uint32_t b) { return qint64(c.first(b)) * c.rowBytes; }
qint64 planesAt(const SnapshotFile::Layout& c, const SnapshotFile::Layout& p, uint32_t b)
{
    return qint64(c.rows) * c.rowBytes + qint64(p.first(b)) * p.rowBytes;
}

// Memory for a snapshot's raw rows, straight from the system and given back
// to it as soon as the rows are packed (the heap would keep it). Only the
// pages written are backed, each by the thread that writes it first, so the
// two threads of a pass share the cost of fresh pages. (Backing all at once,
// or with large pages, was slower here: one thread pays for all, and where
// the system compacts memory for large pages a fault can stall.)
class PageBuffer {
public:
    PageBuffer() = default;
    explicit PageBuffer(qint64 bytes)
    {
        if (bytes <= 0)
            return;
        void* p = ::mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return;
        m_data = static_cast<char*>(p);
        m_size = size_t(bytes);
    }
    ~PageBuffer() { reset(); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    PageBuffer(PageBuffer&& o) noexcept : m_data(std::exchange(o.m_data, nullptr)), m_size(std::exchange(o.m_size, 0)) {}
    PageBuffer& operator=(PageBuffer&& o) noexcept
    {
        if (this != &o) {
            reset();
            m_data = std::exchange(o.m_data, nullptr);
            m_size = std::exchange(o.m_size, 0);
        }
        return *this;
    }
    void reset()
    {
        if (m_data)
            ::munmap(m_data, m_size);
        m_data = nullptr;
        m_size = 0;
    }
    char* data() const { return m_data; }
    bool valid() const { return m_data != nullptr; }

private:
    char* m_data = nullptr;
    size_t m_size = 0;
};

class Hasher {
public:
    Hasher() : m_state(XXH3_createState()) {}
    ~Hasher() { XXH3_freeState(m_state); }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;
    void reset() { XXH3_128bits_reset(m_state); }
    void add(const void* p, size_t n) { XXH3_128bits_update(m_state, p, n); }
    SnapshotHash digest() const
    {
        const XXH128_hash_t h = XXH3_128bits_digest(m_state);
        return SnapshotHash{h.low64, h.high64};
    }

private:
    XXH3_state_t* m_state;
};

SnapshotHash hashBlock(const char* canvas, qint64 canvasBytes, const char* planes, qint64 planeBytes)
{
    Hasher h;
    h.reset();
    h.add(canvas, size_t(canvasBytes));
    h.add(planes, size_t(planeBytes));
    return h.digest();
}

// Runs fn(from, to) over [0, count): on a large job half on a second thread.
template <class F>
void splitWork(uint32_t count, bool large, F fn)
{
    if (!large || count < 2) {
        fn(0u, count);
        return;
    }
    const uint32_t mid = count / 2;
    std::future<void> other = std::async(std::launch::async, [&fn, mid] { fn(0u, mid); });
    fn(mid, count);
    other.get();
}

QByteArray paletteBytes(const QImage& img)
{
    QByteArray out(kPaletteBytes, '\0');
    const QList<QRgb> table = img.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        out[4 * i] = char(qBlue(c));
        out[4 * i + 1] = char(qGreen(c));
        out[4 * i + 2] = char(qRed(c));
    }
    return out;
}

QList<QRgb> paletteFrom(const QByteArray& bytes)
{
    QList<QRgb> table;
    table.reserve(256);
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(uint8_t(bytes[4 * i + 2]), uint8_t(bytes[4 * i + 1]), uint8_t(bytes[4 * i])));
    return table;
}

// What the writer needs for one snapshot: the changed blocks' raw rows.
struct SnapshotJob {
    SnapshotFile::Layout canvas;
    SnapshotFile::Layout planes;
    QByteArray palette;
    QByteArray planesExtra;
    std::vector<uint32_t> blocks;
    PageBuffer raw;
    QString bitmapPath;
    QString planesPath;
};

bool writeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    const AtomicFile::Piece piece{bytes.constData(), bytes.size()};
    return AtomicFile::rewriteScratch(path, std::span<const AtomicFile::Piece>(&piece, 1), reason);
}

SnapshotWriter::Result runSnapshotJob(int slot, SnapshotJob& job)
{
    SnapshotWriter::Result r;
    r.slot = slot;
    const size_t count = job.blocks.size();
    std::vector<std::pair<uint32_t, QByteArray>> canvasOut(count), planesOut(count);
    // One thread: the writer runs beside the interface thread, which must keep a core.
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i) {
        const uint32_t b = job.blocks[i];
        canvasOut[i] = {b, SnapshotFile::CompressBlock(job.raw.data() + canvasAt(job.canvas, b), job.canvas.blockBytes(b))};
        planesOut[i] = {b, SnapshotFile::CompressBlock(job.raw.data() + planesAt(job.canvas, job.planes, b),
                                                       job.planes.blockBytes(b))};
        ok = !canvasOut[i].second.isEmpty() && !planesOut[i].second.isEmpty();
    }
    job.raw.reset();   // the raw rows go as soon as they are packed
    if (!ok) {
        r.ok = false;
        r.failedPath = job.bitmapPath;
        r.reason = QStringLiteral("cannot compress");
        return r;
    }
    if (!writeFile(job.bitmapPath, SnapshotFile::Assemble(SnapshotFile::KindBitmap, job.canvas, job.palette, canvasOut),
                   &r.reason)) {
        r.ok = false;
        r.failedPath = job.bitmapPath;
    } else if (!writeFile(job.planesPath,
                          SnapshotFile::Assemble(SnapshotFile::KindPlanes, job.planes, job.planesExtra, planesOut),
                          &r.reason)) {
        // Never half a snapshot.
        QFile::remove(job.bitmapPath);
        r.ok = false;
        r.failedPath = job.planesPath;
    }
    return r;
}

// The oldest snapshot's file goes; the next one (which holds only what
// changed) takes over the blocks it lacks from it and becomes the first.
// Usually the oldest file takes in the next one's few blocks instead:
// appended, with its table rewritten, so a click in a long session costs a
// few kilobytes of writing, not a rewrite of the whole picture. Once the
// bytes no entry names would outweigh the live ones, the file is written anew.
bool mergeIntoFirst(const QString& first, const QString& second, QString* reason)
{
    QFile b(second);
    if (!b.open(QIODevice::ReadOnly)) {
        *reason = QStringLiteral("cannot read");
        return false;
    }
    const QByteArray newer = b.readAll();
    b.close();
    SnapshotFile::Header hn;
    if (!SnapshotFile::ParseHeader(newer, hn, reason))
        return false;
    if (hn.entries.size() == hn.layout.blocks) {
        // The next one holds every block already.
        QFile::remove(first);
        if (!QFile::rename(second, first)) {
            *reason = QStringLiteral("cannot rename");
            return false;
        }
        return true;
    }
    QFile a(first);
    SnapshotFile::Header ho;
    if (!a.open(QIODevice::ReadWrite) || !SnapshotFile::ReadHeader(a, ho, reason))
        return false;
    if (!(ho.layout == hn.layout) || ho.entries.size() != ho.layout.blocks || ho.kind != hn.kind
        || ho.extra.size() != hn.extra.size()) {
        *reason = QStringLiteral("snapshots do not match");
        return false;
    }
    // The merged table: the newer block where there is one, else the older.
    std::vector<SnapshotFile::Entry> merged = ho.entries;
    std::vector<const SnapshotFile::Entry*> fromNewer;
    qint64 appended = 0, live = 0;
    size_t j = 0;
    for (SnapshotFile::Entry& e : merged) {
        if (j < hn.entries.size() && hn.entries[j].block == e.block) {
            fromNewer.push_back(&hn.entries[j]);
            appended += hn.entries[j].size;
            e.size = hn.entries[j].size;
            ++j;
        }
        live += e.size;
    }
    const qint64 fileSize = a.size();
    if (fileSize + appended > 2 * live + (qint64(1) << 20)) {
        // Rewritten whole: the older blocks read back, the newer ones taken over.
        std::vector<std::pair<uint32_t, QByteArray>> blocks;
        blocks.reserve(merged.size());
        j = 0;
        for (const SnapshotFile::Entry& e : ho.entries) {
            if (j < hn.entries.size() && hn.entries[j].block == e.block) {
                const SnapshotFile::Entry& f = hn.entries[j++];
                blocks.emplace_back(f.block, newer.mid(qsizetype(f.offset), f.size));
                continue;
            }
            if (!a.seek(e.offset)) {
                *reason = QStringLiteral("cannot read");
                return false;
            }
            QByteArray bytes = a.read(e.size);
            if (bytes.size() != qsizetype(e.size)) {
                *reason = QStringLiteral("the snapshot is short");
                return false;
            }
            blocks.emplace_back(e.block, std::move(bytes));
        }
        a.close();
        if (!writeFile(first, SnapshotFile::Assemble(hn.kind, hn.layout, hn.extra, blocks), reason))
            return false;
        QFile::remove(second);
        return true;
    }
    // Appended: the blocks first, then the table that names them.
    qint64 at = fileSize;
    size_t k = 0;
    bool ok = a.seek(at);
    for (SnapshotFile::Entry& e : merged) {
        if (!ok || k >= fromNewer.size() || fromNewer[k]->block != e.block)
            continue;
        const SnapshotFile::Entry& f = *fromNewer[k++];
        ok = a.write(newer.constData() + f.offset, f.size) == qint64(f.size);
        e.offset = at;
        at += f.size;
    }
    const QByteArray table = SnapshotFile::EncodeTable(hn.extra, merged);
    ok = ok && a.seek(SnapshotFile::HeadSize) && a.write(table) == table.size() && a.flush();
    if (!ok) {
        *reason = a.errorString();
        a.close();
        QFile::remove(first);   // never a half-changed snapshot
        return false;
    }
    a.close();
    QFile::remove(second);
    return true;
}
}

struct TUndoManager::Pass {
    bool compose = false;   // compose the canvas into the edited plane first
    const SlotInfo* against = nullptr;
    SnapshotFile::Layout canvas;
    SnapshotFile::Layout planes;
    std::vector<SnapshotHash> hashes;
    std::vector<uint8_t> changed;
    char* copyTo = nullptr;
};

void TUndoManager::passOverDocument(Pass& p)
{
    const QImage& img = *m_bitmap;
    const int W = int(p.planes.rowBytes / 2);
    const int H = int(p.planes.rows);
    const int layer = m_doc.EditLayer;
    const ComposeRule rule = composeRule(layer, m_doc.Index1F);
    const bool canCompose = p.compose && img.width() >= W && img.height() >= H && layer >= 0 && layer <= LayerMainShuttle;
    const int composed = layer >= LayerHeel ? 1 : 0;
    const uint8_t f1 = uint8_t(m_doc.Index1F);
    const uint32_t blocks = p.canvas.blocks;
    p.hashes.assign(blocks, SnapshotHash{});
    p.changed.assign(blocks, 0);
    const std::vector<uint8_t> zeros(size_t(W), 0);
    auto planeRow = [this, W](int k, uint32_t y) -> uint8_t* {
        Plane& plane = k == 0 ? m_doc.StitchPlane : m_doc.ShuttlePlane;
        if (size_t(y) >= plane.size() || plane[size_t(y)].size() < size_t(W))
            return nullptr;
        return plane[size_t(y)].data();
    };
    const qint64 total = qint64(p.canvas.rows) * p.canvas.rowBytes + qint64(H) * 2 * W;
    splitWork(blocks, total > kParallelBytes, [&](uint32_t from, uint32_t to) {
        Hasher h;
        for (uint32_t b = from; b < to; ++b) {
            h.reset();
            for (uint32_t y = p.canvas.first(b); y < p.canvas.end(b); ++y)
                h.add(img.constScanLine(int(y)), p.canvas.rowBytes);
            for (uint32_t y = p.planes.first(b); y < p.planes.end(b); ++y) {
                for (int k = 0; k < 2; ++k) {
                    uint8_t* row = planeRow(k, y);
                    if (row && k == composed && canCompose)
                        composeRow(rule, layer, f1, img.constScanLine(int(y)), row, W);
                    h.add(row ? row : zeros.data(), size_t(W));
                }
            }
            p.hashes[b] = h.digest();
            p.changed[b] = !p.against || !(p.hashes[b] == p.against->hashes[b]);
            if (!p.changed[b] || !p.copyTo)
                continue;
            char* c = p.copyTo + canvasAt(p.canvas, b);
            for (uint32_t y = p.canvas.first(b); y < p.canvas.end(b); ++y)
                std::memcpy(c + qint64(y - p.canvas.first(b)) * p.canvas.rowBytes, img.constScanLine(int(y)),
                            p.canvas.rowBytes);
            char* to = p.copyTo + planesAt(p.canvas, p.planes, b);
            for (uint32_t y = p.planes.first(b); y < p.planes.end(b); ++y) {
                for (int k = 0; k < 2; ++k, to += W) {
                    const uint8_t* row = planeRow(k, y);
                    std::memcpy(to, row ? row : zeros.data(), size_t(W));
                }
            }
        }
    });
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

    // One pass over the document on the interface thread composes the edited
    // plane, hashes every block and copies the blocks that changed since the
    // snapshot before this one; compressing and writing them is the
    // writer's. (A pencil click copies one block; the first snapshot of a
    // document copies them all.)
    const QImage& img = *m_bitmap;
    const int W = std::max(m_doc.PatternWidth, 0), H = std::max(m_doc.PatternHeight, 0);
    const uint32_t rows = uint32_t(std::max(img.height(), H));
    const uint32_t perBlock = uint32_t(std::clamp<qint64>(kBlockTarget / std::max<qint64>(img.width() + 2 * qint64(W), 1), 1,
                                                          std::max<qint64>(rows, 1)));
    const uint32_t blocks = (rows + perBlock - 1) / perBlock;
    Pass p;
    p.compose = true;
    p.canvas = SnapshotFile::Layout{uint32_t(img.width()), uint32_t(img.height()), perBlock, blocks};
    p.planes = SnapshotFile::Layout{uint32_t(2 * W), uint32_t(H), perBlock, blocks};
    const SlotInfo& before = m_slots[size_t(n - 1)];
    if (n > 1 && before.valid && before.canvas == p.canvas && before.planes == p.planes)
        p.against = &before;
    // Room for every block; only the pages of the blocks copied are backed.
    PageBuffer raw(rawBytes(p.canvas, p.planes));
    if (!raw.valid() && rawBytes(p.canvas, p.planes) > 0) {
        fail(PaintMsg::UndoSnapshotUnwritable, bitmapPath(n), true);
        return false;
    }
    p.copyTo = raw.data();
    passOverDocument(p);

    auto job = std::make_shared<SnapshotJob>();
    job->canvas = p.canvas;
    job->planes = p.planes;
    job->palette = paletteBytes(img);
    // The knitting settings that the layer dialogs change travel with the planes.
    job->planesExtra = QByteArray(1, char(uint8_t(m_doc.EditLayer))) + encodeSettings(m_doc);
    job->bitmapPath = bitmapPath(n);
    job->planesPath = planesPath(n);
    qint64 bytes = 0;
    for (uint32_t b = 0; b < blocks; ++b) {
        if (!p.changed[b])
            continue;
        job->blocks.push_back(b);
        bytes += p.canvas.blockBytes(b) + p.planes.blockBytes(b);
    }
    job->raw = std::move(raw);
    SlotInfo& info = m_slots[size_t(n)];
    info.canvas = p.canvas;
    info.planes = p.planes;
    info.hashes = std::move(p.hashes);
    info.held = std::move(p.changed);
    info.valid = true;

    m_writer.WaitForRoom(std::max<qint64>(kQueueLimit - bytes, 0));
    QObject* notifier = m_notifier.get();
    m_writer.Enqueue(
        n, [n, job] { return runSnapshotJob(n, *job); },
        [this, notifier](const SnapshotWriter::Result&) {
            // The notifier outlives every write (the manager waits for the
            // writer before it goes), so posting to it is safe.
            QMetaObject::invokeMethod(notifier, [this] { takeInFailedWrite(); }, Qt::QueuedConnection);
        },
        bytes);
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
    // A write that failed already is taken in now; one still under way is
    // not waited for (a failure is told when it ends, and the history ends
    // then, so no edit is ever skipped).
    if (!m_finished)
        m_finished = m_writer.Failure();
    if (m_finished)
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
        // The oldest goes: its files are merged into the next one's (which
        // becomes the first and must hold every block), the others move down
        // one slot. All of it is the writer's, in order with the writes.
        m_headers[1] = m_headers[2];
        m_slots[1] = std::move(m_slots[2]);
        std::fill(m_slots[1].held.begin(), m_slots[1].held.end(), uint8_t(1));
        for (int n = 3; n <= MaxSnapshots; ++n) {
            m_headers[size_t(n - 1)] = m_headers[size_t(n)];
            m_slots[size_t(n - 1)] = std::move(m_slots[size_t(n)]);
        }
        m_slots[MaxSnapshots] = SlotInfo{};
        std::vector<QString> bitmaps, planes;
        for (int n = 1; n <= MaxSnapshots; ++n) {
            bitmaps.push_back(bitmapPath(n));
            planes.push_back(planesPath(n));
        }
        QObject* notifier = m_notifier.get();
        m_writer.Enqueue(
            1,
            [bitmaps, planes] {
                SnapshotWriter::Result r;
                r.slot = 1;
                if (!mergeIntoFirst(bitmaps[0], bitmaps[1], &r.reason)) {
                    r.ok = false;
                    r.failedPath = bitmaps[0];
                    return r;
                }
                if (!mergeIntoFirst(planes[0], planes[1], &r.reason)) {
                    r.ok = false;
                    r.failedPath = planes[0];
                    return r;
                }
                for (size_t n = 2; n < bitmaps.size(); ++n) {
                    QFile::rename(bitmaps[n], bitmaps[n - 1]);
                    QFile::rename(planes[n], planes[n - 1]);
                }
                return r;
            },
            [this, notifier](const SnapshotWriter::Result&) {
                QMetaObject::invokeMethod(notifier, [this] { takeInFailedWrite(); }, Qt::QueuedConnection);
            });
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
    // A selection click before this step is decided now, by the canvas as
    // it is: a rollback that reloads the canvas must not count it a change.
    m_log.CloseTentative(canvasKey());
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

void TUndoManager::CommitUnchangedStep()
{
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

bool TUndoManager::readBlocks(int n, const SlotInfo& info, const std::vector<uint32_t>& need,
                              const std::function<bool()>& prepare)
{
    auto damaged = [this](const QString& path) {
        m_damaged = path;
        return false;
    };
    // Each block comes from the newest slot at or below n that holds it.
    std::vector<std::vector<uint32_t>> bySlot(size_t(n) + 1);
    for (uint32_t b : need) {
        int j = n;
        while (j >= 1) {
            const SlotInfo& s = m_slots[size_t(j)];
            if (!s.valid || !(s.canvas == info.canvas) || !(s.planes == info.planes))
                return damaged(bitmapPath(n));
            if (s.held[b])
                break;
            --j;
        }
        if (j < 1)
            return damaged(bitmapPath(n));
        bySlot[size_t(j)].push_back(b);
    }
    struct Task {
        uint32_t block = 0;
        int slot = 0;
        QByteArray canvas;
        QByteArray planes;
        SnapshotFile::Entry canvasEntry;
        SnapshotFile::Entry planesEntry;
    };
    std::vector<Task> tasks;
    tasks.reserve(need.size());
    for (int j = 1; j <= n; ++j) {
        if (bySlot[size_t(j)].empty())
            continue;
        const SlotInfo& s = m_slots[size_t(j)];
        for (int k = 0; k < 2; ++k) {
            const QString path = k == 0 ? bitmapPath(j) : planesPath(j);
            QFile f(path);
            SnapshotFile::Header h;
            QString why;
            if (!f.open(QIODevice::ReadOnly) || !SnapshotFile::ReadHeader(f, h, &why)
                || !(h.layout == (k == 0 ? s.canvas : s.planes)))
                return damaged(path);
            // Where each held block's entry is.
            std::vector<int> at(h.layout.blocks, -1);
            for (size_t i = 0; i < h.entries.size(); ++i)
                at[h.entries[i].block] = int(i);
            size_t t = tasks.size() - (k == 1 ? bySlot[size_t(j)].size() : 0);
            for (uint32_t b : bySlot[size_t(j)]) {
                if (at[b] < 0)
                    return damaged(path);
                const SnapshotFile::Entry& e = h.entries[size_t(at[b])];
                if (!f.seek(e.offset))
                    return damaged(path);
                QByteArray bytes = f.read(e.size);
                if (bytes.size() != qsizetype(e.size))
                    return damaged(path);
                if (k == 0) {
                    tasks.push_back(Task{b, j, std::move(bytes), QByteArray(), e, SnapshotFile::Entry{}});
                } else {
                    tasks[t].planes = std::move(bytes);
                    tasks[t].planesEntry = e;
                    ++t;
                }
            }
        }
    }
    // Unpacked (on two threads when there is much) into a small buffer and
    // checked against the hash of what was written; nothing of the document
    // changes before all is well. Then unpacked again, straight into the
    // document: unpacking is cheaper than fresh memory for a whole copy.
    qint64 work = 0, largest = 0;
    for (const Task& t : tasks) {
        const qint64 bytes = info.canvas.blockBytes(t.block) + info.planes.blockBytes(t.block);
        work += bytes;
        largest = std::max(largest, bytes);
    }
    std::vector<uint8_t> bad(tasks.size(), 0);
    splitWork(uint32_t(tasks.size()), work > kParallelBytes, [&](uint32_t from, uint32_t to) {
        std::vector<char> scratch(static_cast<size_t>(largest));
        for (uint32_t i = from; i < to; ++i) {
            const Task& t = tasks[i];
            const qint64 cn = info.canvas.blockBytes(t.block), qn = info.planes.blockBytes(t.block);
            char* c = scratch.data();
            char* q = scratch.data() + cn;
            QString why;
            if (!SnapshotFile::DecodeBlock(t.canvas.constData(), t.canvas.size(), info.canvas, t.canvasEntry, c, &why)) {
                bad[i] = 1;
                continue;
            }
            if (!SnapshotFile::DecodeBlock(t.planes.constData(), t.planes.size(), info.planes, t.planesEntry, q, &why)
                || !(hashBlock(c, cn, q, qn) == info.hashes[t.block]))
                bad[i] = 2;
        }
    });
    for (size_t i = 0; i < tasks.size(); ++i)
        if (bad[i])
            return damaged(bad[i] == 1 ? bitmapPath(tasks[i].slot) : planesPath(tasks[i].slot));
    if (!prepare())
        return false;
    QImage& img = *m_bitmap;
    uint8_t* const bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    const uint32_t cw = info.canvas.rowBytes;
    const int W = int(info.planes.rowBytes / 2);
    splitWork(uint32_t(tasks.size()), work > kParallelBytes, [&](uint32_t from, uint32_t to) {
        std::vector<char> scratch(static_cast<size_t>(largest));
        for (uint32_t i = from; i < to; ++i) {
            const Task& t = tasks[i];
            const uint32_t b = t.block;
            QString why;
            // The bytes were checked above; they decode the same again.
            const uint32_t y0 = info.canvas.first(b);
            if (bpl == qsizetype(cw)) {
                SnapshotFile::DecodeBlock(t.canvas.constData(), t.canvas.size(), info.canvas, t.canvasEntry,
                                          reinterpret_cast<char*>(bits + bpl * y0), &why);
            } else if (SnapshotFile::DecodeBlock(t.canvas.constData(), t.canvas.size(), info.canvas, t.canvasEntry,
                                                 scratch.data(), &why)) {
                for (uint32_t y = y0; y < info.canvas.end(b); ++y)
                    std::memcpy(bits + bpl * y, scratch.data() + qint64(y - y0) * cw, cw);
            }
            if (!SnapshotFile::DecodeBlock(t.planes.constData(), t.planes.size(), info.planes, t.planesEntry,
                                           scratch.data(), &why))
                continue;
            const char* q = scratch.data();
            for (uint32_t y = info.planes.first(b); y < info.planes.end(b); ++y, q += 2 * W) {
                std::memcpy(m_doc.StitchPlane[y].data(), q, size_t(W));
                std::memcpy(m_doc.ShuttlePlane[y].data(), q + W, size_t(W));
            }
        }
    });
    return true;
}

bool TUndoManager::loadSnapshot(int n)
{
    m_damaged.clear();
    if (m_writer.Busy()) {
        settle();
        if (n > m_top)
            return false;   // it never reached the disk (reported)
    }
    const QString bmpPath = bitmapPath(n), hlyPath = planesPath(n);
    auto damaged = [&](const QString& path) {
        m_damaged = path;
        return false;
    };
    if (n < 1 || n > MaxSnapshots || !m_slots[size_t(n)].valid)
        return damaged(bmpPath);
    const SlotInfo& info = m_slots[size_t(n)];
    // Both files of the slot must be there and be what this manager wrote.
    SnapshotFile::Header bh, ph;
    QString why;
    {
        QFile bf(bmpPath);
        if (!bf.open(QIODevice::ReadOnly) || !SnapshotFile::ReadHeader(bf, bh, &why) || bh.kind != SnapshotFile::KindBitmap
            || !(bh.layout == info.canvas) || bh.extra.size() != kPaletteBytes)
            return damaged(bmpPath);
        QFile pf(hlyPath);
        if (!pf.open(QIODevice::ReadOnly) || !SnapshotFile::ReadHeader(pf, ph, &why) || ph.kind != SnapshotFile::KindPlanes
            || !(ph.layout == info.planes) || (ph.extra.size() != 1 && ph.extra.size() != 1 + kSettingsSize)
            || uint8_t(ph.extra[0]) > LayerMainShuttle)
            return damaged(hlyPath);
        for (const SnapshotFile::Header* h : {&bh, &ph}) {
            size_t held = 0;
            for (uint8_t x : info.held)
                held += x;
            if (h->entries.size() != held)
                return damaged(h == &bh ? bmpPath : hlyPath);
            for (const SnapshotFile::Entry& e : h->entries)
                if (!info.held[e.block])
                    return damaged(h == &bh ? bmpPath : hlyPath);
        }
    }
    const int W = int(info.planes.rowBytes / 2), H = int(info.planes.rows);
    const int cw = int(info.canvas.rowBytes), ch = int(info.canvas.rows);
    const uint32_t blocks = info.canvas.blocks;

    // Only the blocks in which the document differs from the snapshot are read.
    QImage& img = *m_bitmap;
    const bool sameCanvas = img.width() == cw && img.height() == ch && img.format() == QImage::Format_Indexed8;
    const bool samePlanes = m_doc.PatternWidth == W && m_doc.PatternHeight == H;
    std::vector<uint32_t> need;
    if (sameCanvas && samePlanes) {
        Pass p;
        p.canvas = info.canvas;
        p.planes = info.planes;
        p.against = &info;
        passOverDocument(p);
        for (uint32_t b = 0; b < blocks; ++b)
            if (p.changed[b])
                need.push_back(b);
    } else {
        for (uint32_t b = 0; b < blocks; ++b)
            need.push_back(b);
    }
    // Everything is read and checked first; only then the document changes.
    auto prepare = [&]() {
        if (!sameCanvas) {
            QImage fresh(cw, ch, QImage::Format_Indexed8);
            if (fresh.isNull())
                return damaged(bmpPath);
            *m_bitmap = std::move(fresh);
        }
        if (!samePlanes)
            m_doc.SetPatternSize(W, H);
        for (Plane* plane : {&m_doc.StitchPlane, &m_doc.ShuttlePlane}) {
            plane->resize(size_t(H));
            for (PlaneRow& row : *plane)
                row.resize(size_t(W) + 2, 0);
        }
        return true;
    };
    if (!readBlocks(n, info, need, prepare))
        return false;
    m_doc.SetEditLayer(uint8_t(ph.extra[0]));
    if (ph.extra.size() == 1 + kSettingsSize)
        decodeSettings(m_doc, ph.extra.constData() + 1);
    if (const HeaderState& hs = m_headers[size_t(n)]; hs.valid) {
        std::array<RoundEntry, 10> rounds{};
        for (size_t i = 0; i < rounds.size(); ++i)
            rounds[i] = {hs.rounds[3 * i], hs.rounds[3 * i + 1], hs.rounds[3 * i + 2]};
        m_doc.SetRoundsTable(rounds);
        m_doc.SetControlAreaSizes(hs.speeds[0], hs.speeds[1]);
    }
    const QList<QRgb> table = paletteFrom(bh.extra);
    img.setColorTable(table);
    m_doc.Palette.SetAllRgb(table);
    m_lastError.clear();
    return true;
}

bool TUndoManager::refuseDamaged()
{
    if (m_damaged.isEmpty())
        return false;
    // A snapshot that cannot be read back whole: the picture stays and the
    // history ends, as after a snapshot that could not be written (the steps
    // beyond it could no longer be reached one by one). Snapshots stay on.
    const QString path = std::exchange(m_damaged, QString());
    endHistory();
    if (m_historyEnded)
        m_historyEnded();
    fail(PaintMsg::UndoSnapshotDamaged, path, false);
    return false;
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
        return refuseDamaged();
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
        return refuseDamaged();
    ++m_cursor;
    m_canRedo = m_cursor + 1 < m_top;
    m_canUndo = true;
    return true;
}
