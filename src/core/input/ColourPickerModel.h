#pragma once

#include <QByteArray>

class LanguageTexts;
struct Settings;

// The colour picker's rules. In code mode it puts a colour code into the
// input line; in line-colour mode it sets ForeColor and then BackColor, the
// colours every typed line is sent with.
class ColourPickerModel {
public:
    enum class Mode { Code, LineColour };
    // What choosing a colour does.
    struct Step {
        QByteArray insert; // at the input line's caret
        bool close = false;
    };

    // Line-colour mode starts over: no line colour until one is chosen.
    ColourPickerModel(Mode mode, Settings& settings);

    Mode mode() const { return m_mode; }
    // What the input line gets when the picker opens: the colour byte in
    // code mode (it stays when the picker closes without a choice).
    QByteArray openingInsert() const;
    Step choose(int number);
    bool isForegroundChosen() const { return m_foregroundChosen; }
    // The caption for the present state; the language's `Colors` texts only
    // when the section holds all three.
    QByteArray caption(const LanguageTexts& language) const;

    // The colour a digit key of the main row chooses (Shift: 10..15), −1
    // for none.
    static int colourForDigit(int digit, bool shift);

private:
    Mode m_mode;
    Settings& m_settings;
    bool m_foregroundChosen = false;
};
