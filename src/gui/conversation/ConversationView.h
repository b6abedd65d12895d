#pragma once

#include "text/Utf16Positions.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPoint>
#include <QRectF>
#include <QTextLayout>
#include <QTimer>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class ConversationWindow;
class QMenu;
class SmileyPictures;

// The text of one conversation, drawn from the window's own store of lines.
// Only the lines on screen are laid out (one cached QTextLayout each), the
// vertical scroll bar counts lines, and appends only mark the view dirty:
// it repaints at most once per frame, and a hidden tab not at all.
//
// Positions are (line, column) in the window's lines; column counts bytes of
// the line's UTF-8 text, as the core does, and always falls between
// characters (the layout's units are mapped at this edge). A later picture
// inside a line (a smiley) takes its characters' room in the layout and is
// drawn over it, so hit testing and selection stay as they are.
class ConversationView : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Position {
        qsizetype line = -1;
        int column = 0;
        friend bool operator==(const Position&, const Position&) = default;
        bool isValid() const { return line >= 0; }
    };

    static constexpr int kMargin = 4;
    static constexpr int kFrameMs = 16;
    // However costly the frames, the text is repainted at least this often.
    static constexpr int kSlowestFrameMs = 100;

    explicit ConversationView(QWidget* parent = nullptr);
    ~ConversationView() override;

    // The lines come from here; null shows nothing.
    void setSource(const ConversationWindow* window);
    const ConversationWindow* source() const { return m_window; }

    // Following the window.
    void linesAppended();
    void linesCleared();
    void scrollToEnd();

    // Where smiley pictures come from; null draws codes as text. Must
    // outlive the view or be unset.
    void setSmileys(const SmileyPictures* smileys);

    void setWordWrap(bool on);
    bool wordWrap() const { return m_wordWrap; }
    void setColours(quint32 text, quint32 background);

    qsizetype lineCount() const;
    QString lineText(qsizetype line) const;
    // Every line, joined with "\n".
    QString toPlainText() const;
    // The first line shown at the top.
    qsizetype topLine() const;
    // How many lines are on screen now, the last one possibly in part.
    qsizetype visibleLineCount() const;

    // The character under a point of the viewport: the nearest one when the
    // point is beside the text; invalid when there are no lines.
    Position positionAt(const QPoint& point) const;
    // Where line `line` starts on the viewport now (above 0 for a line cut
    // by the top edge); kNotShown when it is not on screen.
    static constexpr int kNotShown = std::numeric_limits<int>::min();
    int lineTop(qsizetype line) const;

    // The height of a line as laid out for the view's width now.
    int lineHeight(qsizetype line) const { return layoutOf(line).height; }
    // Lines laid out so far (the cost a flood puts on the view).
    qsizetype layoutsMade() const { return m_layoutsMade; }
    bool isFramePending() const { return m_frameTimer.isActive(); }

    bool hasSelection() const { return m_anchor.isValid() && m_anchor != m_cursor; }
    QString selectedText() const;
    // Where the selection ends in reading order; invalid without one.
    Position selectionEnd() const { return hasSelection() ? orderedSelection().second : Position{}; }
    void setSelection(Position anchor, Position cursor);
    void selectAll();
    void clearSelection();
    void copy() const;
    // Brings a line into view (at the top when it was not on screen).
    void showLine(qsizetype line);

signals:
    // The user finished selecting with the mouse.
    void selectionFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Cached {
        std::unique_ptr<QTextLayout> layout;
        // Bytes of the line and units of the layout.
        Utf16Positions positions{QByteArrayView()};
        int height = 0;
        // Where each picture of the line is drawn, from the layout's origin.
        std::vector<std::pair<QRectF, int>> pictures;
    };
    const Cached& layoutOf(qsizetype line) const;
    // Bytes of a line's text: the column of its end.
    int lineLength(qsizetype line) const;
    int layoutWidth() const;
    // The first line drawn and the top of it: at the end of the text the
    // last line sits on the bottom edge, with part of the one before it
    // above, so no blank band is left under a tall wrapped line.
    std::pair<qsizetype, int> paintOrigin() const;
    void invalidateLayouts();
    void pruneLayouts() const;
    void scheduleFrame();
    void frame();
    void updateScrollRange();
    std::pair<Position, Position> orderedSelection() const;
    void selectWordAt(Position at);
    void selectLineAt(Position at);
    void publishSelection() const;

    const ConversationWindow* m_window = nullptr;
    const SmileyPictures* m_smileys = nullptr;
    mutable std::unordered_map<qsizetype, Cached> m_layouts;
    bool m_wordWrap = true;
    bool m_followEnd = false;
    bool m_rangeDirty = false;
    QTimer m_frameTimer;
    // How long the last frame took to lay out and paint: the next waits at
    // least twice that, so a flood of costly lines (right-to-left text with
    // emoji takes five times the usual) never leaves the line handling less
    // than two thirds of the thread.
    qint64 m_lastFrameNs = 0;
    // Selection: where the mouse went down, and where it is now.
    Position m_anchor;
    Position m_cursor;
    bool m_selecting = false;
    // A third click soon after a double click selects the whole line.
    QElapsedTimer m_doubleClickTime;
    QPoint m_doubleClickPoint;
    QMenu* m_menu = nullptr;
    mutable qsizetype m_layoutsMade = 0;
};
