/*
 * Turns key presses, pastes and context-menu picks into calls on the client's interpreter, history
 * and spell checker, or into signals for other widgets. The widget holds UTF-16 while the program
 * works in UTF-8, so byte offsets from InputText and SpellChecker are mapped to widget positions,
 * and back, at each use. Spell checking runs in two steps: each text change shifts the old
 * misspelt ranges along and restarts a single-shot timer, and when it fires recheckSpelling()
 * rebuilds the ranges for m_spellText, which paintEvent() underlines. The menu is built once here;
 * spelling items are added at its top on each opening and deleted before the next.
 */
#include "conversation/InputLine.h"

#include "app/Client.h"
#include "input/CommandInterpreter.h"
#include "input/InputText.h"
#include "irc/IrcConnection.h"
#include "output/ConversationWindow.h"
#include "output/WindowRegistry.h"
#include "smileys/SmileyPictures.h"
#include "text/Text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QTimer>

namespace {

// Long enough that a word being typed is not marked half-way.
constexpr int kSpellPauseMs = 300;

} // namespace

InputLine::InputLine(Client& client, QWidget* parent) : QLineEdit(parent), m_client(client) {
    setObjectName(QStringLiteral("Memo2"));
    // Long lines of IRC text are normal.
    setMaxLength(32767);

    // The menu and its actions are parented to the widget and go with it; m_undo, m_cut and m_copy
    // are kept so updateEditItems() can switch them.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu5"));
    m_undo = m_menu->addAction(QStringLiteral("Undo"), this, &QLineEdit::undo);
    m_undo->setObjectName(QStringLiteral("Undo1"));
    m_cut = m_menu->addAction(QStringLiteral("Cut"), this, &QLineEdit::cut);
    m_cut->setObjectName(QStringLiteral("Cut1"));
    m_copy = m_menu->addAction(QStringLiteral("Copy"), this, &QLineEdit::copy);
    m_copy->setObjectName(QStringLiteral("Copy1"));
    m_menu->addAction(QStringLiteral("Paste"), this, &InputLine::pasteFromClipboard)
        ->setObjectName(QStringLiteral("Paste1"));
    // Shown with a smiley set only.
    m_smile = m_menu->addAction(QStringLiteral("Smile"));
    m_smile->setObjectName(QStringLiteral("Smile1"));
    m_smile->setVisible(false);
    // m_menuX is set by contextMenuEvent before the menu pops up, so the picker gets the
    // horizontal position of the click that opened it.
    connect(m_smile, &QAction::triggered, this, [this] { emit smileyPickerRequested(m_menuX); });
    m_menu->addAction(QStringLiteral("Select All"), this, &QLineEdit::selectAll)
        ->setObjectName(QStringLiteral("SelectAll1"));

    // Every edit restarts this single-shot timer, so a check runs once, kSpellPauseMs after the
    // last change, not once per key.
    m_spellTimer = new QTimer(this);
    m_spellTimer->setSingleShot(true);
    m_spellTimer->setInterval(kSpellPauseMs);
    connect(m_spellTimer, &QTimer::timeout, this, &InputLine::recheckSpelling);
    connect(this, &QLineEdit::textChanged, this, &InputLine::textEditedForSpelling);
    // A new current target restarts the pause, so words are checked again against the participants
    // of the window now active (see isNickHere).
    if (WindowRegistry* windows = m_client.windows())
        connect(windows, &WindowRegistry::currentTargetChanged, m_spellTimer, qOverload<>(&QTimer::start));
    // Sets the items for a fresh line: nothing to undo and no selection.
    updateEditItems();
}

void InputLine::updateEditItems() {
    m_undo->setEnabled(isUndoAvailable());
    m_cut->setEnabled(hasSelectedText());
    m_copy->setEnabled(hasSelectedText());
}

// Connected to textChanged, so it also runs for setText, insert and clear, not only for typing.
void InputLine::textEditedForSpelling() {
    // Reading the Russian dictionary takes about half a second: begun at the
    // first key, it is mostly done when the pause comes.
    if (m_client.settings().spellCheck)
        m_client.spellChecker().prepare();
    const QByteArray now = bytes();
    if (!m_misspelt.isEmpty()) {
        // The marks of the last check are moved to where the same words stand in `now`, so the
        // underline follows an edit instead of vanishing until the next check.
        m_misspelt = SpellChecker::shiftedRanges(m_spellText, now, m_misspelt);
        update();
    }
    // Must follow every change: the next shift starts from the text the ranges refer to.
    m_spellText = now;
    m_spellTimer->start();
}

