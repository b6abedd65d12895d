/*
 * Draws a ConversationWindow's lines in a scroll area without copying the text. The vertical
 * scroll bar's value is the index of the top line, and each line on screen is turned into a
 * QTextLayout on demand and cached by index. Appends, clears, resizes and font or wrap changes
 * mark the scroll range dirty or drop the cache, then schedule a single-shot frame. That frame
 * recomputes the range, follows the end when asked and repaints, and its delay stretches with the
 * cost of the last frame. Selections are byte positions into the stored lines, mapped to UTF-16
 * units only for drawing and hit testing.
 */
#include "conversation/ConversationView.h"

#include "conversation/PaintLog.h"
#include "output/ConversationWindow.h"
#include "smileys/SmileyLayout.h"
#include "smileys/SmileyPictures.h"
#include "text/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>

namespace {
// Turns the store's runs, whose start and length are byte offsets, into format ranges in UTF-16
// units through the line's position map.
QList<QTextLayout::FormatRange> formatsOf(const QList<OutputRun>& runs, const Utf16Positions& at) {
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(runs.size());
    for (const OutputRun& run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(at.unitAt(run.start));
        range.length = int(at.unitAt(run.start + run.length)) - range.start;
        range.format.setForeground(QColor::fromRgb(run.colour));
        // A negative background means the run has none, so the view's base colour shows through.
        if (run.background >= 0)
            range.format.setBackground(QColor::fromRgb(QRgb(run.background)));
        if (run.bold)
            range.format.setFontWeight(QFont::Bold);
        if (run.underline)
            range.format.setFontUnderline(true);
        formats.append(range);
    }
    return formats;
}

// Bytes of characters beyond ASCII belong to words: a word never ends inside one.
bool isWordCharacter(char c) {
    // Every byte above space counts, so punctuation also joins words: double-clicking inside a URL
    // selects it up to the next space or control byte.
    return static_cast<unsigned char>(c) > ' ';
}

QList<OutputPicture> inUnits(const QList<OutputPicture>& pictures, const Utf16Positions& at) {
    // When bytes and units coincide, the list is returned as it is, without a converted copy.
    if (at.isIdentity())
        return pictures;
    QList<OutputPicture> out = pictures;
    for (OutputPicture& picture : out) {
        const qsizetype start = at.unitAt(picture.start);
        picture.length = at.unitAt(picture.start + picture.length) - start;
        picture.start = start;
    }
    return out;
}
} // namespace

// The frame timer is single-shot and scheduleFrame starts it only when idle, so a burst of
// appended lines costs one frame.
ConversationView::ConversationView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("TMyRichEdit"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(false);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // A single step is one line, since the bar's value is a line index.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    m_frameTimer.setSingleShot(true);
    m_frameTimer.setInterval(kFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &ConversationView::frame);
}

ConversationView::~ConversationView() = default;

void ConversationView::setSource(const ConversationWindow* window) {
    m_window = window;
    linesCleared();
}

qsizetype ConversationView::lineCount() const {
    // A view without a source has no lines, and every reader below goes through this count.
    return m_window ? qsizetype(m_window->lines().size()) : 0;
}

QString ConversationView::lineText(qsizetype line) const {
    return line >= 0 && line < lineCount() ? Text::toUnicode(m_window->lines().text(line)) : QString();
}

QString ConversationView::toPlainText() const {
    QStringList lines;
    for (qsizetype i = 0; i < lineCount(); ++i)
        lines.append(lineText(i));
    return lines.join(QLatin1Char('\n'));
}

qsizetype ConversationView::topLine() const {
    // The bar's value is clamped to the last line; for example, value 50 with 10 lines gives 9,
    // and an empty window gives 0.
    return std::min<qsizetype>(verticalScrollBar()->value(), std::max<qsizetype>(0, lineCount() - 1));
}

int ConversationView::layoutWidth() const {
    // Never narrower than 16 pixels, so even a collapsed viewport can lay lines out.
    return std::max(16, viewport()->width() - 2 * kMargin);
}

