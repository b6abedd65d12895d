#pragma once

#include <QByteArray>
#include <QList>
#include <QWidget>

class OptionsModel;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The "Colors" page: a sample of the colour classes in the chosen font and
// scheme; pressing a name chooses it, a palette box gives it a colour.
class ColorsPage : public QWidget {
    Q_OBJECT
public:
    // The group's caption the colour editor builds on, once the language has set it.
    void rememberGroupCaption();
    ColorsPage(OptionsModel& model, QWidget* parent = nullptr);

    // The page came into view.
    void shown();
    // The word under a point of the sample's viewport; empty over blanks.
    QByteArray wordAt(const QPoint& viewportPoint) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    void paletteBoxClicked(int number);
    void chooseFont();

    OptionsModel& m_model;
    QGroupBox* m_group;
    QByteArray m_groupCaption;
    QTextEdit* m_sample;
    QList<QLineEdit*> m_palette;
    QPushButton* m_fonts;
    QComboBox* m_schemes;
};
