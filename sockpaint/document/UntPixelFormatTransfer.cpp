/*
 * Reduces true-colour pictures to an 8-bit indexed picture. BuildPalette feeds every pixel into an
 * Octree that keeps its leaf count at most MaxColors by merging nodes at the deepest reducible
 * level; it then reads one averaged colour per leaf. ConvertTo256 maps every pixel to its nearest
 * palette entry through NearestIndex, with a hashed cache so that repeated colours skip the
 * search. Indexed, mono and other pictures of 8 bits or fewer are left untouched.
 */
#include "UntPixelFormatTransfer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {
// Octree colour quantiser. Nodes live in one pool and are addressed by index.
class Octree {
public:
    Octree()
    {
        m_root = newNode(0);
    }

    // Descends one bit per level from the most significant bit. At level 0 the child index is bit
    // 7 of red, green and blue, so (200,50,10) goes to child 4. Only the top ColorBits bits choose
    // a leaf, but the full values are summed for the average. After each pixel, reduce runs until
    // no more than MaxColors leaves remain.
    void add(int r, int g, int b)
    {
        int node = m_root;
        for (int level = 0;; ++level) {
            Node& n = m_nodes[size_t(node)];
            // The walk stops at the first leaf, which may be a merged node above leaf depth. Every
            // later pixel of that branch then adds to its sums.
            if (n.leaf) {
                ++n.count;
                n.r += uint64_t(r);
                n.g += uint64_t(g);
                n.b += uint64_t(b);
                break;
            }
            const int shift = 7 - level;
            const int idx = (((r >> shift) & 1) << 2) | (((g >> shift) & 1) << 1) | ((b >> shift) & 1);
            int child = n.child[idx];
            if (child < 0) {
                child = newNode(level + 1);
                // Indexes m_nodes again rather than through n, because newNode may grow the vector
                // and invalidate that reference.
                m_nodes[size_t(node)].child[idx] = child;
            }
            node = child;
        }
        while (m_leaves > TPixelFormatTransfer::MaxColors)
            reduce();
    }

    QVector<QRgb> palette() const
    {
        QVector<QRgb> out;
        collect(m_root, out);
        return out;
    }

private:
    struct Node {
        bool leaf = false;
        uint32_t count = 0;
        uint64_t r = 0, g = 0, b = 0;
        std::array<int, 8> child{-1, -1, -1, -1, -1, -1, -1, -1};
        // Each interior node is pushed onto its level's list when created; reduce pops from the
        // deepest non-empty list.
        int next = -1;   // next reducible node of the same level
    };

    int newNode(int level)
    {
        int id;
        if (!m_free.empty()) {
            id = m_free.back();
            m_free.pop_back();
            m_nodes[size_t(id)] = Node();
        } else {
            id = int(m_nodes.size());
            m_nodes.emplace_back();
        }
        Node& n = m_nodes[size_t(id)];
        // Level ColorBits is the leaf depth. Only interior nodes go on a reducible list, and each
        // new leaf raises m_leaves.
        if (level == TPixelFormatTransfer::ColorBits) {
            n.leaf = true;
            ++m_leaves;
        } else {
            n.next = m_reducible[size_t(level)];
            m_reducible[size_t(level)] = id;
        }
        return id;
    }

    // Folds every child of one node into it and makes it a leaf. The leaf count drops by the
    // number of children minus one, so three children lower it by 2. Freed child ids go to m_free
    // for newNode to reuse, and the level search stops at 0, so the root itself can be reduced.
    void reduce()
    {
        int level = TPixelFormatTransfer::ColorBits - 1;
        while (level > 0 && m_reducible[size_t(level)] < 0)
            --level;
        const int id = m_reducible[size_t(level)];
        if (id < 0)
            return;
        Node& n = m_nodes[size_t(id)];
        m_reducible[size_t(level)] = n.next;
        int children = 0;
        for (int& c : n.child) {
            if (c < 0)
                continue;
            const Node& k = m_nodes[size_t(c)];
            n.r += k.r;
            n.g += k.g;
            n.b += k.b;
            n.count += k.count;
            m_free.push_back(c);
            c = -1;
            ++children;
        }
        n.leaf = true;
        m_leaves -= children - 1;
    }

