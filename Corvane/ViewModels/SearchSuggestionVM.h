#pragma once

#include "GplData/SearchSuggestions.h"
#include "ViewModels/ItemVM.h"

#include <QString>

#include <memory>

namespace Corvane {

// One suggestion of a search box: a plain text, a channel or a category, told apart by the
// type name of its content.
class SearchSuggestionVM : public ItemVM {
    Q_OBJECT
public:
    explicit SearchSuggestionVM(std::shared_ptr<CorvaneApi::GplData::SearchSuggestionNode> data = nullptr)
        : Data(std::move(data))
    {
    }

    std::shared_ptr<CorvaneApi::GplData::SearchSuggestionNode> Data;

    QString ItemId() const override;

    // The suggestion as rich text: the matching part bold, the text before and after it dimmed.
    // The service's text is escaped, so it always shows as written. A match range that does not
    // fit the text ends the text where the range stops fitting.
    QString Text() const;
};

} // namespace Corvane
