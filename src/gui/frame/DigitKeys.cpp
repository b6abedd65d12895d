#include "frame/DigitKeys.h"

#include <QKeyEvent>

int DigitKeys::digitOf(const QKeyEvent& event) {
    return digitOf(event.key(), event.nativeScanCode(), event.modifiers() & Qt::KeypadModifier);
}

int DigitKeys::digitOf(int key, quint32 nativeScanCode, bool keypad) {
    if (keypad)
        return -1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // X11 key codes of the digit row ("1" is 10, "0" is 19), whatever the
    // layout makes of them.
    if (nativeScanCode >= 10 && nativeScanCode <= 19)
        return nativeScanCode == 19 ? 0 : int(nativeScanCode) - 9;
    // Shifted digits of the US and Russian layouts when no key code is known.
    switch (key) {
    case Qt::Key_ParenRight:
        return 0;
    case Qt::Key_Exclam:
        return 1;
    case Qt::Key_At:
    case Qt::Key_QuoteDbl:
        return 2;
    case Qt::Key_NumberSign:
    case 0x2116: // the numero sign
        return 3;
    case Qt::Key_Dollar:
    case Qt::Key_Semicolon:
        return 4;
    case Qt::Key_Percent:
        return 5;
    case Qt::Key_AsciiCircum:
    case Qt::Key_Colon:
        return 6;
    case Qt::Key_Ampersand:
    case Qt::Key_Question:
        return 7;
    case Qt::Key_Asterisk:
        return 8;
    case Qt::Key_ParenLeft:
        return 9;
    default:
        return -1;
    }
}
