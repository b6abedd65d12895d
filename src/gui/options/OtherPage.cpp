/*
 * Builds the "Other" page as six groups on a two-column grid, each control bound through
 * OptionsWidgets to a field of the model's values() or extras(), so edits land in the working copy
 * as they are typed. Two places add their own logic. The away minutes are normalised through
 * OptionsModel::numericEditText, and the away check box takes its caption from the model. The
 * transfer size limit is an integer, so it is bound by hand instead.
 */
#include "OtherPage.h"

#include "OptionsWidgets.h"
#include "options/OptionsModel.h"
#include "text/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {
// Makes a plain caption with an object name, in the style of the OptionsWidgets makers, which
// offer no label.
QLabel* label(QWidget* parent, const char* objectName, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(objectName));
    return l;
}
} // namespace

OtherPage::OtherPage(OptionsModel& model, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet7"));
    // Bound controls keep pointers into this object, so the model must outlive the page.
    Settings& v = model.values();
    auto* layout = new QGridLayout(this);

    QGroupBox* logs = OptionsWidgets::group(this, "GroupBox11", "Logs");
    auto* logsLayout = new QGridLayout(logs);
    logsLayout->addWidget(OptionsWidgets::check(logs, "CheckBox14", "Save log file", &v.saveLog), 0, 0, 1, 2);
    logsLayout->addWidget(
        OptionsWidgets::check(logs, "CheckBox15", "Log server window messages too", &v.logServerWindow), 1, 0, 1, 2);
    logsLayout->addWidget(OptionsWidgets::check(logs, "CheckBox30", "Separate logs", &v.separateLogs), 2, 0, 1, 2);
    // The folder is always below the program folder; the box only labels it.
    QCheckBox* logFolder = OptionsWidgets::check(logs, "CheckBox35", "Log directory", nullptr);
    logFolder->setChecked(true);
    logFolder->setEnabled(false);
    logsLayout->addWidget(logFolder, 3, 0);
    // Length 0 puts no limit on the folder path.
    logsLayout->addWidget(OptionsWidgets::edit(logs, "Edit33", &v.logPath, 0), 3, 1);

    QGroupBox* masks = OptionsWidgets::group(this, "GroupBox14", "Mask / Delay");
    auto* masksLayout = new QGridLayout(masks);
    masksLayout->addWidget(label(masks, "Label8", "Quote mask (on Shift+Click)"), 0, 0);
    masksLayout->addWidget(OptionsWidgets::edit(masks, "Edit30", &v.quoteMask, 28), 0, 1);
    masksLayout->addWidget(label(masks, "Label6", "Message timestamp mask"), 1, 0);
    masksLayout->addWidget(OptionsWidgets::edit(masks, "Edit29", &v.timeMask, 28), 1, 1);
    masksLayout->addWidget(label(masks, "Label10", "Popup message delay in seconds"), 2, 0);
    // The delay is stored as text in extras(), and length 2 with the 0 to 99 validator keeps it to
    // two digits.
    QLineEdit* delay = OptionsWidgets::edit(masks, "Edit31", &model.extras().hintDelay, 2);
    delay->setValidator(new QIntValidator(0, 99, delay));
    delay->setToolTip(QStringLiteral("1 to 99 seconds"));
    masksLayout->addWidget(delay, 2, 1);

    QGroupBox* plugins = OptionsWidgets::group(this, "GroupBox12", "Plugins");
    auto* pluginsLayout = new QGridLayout(plugins);
    pluginsLayout->addWidget(
        OptionsWidgets::check(plugins, "CheckBox28", "Allow plugin(s) on startup", &v.enablePlugin), 0, 0, 1, 2);
    QCheckBox* pluginFolder = OptionsWidgets::check(plugins, "CheckBox31", "Plugin directory", nullptr);
    pluginFolder->setChecked(true);
    pluginFolder->setEnabled(false);
    pluginsLayout->addWidget(pluginFolder, 1, 0);
    pluginsLayout->addWidget(OptionsWidgets::edit(plugins, "Edit34", &v.pluginPath, 0), 1, 1);

    QGroupBox* exit = OptionsWidgets::group(this, "GroupBox13", "Exit");
    auto* exitLayout = new QGridLayout(exit);
    exitLayout->addWidget(OptionsWidgets::check(exit, "CheckBox17", "Confirm exit", &v.confirmExit), 0, 0, 1, 2);
    exitLayout->addWidget(OptionsWidgets::check(exit, "CheckBox29", "Post quit message on exit", &v.allowQuitMessage),
                          1, 0);
    exitLayout->addWidget(OptionsWidgets::edit(exit, "Edit32", &v.quitMessage, 200), 1, 1);

    QGroupBox* away = OptionsWidgets::group(this, "GroupBox15", "Autoaway if no activity");
    auto* awayLayout = new QGridLayout(away);
    // The caption starts empty because refreshAway below fills it from the model.
    QCheckBox* enable = OptionsWidgets::check(away, "CheckBox36", "", &v.enableAutoaway);
    // Three characters and the 0 to 999 validator bound the minutes to at most 999.
    QLineEdit* minutes = OptionsWidgets::edit(away, "Edit35", &model.extras().autoawayTime, 3);
    minutes->setValidator(new QIntValidator(0, 999, minutes));
    minutes->setMaximumWidth(40);
    awayLayout->addWidget(enable, 0, 0);
    awayLayout->addWidget(minutes, 0, 1);
    awayLayout->addWidget(OptionsWidgets::check(away, "CheckBox37", "Change nickname", &v.changeNick), 1, 0);
    awayLayout->addWidget(OptionsWidgets::edit(away, "Edit36", &v.autoNick, 32), 1, 1);
    awayLayout->addWidget(OptionsWidgets::check(away, "CheckBox38", "Perform /AWAY", &v.autoaway), 2, 0);
    awayLayout->addWidget(OptionsWidgets::edit(away, "Edit37", &v.autoawayMsg, 300), 2, 1);
    // The binding made inside edit() was connected before this lambda, so Qt runs it first, and
    // the working copy already holds the typed text when the caption is rebuilt.
    auto refreshAway = [&model, enable, minutes] {
        const QByteArray kept = OptionsModel::numericEditText(Text::fromUnicode(minutes->text()));
        // Text is set only when normalising changed it. setText fires textChanged again, which
        // re-enters this lambda; the second pass finds the text unchanged and stops, and the
        // binding stores the normalised form.
        if (kept != Text::fromUnicode(minutes->text()))
            minutes->setText(Text::toUnicode(kept));
        enable->setText(Text::toUnicode(model.autoawayCaption()));
    };
    connect(minutes, &QLineEdit::textChanged, this, refreshAway);
    // This first call sets the caption and normalises any stored text before the user types.
    refreshAway();

    // Where received files go and how offers reach us.
    QGroupBox* transfers = OptionsWidgets::group(this, "DccGroup", "File transfers");
    auto* transfersLayout = new QGridLayout(transfers);
    transfersLayout->addWidget(label(transfers, "DccPathLabel", "Download directory"), 0, 0);
    transfersLayout->addWidget(OptionsWidgets::edit(transfers, "DccPathEdit", &v.dccPath, 0), 0, 1);
    transfersLayout->addWidget(label(transfers, "DccPortsLabel", "Ports to offer on (e.g. 5000-5010)"), 1, 0);
    // Eleven characters fit two five-digit ports and a dash, as in "65535-65535".
    transfersLayout->addWidget(OptionsWidgets::edit(transfers, "DccPortsEdit", &v.dccPorts, 11), 1, 1);
    transfersLayout->addWidget(label(transfers, "DccAddressLabel", "Address to announce (behind NAT)"), 2, 0);
    transfersLayout->addWidget(OptionsWidgets::edit(transfers, "DccAddressEdit", &v.dccAddress, 15), 2, 1);
    transfersLayout->addWidget(label(transfers, "DccLimitLabel", "Ask about automatic files over (MB, 0: never)"), 3,
                               0);
    // This box is made directly because OptionsWidgets::edit binds only byte strings, while this
    // field is an int.
    auto* limit = new QLineEdit(QString::number(v.dccAutoGetMaxMB), transfers);
    limit->setObjectName(QStringLiteral("DccLimitEdit"));
    limit->setValidator(new QIntValidator(0, 1000000, limit));
    // toInt() yields 0 for empty text, so clearing the box stores 0, which the label describes as
    // never asking.
    connect(limit, &QLineEdit::textChanged, this, [&v](const QString& text) { v.dccAutoGetMaxMB = text.toInt(); });
    transfersLayout->addWidget(limit, 3, 1);

    layout->addWidget(logs, 0, 0);
    layout->addWidget(masks, 0, 1);
    layout->addWidget(plugins, 1, 0);
    layout->addWidget(exit, 1, 1);
    // The away group and the transfers group below span both columns of the grid.
    layout->addWidget(away, 2, 0, 1, 2);
    layout->addWidget(transfers, 3, 0, 1, 2);
}
