/*
 * A single-line input box that stores Unicode but exchanges UTF-8 bytes with the rest of the
 * program, turning caret and selection positions into byte offsets. keyPressEvent routes Enter to
 * the command interpreter, Up and Down to the history, and Ctrl+B/U/R/O to code insertion. Paste,
 * smiley and colour keys go to pasteText or to signals. Most of these do nothing while
 * disconnected.
 */
#include "InputLine.h"

#include "app/Client.h"
#include "input/CommandInterpreter.h"
#include "input/InputText.h"
#include "irc/IrcConnection.h"
#include "smileys/SmileyPictures.h"
#include "text/Text.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

InputLine::InputLine(Client& client, QWidget* parent) : QLineEdit(parent), m_client(client) {
    setObjectName(QStringLiteral("Memo2"));
    // Long lines of IRC text are normal.
    setMaxLength(32767);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu5"));
    // Undo, Cut and Copy are kept as members so updateEditItems can enable them by state. Paste
    // goes through pasteFromClipboard instead of QLineEdit::paste, so clipboard text passes
    // through InputText's rules.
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
    // m_menuX is the screen x where the menu last opened, set in contextMenuEvent; the Ctrl+S
    // shortcut passes -1 instead.
    connect(m_smile, &QAction::triggered, this, [this] { emit smileyPickerRequested(m_menuX); });
    m_menu->addAction(QStringLiteral("Select All"), this, &QLineEdit::selectAll)
        ->setObjectName(QStringLiteral("SelectAll1"));
    updateEditItems();
}

void InputLine::updateEditItems() {
    m_undo->setEnabled(isUndoAvailable());
    m_cut->setEnabled(hasSelectedText());
    m_copy->setEnabled(hasSelectedText());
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
    if (!isConnected())
        return;
    const Settings& s = m_client.settings();
    // The end of the selection is selectionStart plus the selected text's UTF-16 length, converted
    // to bytes separately, so the length counts every byte of multi-byte characters.
    const qsizetype start = bytePosition(hasSelectedText() ? selectionStart() : cursorPosition());
    const qsizetype length =
        hasSelectedText() ? bytePosition(selectionStart() + int(selectedText().size())) - start : 0;
    const InputText::Paste paste =
        InputText::paste(bytes(), start, length, clipboard, InputText::lineColourPrefix(s.foreColor, s.backColor));
    switch (paste.kind) {
    case InputText::Paste::Kind::SingleLine:
        // paste.caret is a byte offset, so it is turned back into a UTF-16 position before the
        // caret is set.
        replaceAll(paste.text);
        setCursorPosition(int(Text::utf16Position(paste.text, paste.caret)));
        break;
    case InputText::Paste::Kind::Lines:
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
    // Masking KeypadModifier lets keypad keys, such as Ctrl with keypad Enter, match the same
    // checks as the main keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool exactlyCtrl = mods == Qt::ControlModifier;
    const int key = event->key();

    if (key == Qt::Key_Escape) {
        // On a non-empty line Escape only clears it; it minimizes only on an empty line and only
        // when escMinimize is set.
        if (!text().isEmpty())
            clear();
        else if (m_client.settings().escMinimize)
            emit minimizeRequested();
        return;
    }
    if (key == Qt::Key_X && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        const bool selection = hasSelectedText();
        const QByteArray all = bytes();
        // Converts the selection, or the whole line when nothing is selected, and splices the
        // result into the byte text. This works even offline and leaves the caret at the end.
        const qsizetype from = selection ? bytePosition(selectionStart()) : 0;
        const qsizetype length =
            selection ? bytePosition(selectionStart() + int(selectedText().size())) - from : all.size();
        QByteArray swapped = all;
        swapped.replace(from, length, InputText::swapKeyboardLayout(all.mid(from, length)));
        replaceAll(swapped);
        end(false);
        return;
    }
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && (mods & Qt::ShiftModifier)) {
        emit pageScrollRequested(key == Qt::Key_PageUp ? -1 : 1);
        return;
    }
    if (key == Qt::Key_S && exactlyCtrl) {
        emit smileyPickerRequested(-1);
        return;
    }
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
        // The line is cleared only when enter reports success; exactlyCtrl tells it that
        // Ctrl+Enter was used.
        if (isConnected() && m_client.interpreter()->enter(bytes(), exactlyCtrl))
            clear();
        return;
    }
    if (key == Qt::Key_Up) {
        if (isConnected()) {
            // When recallPrevious yields nothing, the typed text stays.
            if (const std::optional<QByteArray> line = m_client.history().recallPrevious()) {
                setBytes(*line);
                end(false);
            }
        }
        return;
    }
    if (key == Qt::Key_Down) {
        if (isConnected()) {
            // Down does not step forward through the history: it empties the box and resets the
            // history cursor.
            clear();
            m_client.history().resetCursor();
        }
        return;
    }
    if (exactlyCtrl && (key == Qt::Key_B || key == Qt::Key_U || key == Qt::Key_R || key == Qt::Key_O)) {
        if (isConnected()) {
            const char code = key == Qt::Key_B   ? '\x02'
                              : key == Qt::Key_U ? '\x1F'
                              : key == Qt::Key_R ? '\x16'
                                                 : '\x0F';
            insertAtCaret(QByteArray(1, code));
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void InputLine::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    emit multiLineRequested({});
}

void InputLine::contextMenuEvent(QContextMenuEvent* event) {
    // m_smileys may be null, so the Smile item appears only with a loaded set and then gets a
    // random picture as its icon.
    const bool smileys = m_smileys && m_smileys->isLoaded();
    m_smile->setVisible(smileys);
    if (smileys) {
        m_menuX = event->globalPos().x();
        m_smile->setIcon(QIcon(m_smileys->randomPixmap()));
    }
    // The menu may open between two idle passes.
    updateEditItems();
    m_menu->popup(event->globalPos());
}
