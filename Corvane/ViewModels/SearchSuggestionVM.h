#pragma once

#include "GplData/SearchSuggestions.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace Corvane {

// One entry of the shell's suggestion list: a plain text, a channel or a category.
class SearchSuggestionVM {
public:
    std::shared_ptr<CorvaneApi::GplData::SearchSuggestionNode> Data;

    // The suggestion as rich text: the matching part bold, the text before and after it dimmed.
    // The service's text is escaped, so it always shows as written. A match range that does not
    // fit the text ends the text where the range stops fitting.
    QString Text() const;
};

} // namespace Corvane

Q_DECLARE_METATYPE(std::shared_ptr<Corvane::SearchSuggestionVM>)
