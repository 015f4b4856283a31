// AtomicFile::writeImage, in a file of its own: programs that write no
// pictures (socktool) then do not load Qt's GUI library for it.
#include "common/AtomicFile.h"

#include <QBuffer>
#include <QImage>

namespace AtomicFile {

bool writeImage(const QString& path, const QImage& image, const char* format, QString* error)
{
    if (error)
        error->clear();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return false;
    return write(path, bytes, error);
}

}
