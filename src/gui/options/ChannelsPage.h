#pragma once

#include <QWidget>

class OptionsModel;

// The "Channels" page: the channel list (its selected entries are the ones
// joined on connect), the wire character set and rejoining.
class ChannelsPage : public QWidget {
    Q_OBJECT
public:
    ChannelsPage(OptionsModel& model, QWidget* parent = nullptr);
};
