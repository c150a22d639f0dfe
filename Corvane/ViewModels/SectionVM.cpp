/*
 * Turns a shelf's mixed nodes into item view models. Each node is tried as a clip, video, category
 * and stream in turn, and the first type that fits decides its view model.
 */
#include "ViewModels/SectionVM.h"

#include "ViewModels/ClipVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/VideoVM.h"

namespace Corvane {

namespace {

using namespace CorvaneApi::Data;

ItemPtr Wrap(const ParsedNode& node)
{
    if (auto clip = As<Clip>(node))
        return std::make_shared<ClipVM>(std::move(clip));
    if (auto video = As<Video>(node))
        return std::make_shared<VideoVM>(std::move(video));
    if (auto game = As<Game>(node))
        return std::make_shared<GameVM>(std::move(game));
    if (auto stream = As<TwitchStream>(node))
        return std::make_shared<StreamVM>(std::move(stream));
    // The null is appended like any other item, so every entry keeps the index of its node;
    // callers must test entries before using them.
    return nullptr;
}

} // namespace

QList<ItemPtr> SectionVM::Items() const
{
    QList<ItemPtr> items;
    if (!Data)
        return items;
    items.reserve(Data->Items.size());
    for (const auto& node : Data->Items)
        items.append(Wrap(node));
    return items;
}

} // namespace Corvane
