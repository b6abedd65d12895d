#pragma once

#include "smileys/SmileySet.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>

// The smiley set with its pictures: read from the "SMILIES" folder beside
// the program when there is one, else the program's own set. Pictures are
// prepared on the input line's background, as the views draw them.
class SmileyPictures {
public:
    enum class Source { None, Folder, BuiltIn };

    // Folder first, then the built-in set; false only when neither loads.
    bool load(const QString& programFolder, const QColor& background);
    // The folder source alone; on failure the set is left empty. Bitmap
    // files are only ever decoded as BMP images.
    bool loadFolder(const QString& folder);
    void loadBuiltIn();
    void unload();

    // Pictures drawn again on another background (the colours changed),
    // for the highest pixel ratio of the screens.
    void prepare(const QColor& background);
    // The program's own pictures are drawn for that ratio; a folder's
    // bitmaps are enlarged by whole pixels, so they stay crisp where
    // scaling while painting would blur them.
    void prepare(const QColor& background, qreal pixelRatio);

    bool isLoaded() const { return !m_set.isEmpty(); }
    Source source() const { return m_source; }
    const SmileySet& set() const { return m_set; }
    const QPixmap& pixmap(int picture) const { return m_prepared.at(picture); }
    // The picture on no background, for places with a colour of their own
    // (the popups).
    const QPixmap& clearPixmap(int picture) const { return m_clear.at(picture); }
    // A picture for the input line's menu item.
    const QPixmap& randomPixmap() const;
    // What the pictures were prepared on.
    QColor background() const { return m_background; }

    // The folder beside the program that holds a smiley set, found without
    // regard to the letter case of its name; empty when there is none.
    static QString findFolder(const QString& programFolder);
    // A source picture as the set keeps it: the colour at (1, 1) ((0, 0) for
    // a picture of one pixel in either direction) made transparent. A null
    // image for pictures that are empty or larger than the set allows.
    static QImage withTransparentKey(const QImage& image);

private:
    SmileySet m_set;
    QList<QImage> m_sources;
    QList<QPixmap> m_prepared;
    QList<QPixmap> m_clear;
    Source m_source = Source::None;
    QColor m_background;
};