// False when there is no registry or no active window.
bool InputLine::isNickHere(QByteArrayView word) const {
    const WindowRegistry* windows = m_client.windows();
    const ConversationWindow* window = windows ? windows->activeWindow() : nullptr;
    return window && window->hasParticipant(word.toByteArray());
}

void InputLine::recheckSpelling() {
    // Stopped so a direct call does not get a second check when a pending pause ends.
    m_spellTimer->stop();
    m_spellText = bytes();
    if (m_client.settings().spellCheck)
        m_misspelt = m_client.spellChecker().misspelt(m_spellText, [this](QByteArrayView w) { return isNickHere(w); });
    else
        m_misspelt.clear();
    update();
}

void InputLine::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // In other echo modes the shown characters are not text(), so no marks are drawn.
    if (m_misspelt.isEmpty() || echoMode() != Normal)
        return;
    const QString shown = text();
    // An unwrapped one-line layout of the same text and font gives the x offset of any UTF-16
    // position through cursorToX.
    QTextLayout layout(shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    // QLineEdit keeps its scroll offset to itself; the caret's rectangle (5 px
    // left of the caret) says where the text stands now.
    const QRect caret = cursorRect();
    // Example: a caret rectangle at x 45 with the caret at layout x 60 gives originX = 45 + 5 - 60
    // = -10, the text being scrolled 10 px left.
    const qreal originX = caret.x() + 5 - line.cursorToX(cursorPosition());
    const QFontMetricsF metrics(font());
    const qreal baseline = caret.y() + metrics.ascent();
    // The wave sits below the baseline by half the descent, and never less than 2 px.
    const qreal y = baseline + std::max<qreal>(2.0, metrics.descent() / 2);

    QStyleOptionFrame frame;
    initStyleOption(&frame);
    QPainter painter(this);
    // Clipped to the contents rectangle so marks of text scrolled out of view are not drawn over
    // the frame.
    painter.setClipRect(style()->subElementRect(QStyle::SE_LineEditContents, &frame, this));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 1));
    for (const SpellChecker::Range& r : m_misspelt) {
        // Ranges count bytes of m_spellText, which matches text() after every change; they are
        // mapped to UTF-16 positions before asking the layout.
        const qreal x1 = originX + line.cursorToX(int(Text::utf16Position(m_spellText, r.start)));
        const qreal x2 = originX + line.cursorToX(int(Text::utf16Position(m_spellText, r.start + r.length)));
        QPainterPath wave(QPointF(x1, y));
        constexpr qreal kHalfPeriod = 2.0;
        bool up = true;
        // Each 2 px step alternates between 1.5 px above and 0.5 px below y, the last point
        // clamped to x2; for x1 10 and x2 15 the points fall at 12 (up), 14 (down) and 15 (up).
        for (qreal x = x1 + kHalfPeriod; x < x2 + kHalfPeriod; x += kHalfPeriod, up = !up)
            wave.lineTo(std::min(x, x2), up ? y - 1.5 : y + 0.5);
        painter.drawPath(wave);
    }
}

void InputLine::clearSpellingItems() {
    // The items were created with the menu as parent; deleting an action also takes it out of the
    // menu.
    qDeleteAll(m_spellingItems);
    m_spellingItems.clear();
}

