/*
 * Puts a language's Options captions on a built dialog, finding widgets by object name. Each entry
 * of kTargets gives a key and what its text sets: the window title, a label or button text, a
 * group title, a combo item, a tab text or a tooltip. One key can serve several targets. apply
 * asks LanguageCaptions how far the language reaches in optionsOrder and sets keys only up to the
 * last one covered, so a short section leaves later widgets with their built-in text. Sound event
 * names have their own key range and go onto ListBox5's items in a separate loop.
 */
#include "OptionsCaptions.h"

#include "conversation/PlainText.h"
#include "config/LanguageCaptions.h"
#include "text/Text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

namespace {

enum class Kind { Title, Text, Group, ComboItem, Page, Hint };

// The object name is null for the window title and tab pages, which are reached without a lookup.
// index matters only for combo items and pages.
struct Target {
    int key;
    Kind kind;
    const char* objectName; // or nothing
    int index = 0;          // combo item, page, sound event
};

// Sorted by ascending key: apply stops at the first key past the language's reach, so an entry out
// of order would be skipped or would hide later ones. Keys 55 to 74 are absent because the sound
// events loop handles them.
const Target kTargets[] = {
    {1, Kind::Title, nullptr},
    {2, Kind::Text, "BitBtn10"},
    {3, Kind::Text, "BitBtn11"},
    {4, Kind::Group, "GroupBox1"},
    {5, Kind::Group, "GroupBox2"},
    {6, Kind::Group, "GroupBox4"},
    {8, Kind::Group, "GroupBox8"},
    {9, Kind::Text, "CheckBox1"},
    {10, Kind::Text, "CheckBox2"},
    {11, Kind::Text, "CheckBox3"},
    {12, Kind::Text, "CheckBox4"},
    {13, Kind::Text, "Label3"},
    {15, Kind::Text, "CheckBox7"},
    {16, Kind::Text, "Label4"},
    {18, Kind::Text, "CheckBox20"},
    {19, Kind::Text, "CheckBox21"},
    {20, Kind::Text, "CheckBox14"},
    {21, Kind::Text, "Button1"},
    {23, Kind::Text, "CheckBox27"},
    {24, Kind::Text, "CheckBox16"},
    {25, Kind::Group, "GroupBox6"},
    {26, Kind::Text, "CheckBox9"},
    {27, Kind::ComboItem, "ComboBox1", 0},
    {28, Kind::ComboItem, "ComboBox1", 1},
    {29, Kind::ComboItem, "ComboBox1", 2},
    {30, Kind::Text, "CheckBox11"},
    {31, Kind::Text, "Label5"},
    {35, Kind::Text, "CheckBox18"},
    {36, Kind::Text, "CheckBox17"},
    {37, Kind::Text, "CheckBox15"},
    {38, Kind::Text, "CheckBox19"},
    {39, Kind::Text, "CheckBox22"},
    {40, Kind::Text, "CheckBox10"},
    {41, Kind::Text, "CheckBox23"},
    {42, Kind::Text, "CheckBox24"},
    {43, Kind::Text, "CheckBox25"},
    {44, Kind::Text, "CheckBox26"},
    {45, Kind::Group, "GroupBox5"},
    {46, Kind::Text, "Label7"},
    {47, Kind::Group, "GroupBox3"},
    {48, Kind::Text, "CheckBox5"},
    {49, Kind::Text, "CheckBox6"},
    {51, Kind::Group, "GroupBox9"},
    {53, Kind::Text, "CheckBox12"},
    {54, Kind::Text, "CheckBox13"},
    {75, Kind::Text, "Label1"},
    {76, Kind::Text, "Label2"},
    {77, Kind::Group, "GroupBox7"},
    {78, Kind::Page, nullptr, 0},
    {79, Kind::Page, nullptr, 1},
    {80, Kind::Page, nullptr, 2},
    {81, Kind::Page, nullptr, 3},
    {82, Kind::Page, nullptr, 4},
    {83, Kind::Page, nullptr, 5},
    {84, Kind::Page, nullptr, 6},
    {85, Kind::Hint, "BitBtn1"},
    {85, Kind::Hint, "BitBtn3"},
    {85, Kind::Hint, "BitBtn5"},
    {85, Kind::Hint, "BitBtn7"},
    {86, Kind::Hint, "BitBtn2"},
    {86, Kind::Hint, "BitBtn4"},
    {86, Kind::Hint, "BitBtn6"},
    {86, Kind::Hint, "BitBtn8"},
    {87, Kind::Text, "Label6"},
    {88, Kind::Text, "Label8"},
    {89, Kind::Text, "Label9"},
    {90, Kind::Text, "Label10"},
    {91, Kind::Hint, "CheckBox4"},
    {92, Kind::Text, "CheckBox28"},
    {93, Kind::Text, "CheckBox29"},
    {94, Kind::Text, "CheckBox30"},
    {95, Kind::Text, "CheckBox35"},
    {96, Kind::Text, "CheckBox31"},
    {97, Kind::Group, "GroupBox11"},
    {98, Kind::Group, "GroupBox14"},
    {99, Kind::Group, "GroupBox12"},
    {100, Kind::Group, "GroupBox13"},
    {101, Kind::Page, nullptr, 7},
    {101, Kind::Group, "GroupBox10"},
    {102, Kind::Text, "CheckBox32"},
    {103, Kind::Text, "CheckBox33"},
    {104, Kind::Text, "CheckBox34"},
    {105, Kind::Group, "GroupBox15"},
    {107, Kind::Text, "CheckBox37"},
    {108, Kind::Text, "CheckBox38"},
    {109, Kind::Text, "CheckBox40"},
    {110, Kind::Text, "CheckBox41"},
    {111, Kind::Text, "CheckBox42"},
    {112, Kind::Text, "CheckBox43"},
    {113, Kind::Text, "CheckBox44"},
    {114, Kind::Text, "CheckBox45"},
    {115, Kind::Page, nullptr, 8},
    {115, Kind::Group, "GroupBox16"},
};

constexpr int kFirstEventKey = 55;
// With 55 as the first key and 20 events, the event names take keys 55 to 74.
constexpr int kEventCount = 20;

// Labels are forced to plain text so a caption is never read as markup. An object of any other
// kind, or null when the lookup failed, falls through both casts and is left alone.
void setText(QObject* object, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(object)) {
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        button->setText(text);
    }
}

} // namespace

