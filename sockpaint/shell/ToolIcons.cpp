#include "ToolIcons.h"

#include "common/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

const QHash<QString, QString>& iconFiles()
{
    static const QHash<QString, QString> files = {
        // Tool box.
        {QStringLiteral("TBMove"), QStringLiteral("hand")},
        {QStringLiteral("TBSelect"), QStringLiteral("select")},
        {QStringLiteral("TBpick"), QStringLiteral("picker")},
        {QStringLiteral("TBFill"), QStringLiteral("fill")},
        {QStringLiteral("TBChangeColor"), QStringLiteral("recolor")},
        {QStringLiteral("TBDot"), QStringLiteral("pencil")},
        {QStringLiteral("TBLine"), QStringLiteral("line")},
        {QStringLiteral("TBHorVerLine"), QStringLiteral("hvline")},
        {QStringLiteral("TBBezier"), QStringLiteral("curve")},
        {QStringLiteral("TBEllipse"), QStringLiteral("ellipse")},
        {QStringLiteral("TBCircle"), QStringLiteral("circle")},
        {QStringLiteral("TBRectangle"), QStringLiteral("rectangle")},
        {QStringLiteral("TBPolygon"), QStringLiteral("polygon")},
        {QStringLiteral("dxBarButton71"), QStringLiteral("eraser")},
        {QStringLiteral("dxBarButton72"), QStringLiteral("rows")},
        {QStringLiteral("TBText"), QStringLiteral("text")},
        // Tool bar and menus.
        {QStringLiteral("acNew"), QStringLiteral("new")},
        {QStringLiteral("acOpen"), QStringLiteral("open")},
        {QStringLiteral("tbOpen"), QStringLiteral("open")},
        {QStringLiteral("acImportBmp"), QStringLiteral("import")},
        {QStringLiteral("tbImportBmp"), QStringLiteral("import")},
        {QStringLiteral("acSave"), QStringLiteral("save")},
        {QStringLiteral("acSaveU"), QStringLiteral("usb")},
        {QStringLiteral("acSetting"), QStringLiteral("settings")},
        {QStringLiteral("tbSetting"), QStringLiteral("settings")},
        {QStringLiteral("mnUndo"), QStringLiteral("undo")},
        {QStringLiteral("TBUndo"), QStringLiteral("undo")},
        {QStringLiteral("mnRedo"), QStringLiteral("redo")},
        {QStringLiteral("TBRedu"), QStringLiteral("redo")},
        {QStringLiteral("dxBarButton8"), QStringLiteral("zoom-in")},
        {QStringLiteral("TBZoomIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("dxBarButton9"), QStringLiteral("zoom-out")},
        {QStringLiteral("TBZoomOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("acZoomFit"), QStringLiteral("zoom-fit")},
        {QStringLiteral("TFView"), QStringLiteral("overview")},
        {QStringLiteral("bigCursor"), QStringLiteral("big-cursor")},
        {QStringLiteral("TBGridOn"), QStringLiteral("grid")},
        {QStringLiteral("dxBarButton67"), QStringLiteral("machine")},
        {QStringLiteral("acLinking"), QStringLiteral("chain")},
        {QStringLiteral("acExit"), QStringLiteral("exit")},
        {QStringLiteral("tbExit"), QStringLiteral("exit")},
    };
    return files;
}

QString iconFolder()
{
    return AppPaths::shippedFile(QStringLiteral("icons/tools"));
}

} // namespace

QString ToolIconFile(const QString& objectName)
{
    const QString base = iconFiles().value(objectName);
    return base.isEmpty() ? QString() : base + QStringLiteral(".svg");
}

QIcon ToolIcon(const QString& objectName)
{
    const QString file = ToolIconFile(objectName);
    if (file.isEmpty())
        return {};
    static QHash<QString, QIcon> cache;
    const auto hit = cache.constFind(file);
    if (hit != cache.constEnd())
        return *hit;
    QIcon icon;
    QSvgRenderer svg(QDir(iconFolder()).filePath(file));
    if (svg.isValid()) {
        // Rendered once per size: no icon-engine plug-in is needed at run time.
        for (int side : {16, 20, 24, 32, 48}) {
            QPixmap pm(side, side);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            svg.render(&p, QRectF(0, 0, side, side));
            p.end();
            icon.addPixmap(pm);
        }
    }
    cache.insert(file, icon);
    return icon;
}
