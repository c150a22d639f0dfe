// The main page's search box: suggestions while typing, and where a submission leads.

#include "MainPage.h"

#include "ApiHelpers.h"
#include "Frame.h"
#include "GqlSearches.h"
#include "UserControls/SearchBox.h"
#include "ViewModels/SearchSuggestionVM.h"
#include "Views/ChannelViewParameter.h"
#include "Views/ShellPages.h"

#include <QPointer>
#include <QToolButton>

namespace Corvane {

namespace {

const QString ChannelSuggestion = QStringLiteral("SearchSuggestionChannel");
const QString CategorySuggestion = QStringLiteral("SearchSuggestionCategory");

} // namespace

// The text is taken by value because the coroutine may go on after the caller's string is gone.
QCoro::Task<> MainPage::SB_TextChanged(QString text)
{
    QPointer<MainPage> self(this);
    // A reply that arrives after a newer request has started is dropped.
    const quint64 generation = ++_suggestionGeneration;
    // Typing "a" and then "ab" starts requests 1 and 2; if the reply to 1 comes second, it finds
    // the counter at 2 and leaves the newer suggestions alone. The page itself may be destroyed
    // during the wait, so self is tested before the counter is read through it.
    try {
        const auto nodes = co_await CorvaneApi::Gql::Searches::GetSuggestions(
            text.trimmed(), Shared::ApiHelpers::ClientID().value_or(QString()));
        if (!self || self->_suggestionGeneration != generation)
            co_return;
        QVariantList items;
        for (const auto& node : nodes) {
            items << QVariant::fromValue<ItemPtr>(std::make_shared<SearchSuggestionVM>(node));
        }
        _sb->SetItemsSource(items);
    } catch (...) {
        // The previous suggestions stay.
    }
}

void MainPage::SB_Submited(const SearchBoxQuerySubmittedEventArgs& e)
{
    if (!_mainFrame)
        return;
    // The cast gives null when no suggestion was chosen, and the typed text is used instead.
    if (const auto chosen = std::dynamic_pointer_cast<SearchSuggestionVM>(e.ChosenSuggestion.value<ItemPtr>())) {
        if (chosen->Data) {
            const auto& node = *chosen->Data;
            if (!node.Content)
                _mainFrame->Navigate(ShellPages::Search, node.Text.trimmed());
            else if (node.Content->Typename == ChannelSuggestion)
                _mainFrame->Navigate(
                    ShellPages::Channel, QVariant::fromValue(ChannelViewParameter { node.Content->Login }));
            else if (node.Content->Typename == CategorySuggestion)
                _mainFrame->Navigate(ShellPages::Game, node.Text);
            // A chosen suggestion with data ends the method even when its type is neither channel
            // nor category; it then leads nowhere instead of starting a search.
            return;
        }
    }
    const QString query = e.QueryText.trimmed();
    if (!query.isEmpty())
        _mainFrame->Navigate(ShellPages::Search, query);
}

void MainPage::SB_Unfocused()
{
    // In the wide layout the box stays in view. In the others this undoes SearchBtn_Click, giving
    // the three buttons their room back.
    if (_adaptState == AdaptStates::Wide)
        return;
    _sb->hide();
    _searchBtn->show();
    _refreshBtn->show();
    _accBtn->show();
}

void MainPage::SearchBtn_Click()
{
    if (!_sb->isHidden())
        return;
    _sb->show();
    _searchBtn->hide();
    _accBtn->hide();
    _refreshBtn->hide();
    // Focus comes after show, as a hidden widget can't take it.
    _sb->Focus();
}

} // namespace Corvane
