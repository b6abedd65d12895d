/*
 * Drives a colour picker in one of two modes. In Code mode each valid palette number becomes
 * two-digit text to insert after a leading control byte. In LineColour mode the first choice sets
 * the settings' foreground and the second sets the background. The caption follows the same
 * progress, and colourForDigit maps digit keys to palette numbers.
 */
#include "ColourPickerModel.h"

#include "config/LanguageTexts.h"
#include "config/Settings.h"
#include "output/Palette.h"

ColourPickerModel::ColourPickerModel(Mode mode, Settings& settings) : m_mode(mode), m_settings(settings) {
    // Both colours start at -1, so closing the picker before choosing leaves them unset, as the
    // caption's "close for auto" offers.
    if (mode == Mode::LineColour) {
        m_settings.foreColor = -1;
        m_settings.backColor = -1;
    }
}

QByteArray ColourPickerModel::openingInsert() const {
    return m_mode == Mode::Code ? QByteArray("\x03") : QByteArray();
}

ColourPickerModel::Step ColourPickerModel::choose(int number) {
    // Numbers outside the palette give an empty Step and change nothing.
    if (!Palette::isColourNumber(number))
        return {};
    if (m_mode == Mode::Code) {
        // Two digits always: after "\x034" a typed digit would change the
        // colour to 40-something instead of following it as text.
        return {QByteArray::number(number).rightJustified(2, '0'), true};
    }
    if (!m_foregroundChosen) {
        m_settings.foreColor = number;
        m_foregroundChosen = true;
        return {};
    }
    m_settings.backColor = number;
    return {{}, true};
}

QByteArray ColourPickerModel::caption(const LanguageTexts& language) const {
    // Translated text is used only when the "Colors" section has at least three entries. The key
    // runs from 1 to 3 and also indexes the English fallback at key - 1.
    const bool translated = language.entryCount("Colors") >= 3;
    const int key = m_mode == Mode::Code ? 1 : (m_foregroundChosen ? 3 : 2);
    static const char* const english[] = {"Colors", "Foreground (close for auto)", "Background (close for auto)"};
    return translated ? language.text("Colors", key, english[key - 1]) : QByteArray(english[key - 1]);
}

int ColourPickerModel::colourForDigit(int digit, bool shift) {
    if (digit < 0 || digit > 9)
        return -1;
    if (!shift)
        return digit;
    // With shift, 0 to 5 give 10 to 15, and 6 to 9 give -1.
    return digit <= 5 ? digit + 10 : -1;
}
