#include "conversation/ChannelListView.h"

#include "conversation/ConversationPage.h"
#include "config/Settings.h"
#include "output/ChannelListModel.h"
#include "output/ColourClass.h"
#include "output/ColourMode.h"
#include "output/FormatRenderer.h"
#include "text/Text.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>

TopicDelegate::TopicDelegate(const Settings& settings, QObject* parent)
    : QStyledItemDelegate(parent), m_settings(settings) {}

void TopicDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QByteArray topic = index.data(ChannelListModel::TopicBytesRole).toByteArray();
    if (topic.isEmpty() || (option.state & QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const ColorScheme& scheme = m_settings.activeScheme;
    const ColourMode mode = colourModeFromSetting(m_settings.colorScheme);
    const OutputLine line =
        FormatRenderer::renderLine(topic, schemeColour(scheme, ColourClass::OtherText), scheme, mode);
    painter->save();
    painter->setClipRect(option.rect);
    int x = option.rect.left() + 2;
    for (const OutputRun& run : line.runs) {
        const QString text = Text::toUnicode(line.text.mid(run.start, run.length));
        QFont font = option.font;
        font.setBold(font.bold() || run.bold);
        font.setUnderline(run.underline);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(text);
        const QRect area(x, option.rect.top(), width, option.rect.height());
        if (run.background >= 0)
            painter->fillRect(area, QColor::fromRgb(QRgb(run.background)));
        painter->setFont(font);
        painter->setPen(QColor::fromRgb(run.colour));
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, text);
        x += width;
        if (x > option.rect.right())
            break;
    }
    painter->restore();
}

ChannelListView::ChannelListView(ChannelListModel* model, const Settings& settings, QWidget* parent)
    : QTableView(parent), m_model(model) {
    setObjectName(QStringLiteral("StringGrid1"));
    setModel(model);
    setItemDelegateForColumn(ChannelListModel::TopicColumn, new TopicDelegate(settings, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    // Uniform rows: the view never measures fifty thousand of them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setColumnWidth(ChannelListModel::ChannelColumn, 120);
    setColumnWidth(ChannelListModel::UsersColumn, 30);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit joinRequested(m_model->row(index.row()).channel);
    });
    applyScheme(settings);
}

void ChannelListView::applyScheme(const Settings& settings) {
    const QFont font = ConversationPage::settingsFont(settings);
    setFont(font);
    verticalHeader()->setDefaultSectionSize(std::max(12, QFontMetrics(font).height()) + 1);
    QPalette p = palette();
    p.setColor(QPalette::Text, QColor::fromRgb(schemeColour(settings.activeScheme, ColourClass::OtherText)));
    p.setColor(QPalette::Base, QColor::fromRgb(schemeBackground(settings.activeScheme)));
    setPalette(p);
}

void ChannelListView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    setColumnWidth(ChannelListModel::TopicColumn, std::max(50, viewport()->width() - 150));
}