const ConversationView::Cached& ConversationView::layoutOf(qsizetype line) const {
    // A cached line returns its existing layout until the cache is cleared or pruned.
    auto found = m_layouts.find(line);
    if (found != m_layouts.end())
        return found->second;
    // The store keeps lines packed; a line is unpacked only here, when it
    // comes on screen.
    const LineStore& store = m_window->lines();
    const QByteArrayView text = store.text(line);
    ++m_layoutsMade;
    Cached cached;
    cached.layout = std::make_unique<QTextLayout>(Text::toUnicode(text), font());
    cached.positions = Utf16Positions(text);
    QTextOption option;
    option.setWrapMode(m_wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    cached.layout->setTextOption(option);
    // Pictures are placed only when a smiley set is attached and the line has any; otherwise the
    // layout holds plain formatted text.
    const bool pictures = m_smileys && store.hasPictures(line);
    const QList<OutputPicture> placed =
        pictures ? inUnits(store.pictures(line), cached.positions) : QList<OutputPicture>();
    QList<QTextLayout::FormatRange> formats = formatsOf(store.runs(line), cached.positions);
    // Room for the pictures is added to the formats before the layout is built, so rows are
    // measured with it.
    if (pictures)
        SmileyLayout::addRoom(cached.layout->text(), placed, *m_smileys, font(), formats);
    cached.layout->setFormats(formats);
    cached.layout->setCacheEnabled(true);
    cached.layout->beginLayout();
    // layoutRows builds the rows at the current width, taking the pictures into account when
    // present, and returns the height used.
    const qreal y = SmileyLayout::layoutRows(*cached.layout, layoutWidth(), placed, pictures ? m_smileys : nullptr);
    cached.layout->endLayout();
    if (pictures)
        cached.pictures = SmileyLayout::place(*cached.layout, placed, *m_smileys);
    // An empty line still takes a row.
    cached.height = std::max(int(std::ceil(y)), fontMetrics().height());
    return m_layouts.emplace(line, std::move(cached)).first->second;
}

void ConversationView::setSmileys(const SmileyPictures* smileys) {
    m_smileys = smileys;
    invalidateLayouts();
}

void ConversationView::invalidateLayouts() {
    m_layouts.clear();
    m_rangeDirty = true;
    scheduleFrame();
}

void ConversationView::pruneLayouts() const {
    const qsizetype top = topLine();
    const qsizetype visible = visibleLineCount();
    // Up to four times the visible count plus 16 layouts stay cached without pruning; for example,
    // 30 visible lines allow 184.
    const qsizetype keep = 4 * (visible + 16);
    if (qsizetype(m_layouts.size()) <= keep)
        return;
    // What is on screen and the last screenful (the end is laid out at every
    // frame while lines arrive) stay; the rest is made again when needed.
    const qsizetype n = lineCount();
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        const qsizetype line = it->first;
        const bool onScreen = line >= top - 8 && line <= top + visible + 8;
        const bool atEnd = line >= n - visible - 8;
        it = onScreen || atEnd ? std::next(it) : m_layouts.erase(it);
    }
}

// Returns the first line to paint and its y. While scrolled up, painting starts at the top line at
// y 0. At the bar's maximum, line heights are instead subtracted from the viewport height, first
// from the top line down, then from the lines above it while space remains, so the last lines
// reach the bottom edge. For example, a 100 px view with three 20 px lines from the top leaves 40,
// and two more lines above bring it to 0.
std::pair<qsizetype, int> ConversationView::paintOrigin() const {
    const qsizetype n = lineCount();
    const qsizetype top = topLine();
    const QScrollBar* bar = verticalScrollBar();
    if (n == 0 || bar->value() < bar->maximum())
        return {top, 0};
    int y = viewport()->height();
    for (qsizetype i = top; i < n && y > 0; ++i)
        y -= lineHeight(i);
    qsizetype first = top;
    while (y > 0 && first > 0)
        y -= lineHeight(--first);
    // Fewer lines than fill the view start at its top.
    return {first, first == 0 ? std::min(y, 0) : y};
}

qsizetype ConversationView::visibleLineCount() const {
    const int height = viewport()->height();
    auto [i, y] = paintOrigin();
    qsizetype count = 0;
    for (; i < lineCount() && y < height; ++i, ++count)
        y += lineHeight(i);
    return count;
}

void ConversationView::linesAppended() {
    // Only marks the range as stale; the new lines are measured in the next frame.
    m_rangeDirty = true;
    scheduleFrame();
}

