#pragma once

#include "config/Settings.h"
#include "options/OptionsList.h"

#include <QByteArray>
#include <QList>
#include <array>
#include <optional>

class LanguageTexts;
class QRandomGenerator;

// The Options dialog without its widgets: a working copy of the settings the
// pages edit, the four lists, the texts of the numeric edits, the colour
// editor and the sound page. Nothing reaches the settings before OK
// (OptionsApply) except the sound files and the volume, which change at once
// and are put back by cancel().
class OptionsModel {
public:
    enum Page {
        ConnectPage,
        ChannelsPage,
        IrcPage,
        PerformPage,
        ColorsPage,
        SoundsPage,
        OtherPage,
        MiscPage,
        SecurityPage,
        PageCount,
    };

    // What the pages edit besides the settings' own members.
    struct Extras {
        QByteArray pingTime;     // the edit's text
        QByteArray autoawayTime; // the edit's text
        QByteArray hintDelay;    // the edit's text
        QByteArray commands;     // the start-up command lines, LF separated
        bool disableRun = false; // the inverse of AllowRun
        bool runAtStartup = false;
    };

    // Fills the working copy from `live`. While the model exists event
    // sounds are muted (EnableSound is 0 in `live`), so none plays over a
    // preview; OK or cancel() gives it back.
    OptionsModel(Settings& live, const LanguageTexts& language, bool tlsAvailable, bool runAtStartup,
                 QRandomGenerator* random = nullptr);
    // A model dropped without OK or Cancel (the program ending) cancels.
    ~OptionsModel();
    OptionsModel(const OptionsModel&) = delete;
    OptionsModel& operator=(const OptionsModel&) = delete;

    // The page to show first: the last one shown, never the Colors page;
    // the Sounds page when opened through "Sound Setup".
    static int startPage(int lastPage, bool soundSetup);

    Settings& values() { return m_edit; }
    const Settings& values() const { return m_edit; }
    Extras& extras() { return m_extras; }
    const Extras& extras() const { return m_extras; }
    Settings& live() { return m_live; }
    const LanguageTexts& language() const { return m_language; }
    bool isTlsAvailable() const { return m_tlsAvailable; }
    OptionsList& servers() { return m_servers; }
    OptionsList& channels() { return m_channels; }
    OptionsList& ignore() { return m_ignore; }
    OptionsList& highlight() { return m_highlight; }
    const OptionsList& servers() const { return m_servers; }
    const OptionsList& channels() const { return m_channels; }
    const OptionsList& ignore() const { return m_ignore; }
    const OptionsList& highlight() const { return m_highlight; }

    // The random values a checked box or an empty edit at OK gets.
    void randomNickname();
    void randomEmail();
    void randomRealName();
    // OK's first step: each empty identity field gets a random value.
    void fillEmptyIdentity();

    // A numeric edit's text after a change: kept when it reads as an
    // integer other than −1, else cleared.
    static QByteArray numericEditText(const QByteArray& typed);
    // The captions the ping and auto-away boxes are rebuilt with.
    QByteArray pingCaption() const;
    QByteArray autoawayCaption() const;
    // What OK stores for the numeric edits: the value as it will be used,
    // with the corrections a load would make applied now.
    int pingTimeValue() const;
    int autoawayTimeValue() const;
    int hintDelayValue() const;

    // The start-up commands as OK stores them, and how many of them the
    // settings file could not keep.
    QList<QByteArray> commandLines() const;
    int commandsTooLong() const;

    // --- colour editor
    // The six lines of the sample: three class names each, the first two
    // padded to 15 characters.
    static QList<QByteArray> sampleLines();
    // The entry a word of the sample stands for (1..18), or nullopt.
    static std::optional<int> entryOfWord(const QByteArray& word);
    // The file's schemes, then the built-in ones whose names the file does
    // not already hold.
    QList<QByteArray> schemeNames() const;
    int schemeIndex() const { return m_schemeIndex; }
    void selectScheme(int index);
    // The colours the sample shows: the selected scheme, or the edited copy
    // of the first one.
    const ColorScheme& shownScheme() const;
    // The selected scheme when it is a built-in one, which OK adds to the
    // file's schemes; nullptr otherwise.
    const ColorScheme* chosenBuiltInScheme() const;
    const ColorScheme& editedScheme() const { return m_scheme; }
    // A press on the sample: the word under the pointer, empty for none
    // (the background).
    void chooseWord(const QByteArray& word);
    std::optional<int> chosenEntry() const { return m_chosen; }
    // The group's caption for the chosen entry.
    QByteArray colourCaption(const QByteArray& rememberedCaption) const;
    // A palette box (0..15) clicked. True when the scheme box had to switch
    // back to the first scheme.
    bool paletteClicked(int number);
    // The font fields of values() were changed.
    void fontChosen() { m_coloursTouched = true; }
    bool areColoursTouched() const { return m_coloursTouched; }

    // --- sound page (changes `live` at once)
    static QByteArray shortenedPath(const QByteArray& path);
    // The caption of the event's file button; the hint is the whole path.
    QByteArray soundCaption(int event) const;
    QByteArray soundFile(int event) const;
    void setSoundFile(int event, const QByteArray& path);
    // The volume from the slider's position (0 on top is the loudest).
    void setVolumeFromPosition(int position);
    static int positionOfVolume(int volume) { return 100 - volume; }
    // EnableSound as it was at opening.
    bool savedEnableSound() const { return m_savedEnableSound; }

    // Cancel: the sound files, the volume and EnableSound as they were.
    void cancel();
    // OK is being applied: EnableSound goes back to its saved value (the
    // box decides afterwards), the rest is the caller's.
    void accepted();
    bool isFinished() const { return m_finished; }

    // What OK must compare with.
    bool oneInstanceAtOpening() const { return m_openingOneInstance; }
    bool logServerWindowAtOpening() const { return m_openingLogServerWindow; }
    bool separateLogsAtOpening() const { return m_openingSeparateLogs; }

private:
    Settings& m_live;
    const LanguageTexts& m_language;
    QRandomGenerator* m_random;
    bool m_tlsAvailable;
    Settings m_edit;
    Extras m_extras;
    OptionsList m_servers{OptionsList::Kind::Servers};
    OptionsList m_channels{OptionsList::Kind::Channels};
    OptionsList m_ignore{OptionsList::Kind::Plain};
    OptionsList m_highlight{OptionsList::Kind::Plain};

    ColorScheme m_scheme;
    int m_schemeIndex = 0;
    // How many entries of the scheme box are the file's (at least one).
    int m_fileSchemes = 1;
    QList<ColorScheme> m_builtIns;
    std::optional<int> m_chosen;
    bool m_coloursTouched = false;

    bool m_savedEnableSound = false;
    std::array<QByteArray, 20> m_savedSounds;
    int m_savedVolume = 100;
    bool m_finished = false;

    bool m_openingOneInstance = true;
    bool m_openingLogServerWindow = false;
    bool m_openingSeparateLogs = false;
};
