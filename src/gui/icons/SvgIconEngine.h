#pragma once

#include <QIconEngine>
#include <QList>
#include <QSharedPointer>
#include <QSize>
#include <QString>

class SvgDocument;

// An icon drawn from one of our SVG pictures (a resource or a file) at the
// size and pixel ratio it is shown at. The file is read and parsed only when
// the icon is first drawn, and the parsed picture is shared by the copies
// Qt makes of the icon.
class SvgIconEngine : public QIconEngine {
public:
    // sizes: what availableSizes() reports (the window manager takes the
    // application icon in each); any other size is drawn as well.
    explicit SvgIconEngine(const QString& fileName, const QList<QSize>& sizes = {});

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;

    // The file with no picture in it shows nothing (and says so once on the log).
    const SvgDocument* document() const;

private:
    struct Shared;

    QString m_fileName;
    QList<QSize> m_sizes;
    QSharedPointer<Shared> m_shared;
};