void ConversationView::linesCleared() {
    m_layouts.clear();
    // A cleared window has no positions left to point at, so the selection and any drag end too.
    m_anchor = m_cursor = Position{};
    m_selecting = false;
    verticalScrollBar()->setRange(0, 0);
    m_rangeDirty = true;
    scheduleFrame();
    viewport()->update();
}

void ConversationView::scrollToEnd() {
    m_followEnd = true;
    scheduleFrame();
}

void ConversationView::scheduleFrame() {
    // A hidden tab waits until it is shown.
    if (!isVisible() || m_frameTimer.isActive())
        return;
    // The next frame waits twice as long as the last one took, kept between kFrameMs and
    // kSlowestFrameMs; a 30 ms frame asks for 60 ms when that lies within the bounds.
    const int lastMs = int(m_lastFrameNs / 1000000);
    m_frameTimer.start(std::clamp(2 * lastMs, kFrameMs, kSlowestFrameMs));
}

void ConversationView::frame() {
    QElapsedTimer work;
    work.start();
    // The range is updated first, so following the end jumps to the new maximum.
    if (m_rangeDirty)
        updateScrollRange();
    if (m_followEnd) {
        m_followEnd = false;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
    viewport()->update();
    // Records only this method's cost; paintEvent adds the cost of painting, and the sum sets the
    // next delay.
    m_lastFrameNs = work.nsecsElapsed();
}

void ConversationView::updateScrollRange() {
    m_rangeDirty = false;
    const qsizetype n = lineCount();
    const int height = viewport()->height();
    // The last top line: as many of the last lines as fit stay in view.
    qsizetype fitting = 0;
    int used = 0;
    for (qsizetype i = n - 1; i >= 0; --i) {
        used += lineHeight(i);
        if (used > height && fitting > 0)
            break;
        ++fitting;
    }
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(std::max<qsizetype>(0, n - std::max<qsizetype>(1, fitting))));
    // The page step is one line less than fits, so paging keeps one line of overlap.
    bar->setPageStep(int(std::max<qsizetype>(1, fitting - 1)));

    int widest = 0;
    // Without wrapping, the horizontal range comes only from the widest line now in view, so it
    // can change as the text scrolls.
    if (!m_wordWrap) {
        int y = 0;
        for (qsizetype i = topLine(); i < n && y < height; ++i) {
            const Cached& cached = layoutOf(i);
            widest = std::max(widest, int(std::ceil(cached.layout->maximumWidth())));
            y += cached.height;
        }
    }
    QScrollBar* across = horizontalScrollBar();
    // For example, an 800 px line in a 600 px viewport can scroll 200 px plus twice the margin.
    across->setRange(0, std::max(0, widest + 2 * kMargin - viewport()->width()));
    across->setPageStep(viewport()->width());
}

void ConversationView::setWordWrap(bool on) {
    if (m_wordWrap == on)
        return;
    m_wordWrap = on;
    // Returns to the left edge, since wrapped text needs no horizontal scrolling.
    horizontalScrollBar()->setValue(0);
    invalidateLayouts();
}

void ConversationView::setColours(quint32 text, quint32 background) {
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor::fromRgb(text));
    p.setColor(QPalette::Base, QColor::fromRgb(background));
    setPalette(p);
    viewport()->update();
}

void ConversationView::paintEvent(QPaintEvent*) {
    QElapsedTimer work;
    work.start();
    QPainter painter(viewport());
    // The viewport does not fill its own background, so the base colour is painted first, even
    // when there is no source.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    if (!m_window)
        return;
    PaintLog::record();
    painter.setPen(palette().color(QPalette::Text));
    const auto [start, end] = orderedSelection();
    const bool selected = hasSelection();
    const int height = viewport()->height();
    const int x = kMargin - horizontalScrollBar()->value();
    auto [first, y] = paintOrigin();
    for (qsizetype i = first; i < lineCount() && y < height; ++i) {
        const Cached& cached = layoutOf(i);
        QList<QTextLayout::FormatRange> selection;
        // Selection columns are bytes, so each selected line converts them to units through its
        // cached positions. Middle lines are selected whole, the first from its start column and
        // the last up to its end column.
        if (selected && i >= start.line && i <= end.line) {
            QTextLayout::FormatRange range;
            const Utf16Positions& at = cached.positions;
            range.start = i == start.line ? int(at.unitAt(start.column)) : 0;
            const int length = int(cached.layout->text().size());
            range.length = (i == end.line ? int(at.unitAt(end.column)) : length) - range.start;
            range.format.setBackground(palette().color(QPalette::Highlight));
            range.format.setForeground(palette().color(QPalette::HighlightedText));
            selection.append(range);
        }
        cached.layout->draw(&painter, QPointF(x, y), selection);
        if (m_smileys)
            SmileyLayout::draw(painter, QPointF(x, y), cached.pictures, *m_smileys);
        y += cached.height;
    }
    // Pruning after painting keeps the lines just drawn, since they count as on screen.
    pruneLayouts();
    m_lastFrameNs += work.nsecsElapsed();
}

