#pragma once

#include "input/InputBoxRules.h"

#include <QDialog>

class Client;
class QLineEdit;

// The one-line input box at the mouse pointer: a server to connect to, or
// the name typed text goes to. Enter submits, Esc closes.
class InputBoxDialog : public QDialog {
    Q_OBJECT
public:
    InputBoxDialog(Client& client, InputBoxRules::Mode mode, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    // The box's place for a pointer at `pointer` on a screen `screenWidth`
    // wide: its lower-left corner at the pointer, 35 pixels further left
    // near the right edge.
    static QPoint placeFor(const QPoint& pointer, int screenRight, int outerHeight);
    void submit();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Client& m_client;
    InputBoxRules::Mode m_mode;
    QLineEdit* m_edit;
};
