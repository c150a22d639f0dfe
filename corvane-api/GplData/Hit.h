/*
 * Models a search hit as plain data records, each followed by a table that ties its members to
 * JSON keys. A Hit owns its translated texts through Localizations and its match details through
 * HighlightResult, which in turn holds TagName and Login records. The nested records hang on
 * shared pointers that start out null, so code walking down from a Hit has to test each level
 * before using it.
 */
#pragma once

#include "Json/Json.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace CorvaneApi::GplData {

// A text per locale, one member per locale code.
struct Localizations {
    // Member names cannot contain a hyphen, so the table below maps them, for example BgBg to
    // "bg-bg". A new locale needs both a member here and an entry there.
    QString BgBg;
    QString CsCz;
    QString DaDk;
    QString DeDe;
    QString ElGr;
    QString EnUs;
    QString EsEs;
    QString EsMx;
    QString FiFi;
    QString FrFr;
    QString HuHu;
    QString ItIt;
    QString JaJp;
    QString KoKr;
    QString NlNl;
    QString NoNo;
    QString PlPl;
    QString PtBr;
    QString PtPt;
    QString RoRo;
    QString RuRu;
    QString SkSk;
    QString SvSe;
    QString ThTh;
    QString TrTr;
    QString ViVn;
    QString ZhCn;
    QString ZhTw;
};
CV_JSON_TABLE(Localizations, CV_FIELD(BgBg, "bg-bg"), CV_FIELD(CsCz, "cs-cz"), CV_FIELD(DaDk, "da-dk"),
              CV_FIELD(DeDe, "de-de"), CV_FIELD(ElGr, "el-gr"), CV_FIELD(EnUs, "en-us"), CV_FIELD(EsEs, "es-es"),
              CV_FIELD(EsMx, "es-mx"), CV_FIELD(FiFi, "fi-fi"), CV_FIELD(FrFr, "fr-fr"), CV_FIELD(HuHu, "hu-hu"),
              CV_FIELD(ItIt, "it-it"), CV_FIELD(JaJp, "ja-jp"), CV_FIELD(KoKr, "ko-kr"), CV_FIELD(NlNl, "nl-nl"),
              CV_FIELD(NoNo, "no-no"), CV_FIELD(PlPl, "pl-pl"), CV_FIELD(PtBr, "pt-br"), CV_FIELD(PtPt, "pt-pt"),
              CV_FIELD(RoRo, "ro-ro"), CV_FIELD(RuRu, "ru-ru"), CV_FIELD(SkSk, "sk-sk"), CV_FIELD(SvSe, "sv-se"),
              CV_FIELD(ThTh, "th-th"), CV_FIELD(TrTr, "tr-tr"), CV_FIELD(ViVn, "vi-vn"), CV_FIELD(ZhCn, "zh-cn"),
              CV_FIELD(ZhTw, "zh-tw"))

// The highlighting of a user attribute.
struct Login {
    QString Value;
    // Kept as text because the MatchLevel enum knows just "none" and fails on other texts; a level
    // such as "full" can be stored here.
    QString MatchLevel;
    bool FullyHighlighted = false;
    QList<QString> MatchedWords;
};
CV_JSON_TABLE(Login, CV_FIELD(Value, "value"), CV_FIELD(MatchLevel, "matchLevel"),
              CV_FIELD(FullyHighlighted, "fullyHighlighted"), CV_FIELD(MatchedWords, "matchedWords"))

// The highlighting of one attribute: Value is the text with the matched words marked.
struct TagName {
    QString Value;
    QString MatchLevel;
    // Unlike the list in Login, the elements stay raw JSON values, so a reader has to convert them
    // before using them as text.
    QList<Json::Value> MatchedWords;
    // The type is qualified because the member takes the same name; a bare Login would change
    // meaning within the struct, which compilers may reject.
    std::shared_ptr<GplData::Login> Login;
    std::shared_ptr<GplData::Login> Name;
};
CV_JSON_TABLE(TagName, CV_FIELD(Value, "value"), CV_FIELD(MatchLevel, "matchLevel"),
              CV_FIELD(MatchedWords, "matchedWords"), CV_FIELD(Login, "login"), CV_FIELD(Name, "name"))

// Which words of a hit matched; Localizations is keyed by locale code.
struct HighlightResult {
    std::shared_ptr<GplData::TagName> TagName;
    // A map takes whatever locale codes arrive, whereas the Localizations struct has a fixed set
    // of members. Look up with the JSON form, "de-de", not with DeDe.
    QMap<QString, std::shared_ptr<GplData::TagName>> Localizations;
};
CV_JSON_TABLE(HighlightResult, CV_FIELD(TagName, "tag_name"), CV_FIELD(Localizations, "localizations"))

// One hit of the search index. Tag hits and user hits share this record; each kind fills its
// own members and leaves the others as constructed.
struct Hit {
    QString TagScope;
    QString TagName;
    std::shared_ptr<GplData::Localizations> Localizations;
    // A plain bool cannot tell a missing value from false; the optional flags below can.
    bool Automated = false;
    QString Name;
    std::shared_ptr<GplData::Localizations> DescriptionLocalizations;
    QString ObjectId;
    std::shared_ptr<GplData::HighlightResult> HighlightResult;
    // Three states are possible: empty, false and true. Test for a value first, because an empty
    // optional is not the same answer as false.
    std::optional<bool> Persistent;
    std::optional<bool> Restricted;
    QString DirectoryFilter;
    QString ValidDirectory;
    // Empty means no count was given, which differs from a count of 0.
    std::optional<qint64> Followers;
    QString Login;
    QString ProfileImage;
    QString Game;
    QString Status;
    std::optional<bool> HasSubscriptionProducts;
};
CV_JSON_TABLE(Hit, CV_FIELD(TagScope, "tag_scope"), CV_FIELD(TagName, "tag_name"),
              CV_FIELD(Localizations, "localizations"), CV_FIELD(Automated, "automated"), CV_FIELD(Name, "name"),
              CV_FIELD(DescriptionLocalizations, "description_localizations"), CV_FIELD(ObjectId, "objectID"),
              CV_FIELD(HighlightResult, "_highlightResult"), CV_FIELD(Persistent, "persistent"),
              CV_FIELD(Restricted, "restricted"), CV_FIELD(DirectoryFilter, "directoryFilter"),
              CV_FIELD(ValidDirectory, "validDirectory"), CV_FIELD(Followers, "followers"),
              CV_FIELD(Login, "login"), CV_FIELD(ProfileImage, "profile_image"), CV_FIELD(Game, "game"),
              CV_FIELD(Status, "status"), CV_FIELD(HasSubscriptionProducts, "has_subscription_products"))

} // namespace CorvaneApi::GplData
