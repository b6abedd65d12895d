/*
 * Builds the IRC tab: two list editors side by side, over the model's ignore and highlight lists.
 * The highlight side also has a case-sensitivity switch and a combo that chooses what highlighting
 * matches. The switch and combo are bound to Settings fields through OptionsWidgets, and the page
 * keeps no members of its own.
 */
#include "IrcPage.h"

#include "ListEditor.h"
#include "OptionsWidgets.h"
#include "options/OptionsModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

IrcPage::IrcPage(OptionsModel& model, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    Settings& v = model.values();
    auto* layout = new QHBoxLayout(this);

    QGroupBox* ignore = OptionsWidgets::group(this, "GroupBox5", "Ignore List");
    auto* ignoreLayout = new QVBoxLayout(ignore);
    ignoreLayout->addWidget(new ListEditor(model.ignore(), {"Edit11", "BitBtn5", "BitBtn6", "ListBox3"},
                                           ListEditor::Selection::Single, 200, ignore));

    QGroupBox* highlight = OptionsWidgets::group(this, "GroupBox6", "Highlight");
    auto* highlightLayout = new QVBoxLayout(highlight);
    highlightLayout->addWidget(new ListEditor(model.highlight(), {"Edit12", "BitBtn7", "BitBtn8", "ListBox4"},
                                              ListEditor::Selection::Single, 200, highlight));
    highlightLayout->addWidget(
        OptionsWidgets::check(highlight, "CheckBox9", "Case sensitive highlighting", &v.highlightCase));
    auto* matchRow = new QHBoxLayout;
    auto* match = new QLabel(QStringLiteral("Match on"), highlight);
    match->setObjectName(QStringLiteral("Label5"));
    matchRow->addWidget(match);
    // Item order matters: OptionsCaptions rewrites ComboBox1's items by index 0 to 2 when a
    // language is applied.
    matchRow->addWidget(OptionsWidgets::choice(
        highlight, "ComboBox1",
        {QStringLiteral("Message Only"), QStringLiteral("Nick and Message"), QStringLiteral("Nickname Only")},
        &v.highlightType));
    highlightLayout->addLayout(matchRow);

    layout->addWidget(ignore);
    layout->addWidget(highlight);
}
