/*
 * Lists every sound event; the button under the list shows the selected event's file and either
 * clears it or opens a chooser. Play and stop preview the file through the SoundEvents player,
 * sharing one spot because showPlaying shows only one of them, and the player's finished signal
 * swaps them back. The vertical slider writes the volume into the model's live() values and pushes
 * it to the player at once. Without a usable player, a notice appears and play, stop and volume
 * are disabled.
 */
#include "SoundsPage.h"

#include "conversation/PlainText.h"

#include "OptionsWidgets.h"
#include "notify/SoundEvent.h"
#include "notify/SoundEvents.h"
#include "notify/SoundPlayer.h"
#include "options/OptionsModel.h"
#include "text/Text.h"

#include <QCheckBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

SoundsPage::SoundsPage(OptionsModel& model, SoundEvents* sounds, QWidget* parent)
    : QWidget(parent), m_model(model), m_sounds(sounds) {
    setObjectName(QStringLiteral("TabSheet6"));
    Settings& v = model.values();
    // A null sounds leaves player null, and every later use checks both.
    SoundPlayer* player = sounds ? sounds->player() : nullptr;
    // The page is for sounds: asking opens the player, so its answer is sure.
    const bool canPlay = player && player->isAvailable();

    auto* layout = new QGridLayout(this);
    QGroupBox* group = OptionsWidgets::group(this, "GroupBox9", "Available events");
    auto* groupLayout = new QGridLayout(group);
    m_events = new QListWidget(group);
    m_events->setObjectName(QStringLiteral("ListBox5"));
    for (int event = 0; event < SoundEventCount; ++event)
        m_events->addItem(QString::fromLatin1(soundEventName(event)));
    // Row 0 is selected so the file button has an event from the start, which refreshFileButton at
    // the end relies on.
    m_events->setCurrentRow(0);
    m_file = new QPushButton(group);
    m_file->setObjectName(QStringLiteral("Button2"));
    m_play = new QToolButton(group);
    m_play->setObjectName(QStringLiteral("BitBtn9"));
    m_play->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-start")));
    m_play->setText(QStringLiteral("\u25B6"));
    m_play->setToolTip(QStringLiteral("Play"));
    m_stop = new QToolButton(group);
    m_stop->setObjectName(QStringLiteral("BitBtn12"));
    m_stop->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-stop")));
    m_stop->setText(QStringLiteral("\u25A0"));
    m_stop->setToolTip(QStringLiteral("Stop"));
    groupLayout->addWidget(m_events, 0, 0, 1, 3);
    groupLayout->addWidget(m_file, 1, 0);
    groupLayout->addWidget(m_play, 1, 1);
    groupLayout->addWidget(m_stop, 1, 2);
    groupLayout->setColumnStretch(0, 1);

    m_volume = new QSlider(Qt::Vertical, this);
    m_volume->setObjectName(QStringLiteral("TrackBar1"));
    m_volume->setRange(0, 100);
    m_volume->setTickPosition(QSlider::NoTicks);
    // Position 0 is the top, the loudest: a vertical slider grows upwards.
    m_volume->setInvertedAppearance(true);
    // The model converts the stored volume to a slider position; the valueChanged handler converts
    // it back.
    m_volume->setValue(OptionsModel::positionOfVolume(model.live().soundVolume));
    m_volume->setToolTip(QStringLiteral("Volume"));

    layout->addWidget(group, 0, 0);
    layout->addWidget(m_volume, 0, 1);
    layout->addWidget(OptionsWidgets::check(this, "CheckBox12", "Enable sound events", &v.enableSound), 1, 0, 1, 2);
    layout->addWidget(OptionsWidgets::check(this, "CheckBox13", "Ignore repeated sound request", &v.ignoreRepeat), 2, 0,
                      1, 2);
    // File choice stays enabled, so files can still be assigned without audio output.
    if (!canPlay) {
        auto* none = new QLabel(QStringLiteral("No audio output was found: sounds cannot be played."), this);
        none->setObjectName(QStringLiteral("NoAudioLabel"));
        layout->addWidget(none, 3, 0, 1, 2);
        m_play->setEnabled(false);
        m_stop->setEnabled(false);
        m_volume->setEnabled(false);
    }

    connect(m_events, &QListWidget::currentRowChanged, this, &SoundsPage::refreshFileButton);
    connect(m_events, &QListWidget::itemDoubleClicked, this, &SoundsPage::fileButtonClicked);
    connect(m_file, &QPushButton::clicked, this, &SoundsPage::fileButtonClicked);
    connect(m_play, &QToolButton::clicked, this, &SoundsPage::play);
    connect(m_stop, &QToolButton::clicked, this, &SoundsPage::stop);
    // The model turns the position into live().soundVolume, and the tooltip shows that percentage
    // for 1000 ms, 20 pixels left of the cursor.
    connect(m_volume, &QSlider::valueChanged, this, [this](int position) {
        m_model.setVolumeFromPosition(position);
        // The player is looked up again at each change rather than captured, and nothing is pushed
        // when there is none.
        if (SoundPlayer* p = m_sounds ? m_sounds->player() : nullptr)
            p->setVolume(m_model.live().soundVolume);
        QToolTip::showText(QCursor::pos() - QPoint(20, 0), QStringLiteral("%1%").arg(m_model.live().soundVolume),
                           m_volume, {}, 1000);
    });
    if (player)
        connect(player, &SoundPlayer::finished, this, &SoundsPage::playbackFinished);
    // Stop is shown at opening only when the player is busy and isTunePlaying() is false.
    showPlaying(player && player->isBusy() && !player->isTunePlaying());
    refreshFileButton();
}

