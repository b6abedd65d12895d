/*
 * Loads the smiley set and keeps its pictures ready to draw. load() tries a bitmap folder beside
 * the program and falls back to the built-in drawings. It then calls prepare(), which builds two
 * pixmap lists from m_sources: one laid on the background and one left transparent. Pixmaps are
 * looked up by picture index, and unload() empties every list together.
 */
#include "SmileyPictures.h"

#include "BuiltInSmileys.h"
#include "smileys/BuiltInSmileyCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>

namespace {
// A definition file is a few lines of codes; more is not one.
constexpr qint64 kMaxDefinitionBytes = 1 << 20;
} // namespace

// The match ignores case, so a folder named Smilies is found too; when several match, the first
// one listed wins.
QString SmileyPictures::findFolder(const QString& programFolder) {
    const QDir dir(programFolder);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name.compare(QLatin1String("SMILIES"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

QImage SmileyPictures::withTransparentKey(const QImage& image) {
    if (image.isNull() || image.width() > SmileySet::kMaxPictureSide || image.height() > SmileySet::kMaxPictureSide)
        return {};
    // ARGB32 makes each scan line an array of QRgb with an alpha channel to clear.
    QImage picture = image.convertToFormat(QImage::Format_ARGB32);
    const bool tiny = picture.width() < 2 || picture.height() < 2;
    const QRgb key = picture.pixel(tiny ? 0 : 1, tiny ? 0 : 1);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Only pixels that match the key exactly, alpha included, become fully transparent.
            if (row[x] == key)
                row[x] = qRgba(0, 0, 0, 0);
        }
    }
    return picture;
}

bool SmileyPictures::load(const QString& programFolder, const QColor& background) {
    m_background = background;
    const QString folder = findFolder(programFolder);
    // A folder that fails, even partway through, is dropped whole, and the built-in set takes its
    // place.
    if (folder.isEmpty() || !loadFolder(folder))
        loadBuiltIn();
    prepare(background);
    return isLoaded();
}

bool SmileyPictures::loadFolder(const QString& folder) {
    unload();
    QDir dir(folder);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        if (info.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
            files.append(info.fileName());
    }
    if (files.isEmpty())
        return false;
    // Names are sorted without regard to case, so line i of the definition file goes with the i-th
    // bitmap in name order.
    std::sort(files.begin(), files.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    // A pipe or a device under that name would block the start for good.
    const QString definePath = dir.filePath(QStringLiteral("_define.ini"));
    if (!QFileInfo(definePath).isFile())
        return false;
    QFile define(definePath);
    if (!define.open(QIODevice::ReadOnly) || define.size() > kMaxDefinitionBytes)
        return false;
    const QList<QByteArray> lines = SmileySet::definitionLines(define.read(kMaxDefinitionBytes));
    const qsizetype count = std::min(lines.size(), files.size());
    for (qsizetype i = 0; i < count; ++i) {
        // A blank line skips its bitmap too, since both share the index i.
        if (lines.at(i).trimmed().isEmpty())
            continue;
        const QString path = dir.filePath(files.at(i));
        QImageReader reader(path, "bmp");
        // The BMP decoder is used whatever the file's content looks like.
        reader.setDecideFormatFromContent(false);
        // The size is in the header: a huge picture is refused unread.
        const QSize size = reader.size();
        const bool fits = QFileInfo(path).isFile() && size.isValid() && size.width() <= SmileySet::kMaxPictureSide &&
                          size.height() <= SmileySet::kMaxPictureSide;
        const QImage picture = fits ? withTransparentKey(reader.read()) : QImage();
        if (picture.isNull()) {
            // One bitmap that is unreadable or too large discards every picture loaded so far.
            unload();
            return false;
        }
        m_set.addDefinition(lines.at(i), picture.width(), picture.height());
        m_sources.append(picture);
    }
    if (m_set.isEmpty())
        return false;
    m_source = Source::Folder;
    return true;
}

void SmileyPictures::loadBuiltIn() {
    unload();
    const QList<QByteArray> lines = SmileySet::definitionLines(BuiltInSmileyCodes::definitionText());
    const QList<QImage> pictures = BuiltInSmileys::pictures();
    for (qsizetype i = 0; i < std::min(lines.size(), pictures.size()); ++i) {
        m_set.addDefinition(lines.at(i), pictures.at(i).width(), pictures.at(i).height());
        m_sources.append(pictures.at(i));
    }
    m_source = Source::BuiltIn;
}

void SmileyPictures::unload() {
    m_set.clear();
    m_sources.clear();
    m_prepared.clear();
    m_clear.clear();
    m_source = Source::None;
}

void SmileyPictures::prepare(const QColor& background) {
    prepare(background, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
}

void SmileyPictures::prepare(const QColor& background, qreal pixelRatio) {
    m_background = background;
    m_prepared.clear();
    m_prepared.reserve(m_sources.size());
    m_clear.clear();
    QList<QImage> sources;
    if (m_source == Source::BuiltIn && pixelRatio != 1.0) {
        // The built-in pictures are drawn again at the new ratio and cut to as many as were
        // loaded.
        sources = BuiltInSmileys::pictures(pixelRatio).mid(0, m_sources.size());
    } else {
        // The ratio is truncated: 1.5 keeps the bitmaps as they are, and 2.5 doubles them.
        const int factor = int(pixelRatio);
        for (const QImage& source : m_sources) {
            if (factor < 2) {
                sources.append(source);
                continue;
            }
            // A fast transformation repeats pixels instead of blending them, so a 19-pixel bitmap
            // at factor 2 becomes 38 pixels. The ratio set on it keeps it 19 units wide when
            // drawn.
            QImage enlarged = source.scaled(source.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            enlarged.setDevicePixelRatio(factor);
            sources.append(enlarged);
        }
    }
    for (const QImage& source : sources) {
        m_clear.append(QPixmap::fromImage(source));
        QPixmap pixmap(source.size());
        pixmap.setDevicePixelRatio(source.devicePixelRatio());
        // Drawing the source over a filled pixmap turns its transparent parts into the background
        // colour.
        pixmap.fill(background);
        QPainter painter(&pixmap);
        painter.drawImage(QPointF(0, 0), source);
        painter.end();
        m_prepared.append(pixmap);
    }
}

const QPixmap& SmileyPictures::randomPixmap() const {
    // An empty pixmap, so a valid reference can be returned even when nothing is prepared.
    static const QPixmap none;
    if (m_prepared.isEmpty())
        return none;
    return m_prepared.at(int(QRandomGenerator::global()->bounded(int(m_prepared.size()))));
}