void OptionsCaptions::apply(QDialog* dialog, QTabWidget* pages, const LanguageTexts& texts) {
    // reached counts the entries of optionsOrder the language covers; zero leaves every built-in
    // caption in place.
    const int reached = LanguageCaptions::reach(texts, LanguageCaptions::optionsOrder());
    if (reached == 0)
        return;
    // Keys in the order is ascending: the reach is the last key it covers.
    const int lastKey = LanguageCaptions::optionsOrder().at(reached - 1).second;
    const auto caption = [&texts](int key) { return Text::toUnicode(*texts.entry("Options", key)); };

    for (const Target& target : kTargets) {
        // Example: with lastKey 50, targets up to key 49 are set and the loop ends at key 51.
        if (target.key > lastKey)
            break;
        const QString text = caption(target.key);
        // Targets without an object name get no lookup and a null object.
        QObject* object =
            target.objectName ? dialog->findChild<QObject*>(QString::fromLatin1(target.objectName)) : nullptr;
        switch (target.kind) {
        case Kind::Title:
            dialog->setWindowTitle(text);
            break;
        case Kind::Text:
            setText(object, text);
            break;
        case Kind::Group:
            if (auto* group = qobject_cast<QGroupBox*>(object))
                group->setTitle(text);
            break;
        case Kind::ComboItem:
            // A missing combo or an index past its items is skipped.
            if (auto* combo = qobject_cast<QComboBox*>(object); combo && target.index < combo->count())
                combo->setItemText(target.index, text);
            break;
        case Kind::Page:
            // Pages are addressed by tab index, so this follows the order in which OptionsDialog
            // adds the tabs.
            if (target.index < pages->count())
                pages->setTabText(target.index, text);
            break;
        case Kind::Hint:
            if (auto* widget = qobject_cast<QWidget*>(object))
                widget->setToolTip(PlainText::toolTip(text));
            break;
        }
    }
    // The sound events' names come between keys 54 and 75.
    if (auto* events = dialog->findChild<QListWidget*>(QStringLiteral("ListBox5"))) {
        // Example: with lastKey 60, events 0 to 5 (keys 55 to 60) are renamed and the rest keep
        // their text. Rows the list lacks are skipped.
        for (int event = 0; event < kEventCount && kFirstEventKey + event <= lastKey; ++event) {
            if (QListWidgetItem* item = events->item(event))
                item->setText(caption(kFirstEventKey + event));
        }
    }
}
