#pragma once

#include "output/OutputLine.h"

#include <QIcon>
#include <QString>
#include <QTimer>
#include <QWidget>

// One popup: a small borderless window that fades in, stays its display
// time and fades out, never taking the focus and never on the task bar.
// Its texts are plain text, drawn as they are.
class QTextLayout;
class SmileyPictures;

class PopupWindow : public QWidget {
    Q_OBJECT
public:
    enum class State { FadingIn, Shown, FadingOut, Finished };
    static constexpr int kFadeMs = 50;
    static constexpr int kFadeStep = 50;
    static constexpr int kFullOpacity = 250;

    struct Content {
        int kind = 0; // 0 private, 1 channel, 2 other
        QString title;
        QString text;
        QString time;
        QByteArray window; // the conversation it came from
        // Smileys of the text, drawn as pictures when `smileys` is set.
        QList<OutputPicture> pictures;
        const SmileyPictures* smileys = nullptr;
    };

    struct Colours {
        QColor background, light, dark, text;
    };
    // The kind's colours; on a dark desktop the same hues as dark shades
    // under light text.
    static Colours colours(int kind, bool darkDesktop);

    // `displayMs` 0: stays until right-clicked or closed.
    PopupWindow(const Content& content, const QRect& geometry, int displayMs);

    const Content& content() const { return m_content; }
    State state() const { return m_state; }
    int opacityLevel() const { return m_opacity; }
    // Fonts the popups measure and draw with.
    static QFont textFont();
    static QFont titleFont();
    // The height of a text with smiley pictures as drawn; 0 without them.
    static int pictureTextHeight(const Content& content);

    // Fades out at once when shown, or right after fading in.
    void leaveSoon();
    void start();

signals:
    void leftClicked();
    void rightClicked();
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The text with its pictures' room, laid out at the text width; the
    // height of its rows.
    static qreal layOut(const Content& content, QTextLayout& layout);
    void fadeTick();
    void displayOver();
    void finish();
    void applyOpacity();

    Content m_content;
    State m_state = State::FadingIn;
    int m_opacity = 0;
    int m_displayMs;
    QTimer m_fade;
    QTimer m_display;
};
