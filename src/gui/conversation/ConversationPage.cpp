/*
 * Lays out one conversation tab. The page holds either the ConversationView alone or, when the
 * window has a nick list, the view and a NickListView side by side in a splitter. The constructor
 * connects the window's appended, cleared and scroll-to-end signals to the view. applyScheme
 * pushes the settings' font and colours to every child present, including a channel list view
 * added later by showChannelList.
 */
#include "conversation/ConversationPage.h"

#include "conversation/ChannelListView.h"
#include "conversation/ConversationView.h"
#include "conversation/NickListView.h"
#include "config/FontStyleString.h"
#include "config/Settings.h"
#include "output/ColourClass.h"
#include "output/ConversationWindow.h"
#include "text/Text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QSplitter>
#include <QVBoxLayout>

ConversationPage::ConversationPage(ConversationWindow* window, Settings& settings, QWidget* parent)
    : QWidget(parent), m_window(window) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ConversationView(this);
    if (window->hasNickList()) {
        m_splitter = new QSplitter(Qt::Horizontal, this);
        m_splitter->setHandleWidth(2);
        m_splitter->setChildrenCollapsible(false);
        m_nickList = new NickListView(window->nickList(), m_splitter);
        // The view was made before the splitter existed, so it is reparented into the splitter and
        // sits left of the nick list.
        m_view->setParent(m_splitter);
        m_splitter->addWidget(m_view);
        m_splitter->addWidget(m_nickList);
        m_view->setMinimumWidth(100);
        m_nickList->setMinimumWidth(100);
        m_splitter->setStretchFactor(0, 1);
        m_splitter->setStretchFactor(1, 0);
        // The large first size and the stretch factors 1 and 0 give the view all spare width,
        // while the nick list keeps the saved usersWidth.
        m_splitter->setSizes({10000, settings.usersWidth});
        connect(m_splitter, &QSplitter::splitterMoved, this,
                [this] { emit nickListWidthChanged(m_nickList->width()); });
        layout->addWidget(m_splitter);
    } else {
        layout->addWidget(m_view);
    }
    // Font and colours are set before the view gets its source, so the first lines are laid out
    // with the settings' font.
    applyScheme(settings);

    m_view->setSource(window);
    connect(window, &ConversationWindow::lineAppended, m_view, &ConversationView::linesAppended);
    connect(window, &ConversationWindow::cleared, m_view, &ConversationView::linesCleared);
    connect(window, &ConversationWindow::scrollToEndRequested, m_view, &ConversationView::scrollToEnd);
}

void ConversationPage::showChannelList(ChannelListView* list) {
    m_channelList = list;
    m_view->hide();
    // The list is added to the page's vertical layout below the hidden text view, which stays
    // connected to its window.
    layout()->addWidget(list);
}

QFont ConversationPage::settingsFont(const Settings& settings) {
    QFont font(Text::toUnicode(settings.fName));
    font.setStyleHint(QFont::Monospace);
    // An emoji the font lacks is drawn in colour before the system's fallback
    // finds a plain outline of it elsewhere. The family the name resolved to
    // comes first (a stored name may be a font this system lacks), so the
    // emoji font never takes the digits and signs it also draws.
    static const bool colourEmoji = QFontDatabase::hasFamily(QStringLiteral("Noto Color Emoji"));
    // Probed once per process; the static keeps the font database lookup out of every later call.
    if (colourEmoji)
        font.setFamilies({QFontInfo(font).family(), QStringLiteral("Noto Color Emoji")});
    // A size of zero or less keeps the font's default point size.
    if (settings.fSize > 0)
        font.setPointSize(settings.fSize);
    const FontStyle style = FontStyleString::fromString(settings.fStyle);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

void ConversationPage::applyScheme(const Settings& settings) {
    if (m_channelList)
        m_channelList->applyScheme(settings);
    const QFont font = settingsFont(settings);
    m_view->setFont(font);
    if (m_nickList)
        m_nickList->setFont(font);
    const ColorScheme& scheme = settings.activeScheme;
    m_view->setColours(schemeColour(scheme, ColourClass::Text), schemeBackground(scheme));
    if (m_nickList) {
        QPalette p = m_nickList->palette();
        p.setColor(QPalette::Text, QColor::fromRgb(schemeColour(scheme, ColourClass::OtherText)));
        p.setColor(QPalette::Base, QColor::fromRgb(schemeBackground(scheme)));
        m_nickList->setPalette(p);
    }
}
