/*
 * Fetches emotes and turns them into sets with image addresses: the signed-in viewer's own sets,
 * or a single set gathered from one channel's subscription products. Both GetEmotes overloads read
 * the typed records together with the raw JSON of the same reply, because the raw form tells a
 * missing list from an empty one. ToEmote builds each emote from the address template that emo_url
 * returns.
 */
#include "GqlEmotes.h"

#include "Config/AppConfig.h"
#include "GplData/Models/SubModalSelf.h"
#include "Gql.h"
#include "GqlRawReplies.h"

#include <QUrl>

namespace CorvaneApi::Gql::Emotes {

using Corvane::Shared::AppConfig;
using GplData::Models::SubscriptionProduct;
using GplData::Models::UserNode;

QString emo_url()
{
    // {0} stays in the text as a placeholder, which ToEmote replaces with the emote's id.
    return AppConfig::Text("emotes.twitchImageRoot") + QStringLiteral("/emoticons/v1/{0}/1.0");
}

QString emo_bttv_url()
{
    // Uses the same {0} placeholder as emo_url, under a different root.
    return AppConfig::Text("emotes.bttvImageRoot") + QStringLiteral("/emote/{0}/1x");
}

namespace {

Data::MyEmote ToEmote(const QString& id, const QString& code, const QString& urlTemplate, bool locked)
{
    Data::MyEmote emote;
    emote.Id = id;
    emote.Code = code;
    emote.Type = Data::MyEmoteTypes::Twitch;
    // The id is the service's text: it stays one path segment of the address (dots too, so that
    // it cannot name the parent folder).
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArray(), "."));
    // Works on a copy, because replace() changes the string it is called on. Id "25" gives
    // .../emoticons/v1/25/1.0, and "a/b" gives .../v1/a%2Fb/1.0.
    emote.Url = QString(urlTemplate).replace(QStringLiteral("{0}"), segment);
    emote.IsLocked = locked;
    return emote;
}

std::shared_ptr<Data::MyEmoteSet> ToEmoteSet(const Data::EmoteSet& set, const QString& urlTemplate)
{
    auto record = std::make_shared<Data::MyEmoteSet>();
    record->Id = set.Id;
    record->Owner = set.Owner;
    // These are sets the viewer already has, so none of their emotes is locked.
    for (const Data::Emote& emote : set.Emotes)
        record->Emotes.push_back(ToEmote(emote.Id, emote.Token, urlTemplate, false));
    return record;
}

// Whether a product as sent lists its emotes; a product without the list is not a full reply.
bool HasEmoteList(const Json::Value& product)
{
    if (!product.is_object())
        return false;
    const auto emotes = product.find("emotes");
    // An empty array counts as a list, so a product without emotes passes; null does not.
    return emotes != product.end() && emotes->is_array();
}

} // namespace

QCoro::Task<QList<std::shared_ptr<Data::MyEmoteSet>>> GetEmotes(QString clientId)
{
    const auto operation =
        PersistedQuery("UserEmotes", "60dd19773b4682698b46bb9feda462ab60aa02c573050c6963daa097631d3283",
                       Object({{"withOwner", true}}));
    const RawReplies replies(co_await Batch<Json::Value>(clientId, operation));
    // Tests the raw member, so a viewer with no sets gets an empty list while a reply lacking the
    // list is not accepted. `reply` points into `replies`, which must stay alive until the sets
    // are built.
    const auto& reply = FirstReplyWhere(
        replies.Typed(),
        [&replies](const GplData::GplResponse& r) { return replies.Member(r, {"currentUser", "emoteSets"}).is_array(); },
        "data.currentUser.emoteSets");
    const QString urlTemplate = emo_url();
    co_return MapEach<std::shared_ptr<Data::MyEmoteSet>>(
        reply.Data->CurrentUser->EmoteSets,
        [&urlTemplate](const Data::EmoteSet& set) { return ToEmoteSet(set, urlTemplate); });
}

QCoro::Task<std::shared_ptr<Data::MyEmoteSet>> GetEmotes(QString clientId, QString channelLogin)
{
    const auto operation = PersistedQuery(
        "SubModal", "421ac14de9c1c42b4e178754526d181fce71589ff74884b7e45bbcd012068c21", Object({{"login", channelLogin}}));
    const RawReplies replies(co_await Batch<Json::Value>(clientId, operation));
    const auto& reply = FirstReplyWith(replies.Typed(), &GplData::Data::User);
    const UserNode& user = *reply.Data->User;
    // Without the viewer's relation to the channel there is nothing to judge locking by, so the
    // result is a null set, not an error.
    if (user.Self.is_null())
        co_return std::shared_ptr<Data::MyEmoteSet>();
    const auto self = Json::FromJson<GplData::Models::SubModalSelf>(user.Self);

    const Json::Value& products = replies.Member(reply, {"user", "subscriptionProducts"});
    if (!products.is_array())
        throw GqlError("The reply has no data.user.subscriptionProducts");
    // An empty list means the channel has no products and gives null; a missing list has already
    // thrown above.
    if (products.empty())
        co_return std::shared_ptr<Data::MyEmoteSet>();

    const QString urlTemplate = emo_url();
    auto set = std::make_shared<Data::MyEmoteSet>();
    // Typed and raw products are read by the same index, which relies on both lists having the
    // same length and order.
    for (qsizetype i = 0; i < user.SubscriptionProducts.size(); ++i) {
        if (!HasEmoteList(products[static_cast<size_t>(i)]))
            throw GqlError("The reply has no data.user.subscriptionProducts.emotes");
        const SubscriptionProduct& product = user.SubscriptionProducts[i];
        // With a benefit of tier 2, emotes of tiers 1 and 2 are open and those of tier 3 locked;
        // without a benefit all are locked.
        const bool locked = !self.SubscriptionBenefit || product.Tier > self.SubscriptionBenefit->Tier;
        for (const GplData::Models::Emote& emote : product.Emotes)
            set->Emotes.push_back(ToEmote(emote.Id, emote.Token, urlTemplate, locked));
    }
    // The products' emotes share one set, so the channel itself becomes its owner; the set's Id is
    // left at its default.
    set->Owner = std::make_shared<Data::Owner>();
    set->Owner->Id = user.Id;
    set->Owner->Login = user.Login;
    set->Owner->DisplayName = user.DisplayName;
    set->Owner->ProfileImageUrl = user.ProfileImageURL;
    co_return set;
}

} // namespace CorvaneApi::Gql::Emotes
