#pragma once

#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace Platform {

class Page;

enum class NavigationMode { New, Back, Forward, Refresh };

// Disabled: a new page object for every arrival. Enabled and Required: the frame keeps the
// page object and shows the same one again on the next arrival at that type.
enum class NavigationCacheMode { Disabled, Required, Enabled };

// A page type the frame can create. Pages are QObjects, so a type is named by its meta object.
struct PageType {
    const QMetaObject* Meta = nullptr;
    std::function<Page*()> Create;

    template <class T>
    static PageType Of()
    {
        return { &T::staticMetaObject, [] { return static_cast<Page*>(new T()); } };
    }

    bool IsValid() const { return Meta != nullptr; }
    QString Name() const { return Meta ? QString::fromLatin1(Meta->className()) : QString(); }
    template <class T>
    bool Is() const { return Meta == &T::staticMetaObject; }
    friend bool operator==(const PageType& a, const PageType& b) { return a.Meta == b.Meta; }
};

// An entry of the back or forward stack: the page type and the parameter it was shown with.
// Parameters are QVariants holding each page's own typed parameter struct or a plain text.
struct PageStackEntry {
    PageType SourcePageType;
    QVariant Parameter;
};

struct NavigationEventArgs {
    PageType SourcePageType;
    QVariant Parameter;
    NavigationMode Mode = NavigationMode::New;
    Page* Content = nullptr;
};

struct NavigatingCancelEventArgs {
    PageType SourcePageType;
    QVariant Parameter;
    NavigationMode Mode = NavigationMode::New;
    bool Cancel = false;
};

} // namespace Platform

Q_DECLARE_METATYPE(Platform::NavigationEventArgs)