void InputLine::addSpellingItems(const QPoint& position) {
    clearSpellingItems();
    // With a pause still pending, the ranges would belong to older text; checking now makes them
    // match what is under the mouse.
    if (m_spellText != bytes())
        recheckSpelling();
    // cursorPositionAt gives a UTF-16 position; it is turned into a byte offset of m_spellText to
    // compare with the ranges.
    const qsizetype at = Text::byteOffset(m_spellText, cursorPositionAt(position));
    for (const SpellChecker::Range& r : m_misspelt) {
        // A click just after the last letter (at equal to start plus length) still counts as on
        // the word; only the first range holding the point gets items.
        if (at < r.start || at > r.start + r.length)
            continue;
        const QByteArray word = m_spellText.mid(r.start, r.length);
        // Items are inserted before the menu's first action, so suggestions come first in their
        // order, then "Add to dictionary", then a separator.
        QAction* first = m_menu->actions().value(0);
        const QList<QByteArray> suggestions = m_client.spellChecker().suggestions(word);
        for (qsizetype i = 0; i < suggestions.size(); ++i) {
            auto* item = new QAction(Text::toUnicode(suggestions.at(i)), m_menu);
            item->setObjectName(QStringLiteral("SpellSuggestion%1").arg(i + 1));
            const QByteArray replacement = suggestions.at(i);
            connect(item, &QAction::triggered, this,
                    [this, r, word, replacement] { replaceWord(r, word, replacement); });
            m_menu->insertAction(first, item);
            m_spellingItems.append(item);
        }
        auto* add = new QAction(QStringLiteral("Add to dictionary"), m_menu);
        add->setObjectName(QStringLiteral("AddToDictionary"));
        connect(add, &QAction::triggered, this, [this, word] {
            if (!m_client.spellChecker().addWord(word))
                emit statusMessage(QStringLiteral("The personal word list could not be written"));
            // Rechecked after success or failure, so the underline reflects the list at once.
            recheckSpelling();
        });
        m_menu->insertAction(first, add);
        m_spellingItems.append(add);
        m_spellingItems.append(m_menu->insertSeparator(first));
        return;
    }
}

void InputLine::replaceWord(const SpellChecker::Range& range, const QByteArray& word, const QByteArray& replacement) {
    const QByteArray now = bytes();
    // The line may have changed while the menu was open.
    if (now.mid(range.start, range.length) != word)
        return;
    // setSelection takes UTF-16 positions, so both byte offsets are mapped first.
    const int from = int(Text::utf16Position(now, range.start));
    const int to = int(Text::utf16Position(now, range.start + range.length));
    // As an edit, so Undo can take it back.
    setSelection(from, to - from);
    insert(Text::toUnicode(replacement));
    recheckSpelling();
}

QByteArray InputLine::bytes() const {
    return Text::fromUnicode(text());
}

void InputLine::setBytes(const QByteArray& text) {
    setText(Text::toUnicode(text));
}

void InputLine::insertAtCaret(const QByteArray& text) {
    insert(Text::toUnicode(text));
}

qsizetype InputLine::bytePosition(int position) const {
    // An emoji is two units here and four bytes there.
    return Text::fromUnicode(text().left(position)).size();
}

void InputLine::replaceAll(const QByteArray& text) {
    // As an edit, so Undo can take it back.
    selectAll();
    insert(Text::toUnicode(text));
}

bool InputLine::isConnected() const {
    return m_client.connection()->isConnected();
}

void InputLine::pasteFromClipboard() {
    pasteText(Text::fromUnicode(QApplication::clipboard()->text()));
}

void InputLine::pasteText(const QByteArray& clipboard) {
    // Without a connection a paste does nothing and the line is kept.
    if (!isConnected())
        return;
    const Settings& s = m_client.settings();
    // The selection end is its start plus the selected text's length in UTF-16 units; both ends
    // become byte offsets, and with no selection the length is 0 at the caret.
    const qsizetype start = bytePosition(hasSelectedText() ? selectionStart() : cursorPosition());
    const qsizetype length =
        hasSelectedText() ? bytePosition(selectionStart() + int(selectedText().size())) - start : 0;
    const InputText::Paste paste =
        InputText::paste(bytes(), start, length, clipboard, InputText::lineColourPrefix(s.foreColor, s.backColor));
    switch (paste.kind) {
    case InputText::Paste::Kind::SingleLine:
        replaceAll(paste.text);
        // paste.caret is a byte offset into paste.text, mapped back to a widget position.
        setCursorPosition(int(Text::utf16Position(paste.text, paste.caret)));
        break;
    case InputText::Paste::Kind::Lines:
        // The line is emptied before the lines are handed on.
        clear();
        emit multiLineRequested(paste.lines);
        break;
    case InputText::Paste::Kind::TooLong:
        // What was typed stays; the user hears why nothing happened.
        emit statusMessage(QStringLiteral("The pasted text is too long to send (more than %1 characters)")
                               .arg(InputText::kPasteLimit));
        break;
    }
}