void SoundsPage::refreshFileButton() {
    const int event = m_events->currentRow();
    const QByteArray file = m_model.soundFile(event);
    m_file->setText(Text::toUnicode(m_model.soundCaption(event)));
    // With no file, the tooltip repeats the caption.
    m_file->setToolTip(PlainText::toolTip(Text::toUnicode(file.isEmpty() ? m_model.soundCaption(event) : file)));
}

void SoundsPage::fileButtonClicked() {
    const int event = m_events->currentRow();
    if (event < 0)
        return;
    // The button toggles: a set file is cleared, and an empty one opens the chooser.
    const QByteArray old = m_model.soundFile(event);
    if (!old.isEmpty()) {
        // A click takes the file away; the next one chooses again from there.
        m_model.setSoundFile(event, {});
        refreshFileButton();
        // The removed path is kept on the button as the starting point for the next chooser.
        m_file->setProperty("lastFile", Text::toUnicode(old));
        return;
    }
    // open() returns at once. The choice arrives later through fileSelected, and WA_DeleteOnClose
    // frees the dialog afterwards.
    auto* dialog = new QFileDialog(this, QString(), m_file->property("lastFile").toString(),
                                   QStringLiteral("Sound Files (*.mp3 *.ogg *.wav)"));
    dialog->setObjectName(QStringLiteral("OpenDialog1"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(QStringLiteral("mp3"));
    connect(dialog, &QFileDialog::fileSelected, this, &SoundsPage::setFileForSelectedEvent);
    dialog->open();
}

void SoundsPage::setFileForSelectedEvent(const QString& path) {
    const int event = m_events->currentRow();
    if (event < 0 || path.isEmpty())
        return;
    // The absolute path is stored, so it does not depend on the current directory.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Any path can be stored: the settings file keeps what its code page
    // lacks as UTF-8.
    const QByteArray stored = Text::fromUnicode(absolute);
    m_model.setSoundFile(event, stored);
    refreshFileButton();
}

void SoundsPage::play() {
    const QByteArray file = m_model.soundFile(m_events->currentRow());
    // Nothing happens without a file or a player.
    if (file.isEmpty() || !m_sounds || !m_sounds->player())
        return;
    SoundPlayer* player = m_sounds->player();
    // A preview replaces whatever plays.
    player->stop();
    // The stored file goes through resolvePath before playing, and stop replaces play only if
    // start succeeded.
    if (player->start(m_sounds->resolvePath(file), m_model.live().soundVolume))
        showPlaying(true);
}

void SoundsPage::stop() {
    if (m_sounds && m_sounds->player())
        m_sounds->player()->stop();
    // Play is shown again even when there is no player.
    showPlaying(false);
}

void SoundsPage::playbackFinished() {
    showPlaying(false);
}

void SoundsPage::showPlaying(bool playing) {
    m_play->setVisible(!playing);
    m_stop->setVisible(playing);
}
