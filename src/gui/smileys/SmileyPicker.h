#pragma once

#include <QWidget>

class SmileyPictures;
class QScrollArea;

// The smiley picker: the set's pictures in a grid of nine columns; a click
// or the keys 1–9 (Alt: second row, Shift: third row) choose one. It closes
// when it loses the focus.
class SmileyPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 9;

    explicit SmileyPicker(const SmileyPictures& pictures, QWidget* parent = nullptr);

    // Shows the picker with its top-left corner at a global point.
    void showAt(const QPoint& topLeft);
    // The picture in a cell of the grid, −1 for an empty cell or none.
    int pictureAt(const QPoint& gridPoint) const;
    // The picture a digit key chooses (1..9), in the row its modifiers name;
    // −1 when there is none.
    int pictureForKey(int digit, Qt::KeyboardModifiers modifiers) const;
    // The digit 1..9 of a key press, read from the key itself (so Shift+2 on
    // any keyboard layout is 2), 0 for another key.
    static int digitOfKey(int key, quint32 nativeScanCode);
    int rows() const;
    QSize cellSize() const;
    QWidget* grid() const { return m_grid; }
    // Chooses a picture as a click does.
    void choose(int picture);

signals:
    // The code to insert at the input line's caret.
    void codeChosen(const QByteArray& code);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const SmileyPictures& m_pictures;
    QScrollArea* m_scroll;
    QWidget* m_grid;
    int m_hovered = -1;
};