void ConversationView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Wrapped lines change height with the width; unwrapped ones do not.
    if (m_wordWrap)
        m_layouts.clear();
    // Resizing keeps the end in view when it was there.
    m_followEnd = m_followEnd || verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    m_rangeDirty = true;
    // A hidden view only marks the range; showEvent runs the frame once the view is shown.
    if (isVisible())
        frame();
}

void ConversationView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    m_rangeDirty = true;
    frame();
}

void ConversationView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        invalidateLayouts();
}

// Painting reads the scroll bar values directly, so nothing is moved here; the viewport is simply
// repainted.
void ConversationView::scrollContentsBy(int, int) {
    viewport()->update();
}

// Walks the painted lines from the origin; a line above the first painted one or below the bottom
// edge gives kNotShown.
int ConversationView::lineTop(qsizetype line) const {
    const int height = viewport()->height();
    auto [first, y] = paintOrigin();
    for (qsizetype i = first; i < lineCount() && y < height; ++i) {
        if (i == line)
            return y;
        y += lineHeight(i);
    }
    return kNotShown;
}

ConversationView::Position ConversationView::positionAt(const QPoint& point) const {
    const qsizetype n = lineCount();
    if (n == 0)
        return {};
    auto [top, y] = paintOrigin();
    // A point above the first painted line, such as during a drag above the view, maps to the
    // start of that line.
    if (point.y() < std::max(y, 0))
        return {top, 0};
    for (qsizetype i = top; i < n; ++i) {
        const Cached& cached = layoutOf(i);
        if (point.y() < y + cached.height) {
            const qreal inLine = point.y() - y;
            const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
            for (int r = 0; r < cached.layout->lineCount(); ++r) {
                const QTextLine row = cached.layout->lineAt(r);
                // A point below the last row of a line still falls into that row, so no click
                // lands between lines. The row's unit index is mapped back to a byte column.
                if (inLine < row.y() + row.height() || r == cached.layout->lineCount() - 1)
                    return {i, int(cached.positions.byteAt(row.xToCursor(x)))};
            }
        }
        y += cached.height;
        if (y > viewport()->height())
            return {i, lineLength(i)};
    }
    // A point below all lines gives the end of the last line.
    return {n - 1, lineLength(n - 1)};
}

std::pair<ConversationView::Position, ConversationView::Position> ConversationView::orderedSelection() const {
    // Anchor and cursor are ordered by line, then by column, so a backward drag paints and copies
    // like a forward one.
    const bool forward =
        m_anchor.line < m_cursor.line || (m_anchor.line == m_cursor.line && m_anchor.column <= m_cursor.column);
    return forward ? std::pair{m_anchor, m_cursor} : std::pair{m_cursor, m_anchor};
}

QString ConversationView::selectedText() const {
    if (!hasSelection())
        return {};
    const auto [start, end] = orderedSelection();
    QStringList parts;
    for (qsizetype i = start.line; i <= end.line && i < lineCount(); ++i) {
        const QByteArrayView text = m_window->lines().text(i);
        const int from = i == start.line ? start.column : 0;
        const int to = i == end.line ? end.column : int(text.size());
        // Columns are byte offsets, so the stored bytes are sliced before decoding; a reversed
        // span becomes empty.
        parts.append(Text::toUnicode(text.sliced(from, std::max(0, to - from))));
    }
    return parts.join(QLatin1Char('\n'));
}

void ConversationView::setSelection(Position anchor, Position cursor) {
    m_anchor = anchor;
    m_cursor = cursor;
    viewport()->update();
}

