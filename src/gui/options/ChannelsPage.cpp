/*
 * Builds the Channels options page in one vertical layout. It holds the channel list editor with
 * its auto-join check box, an encoding choice with a note on how servers override it, and a rejoin
 * check box.
 */
#include "ChannelsPage.h"

#include "ListEditor.h"
#include "OptionsWidgets.h"
#include "options/OptionsModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// The page keeps no members of its own. Each check box and the encoding choice is handed the
// address of its field in model.values(), and the list editor gets model.channels().
ChannelsPage::ChannelsPage(OptionsModel& model, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet2"));
    Settings& v = model.values();
    auto* layout = new QVBoxLayout(this);
    QGroupBox* channels = OptionsWidgets::group(this, "GroupBox4", "Channels");
    auto* channelsLayout = new QVBoxLayout(channels);
    auto* label = new QLabel(QStringLiteral("Channel [key]"), channels);
    label->setObjectName(QStringLiteral("Label4"));
    channelsLayout->addWidget(label);
    channelsLayout->addWidget(new ListEditor(model.channels(), {"Edit10", "BitBtn3", "BitBtn4", "ListBox2"},
                                             ListEditor::Selection::Multiple, 200, channels));
    channelsLayout->addWidget(
        OptionsWidgets::check(channels, "CheckBox20", "Auto join selected channels on connect", &v.autoJoin));
    layout->addWidget(channels);

    auto* encodingRow = new QHBoxLayout;
    auto* encoding = new QLabel(QStringLiteral("Encoding"), this);
    encoding->setObjectName(QStringLiteral("Label7"));
    encodingRow->addWidget(encoding);
    encodingRow->addWidget(
        OptionsWidgets::choice(this, "ComboBox3",
                               {QStringLiteral("PLAIN"), QStringLiteral("CP866"), QStringLiteral("KOI8-R"),
                                QStringLiteral("MAC"), QStringLiteral("ISO-8859_5"), QStringLiteral("UTF-8")},
                               &v.encoding));
    // The stretch keeps the label and the combo box at their natural width on the left.
    encodingRow->addStretch();
    layout->addLayout(encodingRow);
    // What the setting cannot decide on its own: some servers take UTF-8 only.
    auto* note = new QLabel(QStringLiteral("With PLAIN or UTF-8, text received in UTF-8 and in Windows-1251 both read "
                                           "correctly. A server that announces UTF8ONLY gets UTF-8 whatever is chosen "
                                           "here; one that announces CHARSET=UTF-8 gets UTF-8 when PLAIN is chosen."),
                            this);
    note->setObjectName(QStringLiteral("EncodingNote"));
    // Word wrap lets the long note follow the page's width instead of widening it.
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(OptionsWidgets::check(this, "CheckBox21", "Rejoin channel when kicked from it", &v.rejoin));
}
