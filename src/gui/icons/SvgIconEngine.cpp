#include "SvgIconEngine.h"

#include "SvgPainter.h"
#include "icons/SvgDocument.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <optional>

struct SvgIconEngine::Shared {
    bool loaded = false;
    std::optional<SvgDocument> document;
};

SvgIconEngine::SvgIconEngine(const QString& fileName, const QList<QSize>& sizes)
    : m_fileName(fileName), m_sizes(sizes), m_shared(QSharedPointer<Shared>::create()) {}

const SvgDocument* SvgIconEngine::document() const {
    if (!m_shared->loaded) {
        m_shared->loaded = true;
        QFile file(m_fileName);
        QString error;
        if (!file.open(QIODevice::ReadOnly))
            error = file.errorString();
        else
            m_shared->document = SvgDocument::parse(file.readAll(), &error);
        if (!m_shared->document)
            qWarning("icon %s not drawn: %s", qPrintable(m_fileName), qPrintable(error));
    }
    return m_shared->document ? &*m_shared->document : nullptr;
}

void SvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, picture);
}

QPixmap SvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    const SvgDocument* picture = document();
    if (!picture || size.isEmpty())
        return {};
    // Tool buttons ask again at every repaint; one parse, one drawing per size.
    const QString cacheKey =
        QStringLiteral("quorvel-svg:%1:%2x%3:%4").arg(m_fileName).arg(size.width()).arg(size.height()).arg(int(mode));
    QPixmap result;
    if (QPixmapCache::find(cacheKey, &result))
        return result;
    result = QPixmap::fromImage(SvgPainter::image(*picture, size));
    // Greyed (or highlighted) the way the style does it for every other icon.
    if (mode != QIcon::Normal && mode != QIcon::Active) {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            result = app->style()->generatedIconPixmap(mode, result, &option);
        }
    }
    QPixmapCache::insert(cacheKey, result);
    return result;
}

QIconEngine* SvgIconEngine::clone() const {
    return new SvgIconEngine(*this);
}

QString SvgIconEngine::key() const {
    return QStringLiteral("SvgIconEngine");
}

QList<QSize> SvgIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    return m_sizes;
}

bool SvgIconEngine::isNull() {
    // Widgets ask this when they are laid out, long before anything is drawn:
    // the file is only read for drawing, until then its presence answers.
    return m_shared->loaded ? !m_shared->document : !QFile::exists(m_fileName);
}