void ConversationView::selectAll() {
    const qsizetype n = lineCount();
    if (n == 0)
        return;
    setSelection({0, 0}, {n - 1, lineLength(n - 1)});
    publishSelection();
}

void ConversationView::clearSelection() {
    setSelection({}, {});
}

void ConversationView::copy() const {
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ConversationView::showLine(qsizetype line) {
    if (m_rangeDirty)
        updateScrollRange();
    const int top = lineTop(line);
    // If the line is already wholly on screen nothing moves; otherwise it becomes the top line.
    if (top != kNotShown && top >= 0 && top + lineHeight(line) <= viewport()->height())
        return;
    verticalScrollBar()->setValue(int(line));
    viewport()->update();
}

void ConversationView::publishSelection() const {
    // The desktop's primary selection, as on every X11 program.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Skipped on platforms whose clipboard has no selection mode.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

int ConversationView::lineLength(qsizetype line) const {
    return line >= 0 && line < lineCount() ? int(m_window->lines().text(line).size()) : 0;
}

void ConversationView::selectWordAt(Position at) {
    if (at.line < 0 || at.line >= lineCount())
        return;
    const QByteArrayView text = m_window->lines().text(at.line);
    int from = std::min(at.column, int(text.size()));
    int to = from;
    while (from > 0 && isWordCharacter(text.at(from - 1)))
        --from;
    while (to < text.size() && isWordCharacter(text.at(to)))
        ++to;
    setSelection({at.line, from}, {at.line, to});
}

void ConversationView::selectLineAt(Position at) {
    setSelection({at.line, 0}, {at.line, lineLength(at.line)});
}

void ConversationView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Position at = positionAt(event->position().toPoint());
    if (!at.isValid())
        return;
    // A press within the double-click interval after a double click, and within the drag distance
    // of it, counts as a triple click and selects the whole line.
    const bool tripleClick = m_doubleClickTime.isValid() &&
                             m_doubleClickTime.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                             (event->position().toPoint() - m_doubleClickPoint).manhattanLength() <
                                 QGuiApplication::styleHints()->startDragDistance();
    // Any press ends the triple-click window, so a fourth click starts a new selection.
    m_doubleClickTime.invalidate();
    if (tripleClick) {
        selectLineAt(at);
        m_selecting = false;
        publishSelection();
        emit selectionFinished();
        return;
    }
    // Shift extends the selection from the existing anchor; otherwise the press puts anchor and
    // cursor at the same spot.
    if (event->modifiers() & Qt::ShiftModifier && m_anchor.isValid())
        setSelection(m_anchor, at);
    else
        setSelection(at, at);
    m_selecting = true;
}

void ConversationView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls the text under the selection.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    setSelection(m_anchor, positionAt(point));
}

void ConversationView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        publishSelection();
        // selectionFinished follows only when a selection remains after the drag.
        if (hasSelection())
            emit selectionFinished();
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ConversationView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const Position at = positionAt(event->position().toPoint());
    if (!at.isValid())
        return;
    selectWordAt(at);
    m_selecting = false;
    // Opens the triple-click window that mousePressEvent checks.
    m_doubleClickTime.start();
    m_doubleClickPoint = event->position().toPoint();
    publishSelection();
    if (hasSelection())
        emit selectionFinished();
}

void ConversationView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    // Steps move by lines because the bar's value is the top line; page steps use the step set in
    // updateScrollRange.
    switch (event->key()) {
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_Home:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    case Qt::Key_End:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ConversationView::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is built once on first use; Copy is enabled afresh, from the current selection,
    // each time the menu is about to show.
    if (!m_menu) {
        m_menu = new QMenu(this);
        QAction* copyItem = m_menu->addAction(QStringLiteral("&Copy"), this, &ConversationView::copy);
        copyItem->setObjectName(QStringLiteral("ViewCopy"));
        copyItem->setShortcut(QKeySequence::Copy);
        m_menu->addSeparator();
        QAction* all = m_menu->addAction(QStringLiteral("Select All"), this, &ConversationView::selectAll);
        all->setShortcut(QKeySequence::SelectAll);
        connect(m_menu, &QMenu::aboutToShow, this, [this, copyItem] { copyItem->setEnabled(hasSelection()); });
    }
    m_menu->popup(event->globalPos());
}
