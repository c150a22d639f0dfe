#pragma once

#include "GplData/SearchSuggestions.h"
#include "ViewModels/ItemVM.h"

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
};

} // namespace Corvane
