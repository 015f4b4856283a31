#include "ToolIcons.h"

#include "common/AppPaths.h"
#include "sockpaint/canvas/tools/ToolTable.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <memory>

namespace {

QString iconFolder()
{
    return AppPaths::shippedFile(QStringLiteral("icons/tools"));
}

} // namespace

QString ToolIconFile(const QString& objectName)
{
    // The tool box's buttons name theirs in the tool table, the actions in the command table.
    QString base;
    for (const ToolDescriptor& d : ToolDescriptors())
        if (HasToolButton(d) && objectName == QLatin1String(d.objectName))
            base = QString::fromLatin1(d.icon);
    return base.isEmpty() ? QString() : base + QStringLiteral(".svg");
}

namespace {

// Draws the SVG when a size is first asked for, and only that size: the
// editor shows each icon at one or two sizes, and drawing every size of
// every icon up front cost a third of the start-up. No icon-engine plug-in
// is needed at run time.
class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path) : m_path(std::move(path)), m_exists(QFileInfo::exists(m_path)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled)
            mode = QIcon::Normal;   // one drawing for normal, active and selected
        const QString key = QStringLiteral("%1x%2/%3").arg(size.width()).arg(size.height()).arg(int(mode));
        if (const auto hit = m_cache.constFind(key); hit != m_cache.constEnd())
            return *hit;
        QPixmap pm;
        if (mode == QIcon::Disabled) {
            const QPixmap normal = pixmap(size, QIcon::Normal, state);
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pm = QApplication::style() ? QApplication::style()->generatedIconPixmap(QIcon::Disabled, normal, &option) : normal;
        } else {
            pm = QPixmap(size);
            pm.fill(Qt::transparent);
            if (!m_svg)
                m_svg = std::make_shared<QSvgRenderer>(m_path);
            if (m_svg->isValid()) {
                QPainter p(&pm);
                p.setRenderHint(QPainter::Antialiasing);
                m_svg->render(&p, QRectF(QPointF(0, 0), size));
            }
        }
        m_cache.insert(key, pm);
        return pm;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(20, 20), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }
    bool isNull() override { return !m_exists; }
    QString key() const override { return QStringLiteral("SockSvgIconEngine"); }
    QIconEngine* clone() const override { return new SvgIconEngine(*this); }

private:
    QString m_path;
    bool m_exists;
    std::shared_ptr<QSvgRenderer> m_svg;   // parsed when first drawn; shared by clones
    QHash<QString, QPixmap> m_cache;
};

}

QIcon ToolIcon(const QString& objectName)
{
    return ToolIconByFile(QFileInfo(ToolIconFile(objectName)).completeBaseName());
}

QIcon ToolIconByFile(const QString& base)
{
    const QString file = base.isEmpty() ? QString() : base + QStringLiteral(".svg");
    if (file.isEmpty())
        return {};
    static QHash<QString, QIcon> cache;
    const auto hit = cache.constFind(file);
    if (hit != cache.constEnd())
        return *hit;
    const QIcon icon(new SvgIconEngine(QDir(iconFolder()).filePath(file)));
    cache.insert(file, icon);
    return icon;
}
