#pragma once

#include <QtGlobal>

class QKeyEvent;

// The digit of a key of the main digit row, read from the key rather than
// the character the keyboard layout gives (Shift+2 is 2 on a Russian
// layout too). The numeric pad gives none.
class DigitKeys {
public:
    // 0..9, or −1.
    static int digitOf(const QKeyEvent& event);
    static int digitOf(int key, quint32 nativeScanCode, bool keypad = false);
};