void InputLine::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so keypad Enter and other keypad keys compare like the main ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool exactlyCtrl = mods == Qt::ControlModifier;
    const int key = event->key();

    if (key == Qt::Key_Escape) {
        if (!text().isEmpty())
            clear();
        else if (m_client.settings().escMinimize)
            emit minimizeRequested();
        return;
    }
    // The converted part may differ in byte length, so the whole line is replaced as one undo step
    // and the caret moves to the end.
    if (key == Qt::Key_X && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        const bool selection = hasSelectedText();
        const QByteArray all = bytes();
        const qsizetype from = selection ? bytePosition(selectionStart()) : 0;
        const qsizetype length =
            selection ? bytePosition(selectionStart() + int(selectedText().size())) - from : all.size();
        QByteArray swapped = all;
        swapped.replace(from, length, InputText::swapKeyboardLayout(all.mid(from, length)));
        replaceAll(swapped);
        end(false);
        return;
    }
    // Other modifiers may be held along with Shift.
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && (mods & Qt::ShiftModifier)) {
        emit pageScrollRequested(key == Qt::Key_PageUp ? -1 : 1);
        return;
    }
    if (key == Qt::Key_S && exactlyCtrl) {
        emit smileyPickerRequested(-1);
        return;
    }
    // Both shortcuts go through pasteFromClipboard, so InputText's paste rules apply instead of
    // QLineEdit's own paste.
    if ((key == Qt::Key_V && exactlyCtrl) || (key == Qt::Key_Insert && mods == Qt::ShiftModifier)) {
        pasteFromClipboard();
        return;
    }

    // The colour picker's keys; Ctrl+K must not fall to the text box's own
    // "delete to the end of the line".
    if (key == Qt::Key_K && (exactlyCtrl || mods == Qt::AltModifier)) {
        emit colourPickerRequested(mods == Qt::AltModifier);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The line is cleared only when the interpreter accepts it; whether Ctrl alone was held is
        // passed on.
        if (isConnected() && m_client.interpreter()->enter(bytes(), exactlyCtrl))
            clear();
        return;
    }
    if (key == Qt::Key_Up) {
        if (isConnected()) {
            // Nothing changes when the history gives no earlier line.
            if (const std::optional<QByteArray> line = m_client.history().recallPrevious()) {
                setBytes(*line);
                end(false);
            }
        }
        return;
    }
    if (key == Qt::Key_Down) {
        if (isConnected()) {
            // Down does not step forward through history: it empties the line and resets the
            // history cursor.
            clear();
            m_client.history().resetCursor();
        }
        return;
    }
    if (exactlyCtrl && (key == Qt::Key_B || key == Qt::Key_U || key == Qt::Key_R || key == Qt::Key_O)) {
        if (isConnected()) {
            // Each of the four keys inserts its own single control byte at the caret.
            const char code = key == Qt::Key_B   ? '\x02'
                              : key == Qt::Key_U ? '\x1F'
                              : key == Qt::Key_R ? '\x16'
                                                 : '\x0F';
            insertAtCaret(QByteArray(1, code));
        }
        return;
    }
    // Keys handled above return without reaching QLineEdit, so its own bindings for them never
    // run.
    QLineEdit::keyPressEvent(event);
}

void InputLine::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    // An empty list asks for the multi-line editor with nothing in it.
    emit multiLineRequested({});
}

void InputLine::contextMenuEvent(QContextMenuEvent* event) {
    const bool smileys = m_smileys && m_smileys->isLoaded();
    m_smile->setVisible(smileys);
    if (smileys) {
        m_menuX = event->globalPos().x();
        // A random picture of the set is chosen as the icon on each opening.
        m_smile->setIcon(QIcon(m_smileys->randomPixmap()));
    }
    addSpellingItems(event->pos());
    // The menu may open between two idle passes.
    updateEditItems();
    // popup() does not wait, so item handlers run later; replaceWord checks the text again for
    // this reason.
    m_menu->popup(event->globalPos());
}
