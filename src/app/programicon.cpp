#include "app/programicon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>

// The icons are compiled into a static library: their resources must be pulled in by name.
static void initIconResources() { Q_INIT_RESOURCE(data); }

namespace app {
namespace {

// The six pictures as Qt's icon of files reads them: every picture decoded at once.
QIcon iconOfFiles()
{
    initIconResources();
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/veskora-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The program's icon, its pictures decoded when a window system first asks for one. Decoding the
// six pictures took a tenth of the start-up to the main menu, and a start that shows no window
// through a window system (offscreen, a check of the folder) never needs them. Each answer is the
// one of the icon of files at a device pixel ratio of 1, as Qt asks its engine for.
class ProgramIconEngine : public QIconEngine {
public:
    ProgramIconEngine() = default;
    explicit ProgramIconEngine(const QIcon& read) : files(read) {}

    QIconEngine* clone() const override { return new ProgramIconEngine(files); }
    QString key() const override { return QStringLiteral("VeskoraProgramIcon"); }
    bool isNull() override { return false; }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio =
            painter->device() ? painter->device()->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

private:
    const QIcon& icon()
    {
        if (files.isNull())
            files = iconOfFiles();
        return files;
    }
    QIcon files;
};

}  // namespace

QIcon programIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace app
