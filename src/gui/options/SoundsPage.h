#pragma once

#include <QWidget>

class OptionsModel;
class QListWidget;
class QPushButton;
class QSlider;
class QToolButton;
class SoundEvents;

// The "Sounds" page: a file for each event, tried out with play and stop;
// the volume. Files and volume change at once (Cancel puts them back).
class SoundsPage : public QWidget {
    Q_OBJECT
public:
    // `sounds` may be null: nothing can be tried out then.
    SoundsPage(OptionsModel& model, SoundEvents* sounds, QWidget* parent = nullptr);

    // The chosen file's button after every change.
    void refreshFileButton();
    void play();
    void stop();
    // The preview ended: play shows again.
    void playbackFinished();
    // Assigns or removes the selected event's file, as the button does.
    void fileButtonClicked();
    void setFileForSelectedEvent(const QString& path);

private:
    void showPlaying(bool playing);

    OptionsModel& m_model;
    SoundEvents* m_sounds;
    QListWidget* m_events;
    QPushButton* m_file;
    QToolButton* m_play;
    QToolButton* m_stop;
    QSlider* m_volume;
};