    void collect(int id, QVector<QRgb>& out) const
    {
        const Node& n = m_nodes[size_t(id)];
        if (n.leaf) {
            // A leaf's colour is the integer mean of its pixels; sums 300, 30, 0 over 3 pixels
            // give (100,10,0).
            if (n.count > 0)
                out.push_back(qRgb(int(n.r / n.count), int(n.g / n.count), int(n.b / n.count)));
            return;
        }
        for (int c : n.child)
            if (c >= 0)
                collect(c, out);
    }

    std::vector<Node> m_nodes;
    std::vector<int> m_free;
    // There is one list head per interior level, 0 to ColorBits-1, and -1 marks an empty list.
    std::array<int, TPixelFormatTransfer::ColorBits> m_reducible{-1, -1, -1, -1, -1, -1};
    int m_root = -1;
    int m_leaves = 0;
};

bool isTrueColor(const QImage& image)
{
    return !image.isNull() && image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_Mono
        && image.format() != QImage::Format_MonoLSB && image.depth() > 8;
}
}

QVector<QRgb> TPixelFormatTransfer::BuildPalette(const QImage& picture)
{
    Octree tree;
    const QImage rgb = picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    for (int y = 0; y < rgb.height(); ++y) {
        const uint8_t* p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3)
            tree.add(p[0], p[1], p[2]);
    }
    return tree.palette();
}

int TPixelFormatTransfer::NearestIndex(const QVector<QRgb>& palette, int count, int r, int g, int b)
{
    // Starts at the largest possible squared distance, so index 0 is returned when count is 0. Any
    // entry within squared distance 64 is taken at once, even when a later entry is closer: an
    // entry off by (4,4,4) scores 48 and ends the search.
    int best = 3 * 255 * 255;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            index = i;
        }
        if (d < 64)
            return i;
    }
    return index;
}

bool TPixelFormatTransfer::ConvertTo256(QImage& bitmap, int colourCount)
{
    // Every true-colour depth is mapped (16- and 32-bit through Qt's own
    // reading of their masks); indexed pictures are left as they are.
    if (!isTrueColor(bitmap))
        return false;
    const QImage rgb = bitmap.format() == QImage::Format_RGB888 ? bitmap : bitmap.convertToFormat(QImage::Format_RGB888);
    const QVector<QRgb> palette = BuildPalette(rgb);
    // At least one entry is searched even when colourCount is 0. The whole palette becomes the
    // colour table, but pixels only use the first count entries.
    const int count = std::max(1, std::min<int>(colourCount, int(palette.size())));
    QImage out(rgb.width(), rgb.height(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    // Neighbouring pixels repeat colours often: a small direct-mapped cache.
    constexpr int kCache = 1 << 16;
    // An all-ones key is above any 24-bit colour, so every slot starts empty.
    std::vector<uint32_t> cacheKey(kCache, 0xFFFFFFFFu);
    std::vector<uint8_t> cacheVal(kCache, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const uint8_t* p = rgb.constScanLine(y);
        uint8_t* d = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3) {
            const uint32_t key = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            // Folds higher bits into the low 16 so that colours differing only in their upper bits
            // still spread over the slots. A collision just recomputes the colour and overwrites
            // the slot.
            const uint32_t slot = (key ^ (key >> 11) ^ (key >> 17)) & (kCache - 1);
            if (cacheKey[slot] != key) {
                cacheKey[slot] = key;
                cacheVal[slot] = uint8_t(NearestIndex(palette, count, p[0], p[1], p[2]));
            }
            d[x] = cacheVal[slot];
        }
    }
    bitmap = out;
    return true;
}
