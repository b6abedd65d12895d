#pragma once

#include "spell/SpellChecker.h"

#include <QByteArray>
#include <QLineEdit>

class Client;
class SmileyPictures;
class QMenu;
class QTimer;

// The input line: turns keys, pastes and clicks into calls on the core's
// interpreter and history. Text is UTF-8 inside the program; the widget
// holds it as Unicode. Misspelt words get a red wavy underline once typing
// pauses.
class InputLine : public QLineEdit {
    Q_OBJECT
public:
    explicit InputLine(Client& client, QWidget* parent = nullptr);

    QByteArray bytes() const;
    void setBytes(const QByteArray& text);
    // Inserts at the caret over the selection, as a paste would (one undo step).
    void insertAtCaret(const QByteArray& text);
    // The paste of Ctrl+V, Shift+Insert and the context menu.
    void pasteText(const QByteArray& clipboard);

    // Undo, Cut and Copy of the menu are on only when they would do
    // something: an edit to undo, a selection to take.
    void updateEditItems();

    // Smileys for the menu's "Smile" item; null or an empty set hides it.
    void setSmileys(const SmileyPictures* smileys) { m_smileys = smileys; }

    // Byte ranges of bytes() underlined as misspelt.
    const QList<SpellChecker::Range>& misspeltRanges() const { return m_misspelt; }
    // At once instead of after the pause: the setting or the channel changed.
    void recheckSpelling();

signals:
    // Ctrl+S (−1: the default place) or the menu's "Smile" item (the menu's
    // horizontal position).
    void smileyPickerRequested(int globalX);
    // Ctrl+K (a colour code) or Alt+K (the line colour).
    void colourPickerRequested(bool lineColour);
    // Several lines were pasted, or the line was double-clicked (no lines).
    void multiLineRequested(const QList<QByteArray>& lines);
    // Shift+PageUp (-1) or Shift+PageDown (+1) for the active view.
    void pageScrollRequested(int direction);
    // Esc on an empty line with ESCMinimize on.
    void minimizeRequested();
    // A word for the status bar.
    void statusMessage(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isConnected() const;
    qsizetype bytePosition(int position) const;
    void replaceAll(const QByteArray& text);
    void pasteFromClipboard();
    void textEditedForSpelling();
    bool isNickHere(QByteArrayView word) const;
    // The spelling items for the word under `position`; none when it is spelt right.
    void addSpellingItems(const QPoint& position);
    void clearSpellingItems();
    void replaceWord(const SpellChecker::Range& range, const QByteArray& word, const QByteArray& replacement);

    Client& m_client;
    QMenu* m_menu = nullptr;
    QAction* m_smile = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    const SmileyPictures* m_smileys = nullptr;
    int m_menuX = -1;
    QTimer* m_spellTimer = nullptr;
    QList<SpellChecker::Range> m_misspelt;
    // The text m_misspelt refers to, so an edit can move the marks along.
    QByteArray m_spellText;
    QList<QAction*> m_spellingItems;
};
