#pragma once

#include <QObject>
#include <QRectF>
#include <QWidget>

#include <qcoro/qcorogenerator.h>

// Walks over the tree of a window's elements. The tree is the QObject tree as a window shows
// it: a widget's children are its child widgets (layouts, timers and other helpers are not
// elements); any other object's children are all its child objects. Children come in child
// order. No walk yields its start element. The sequences are lazy: each element is found when
// it is asked for, and an element deleted before it is reached is skipped.
namespace Pellora::VisualTreeHelperExtensions {

// The element's children in the tree, in child order.
QObjectList GetChildren(QObject* element);

// The element's parent in the tree, or null at the root.
QObject* GetParent(QObject* element);

// The parent chain up to the root, nearest first.
QCoro::Generator<QObject*> GetAncestors(QObject* start);

// Every element below `start`, breadth first: its children in order, then the children of
// each element in the order the elements were yielded.
QCoro::Generator<QObject*> GetDescendants(QObject* start);

template <class T>
QCoro::Generator<T*> GetAncestorsOfType(QObject* start)
{
    for (QObject* element : GetAncestors(start)) {
        if (T* typed = dynamic_cast<T*>(element))
            co_yield typed;
    }
}

template <class T>
QCoro::Generator<T*> GetDescendantsOfType(QObject* start)
{
    for (QObject* element : GetDescendants(start)) {
        if (T* typed = dynamic_cast<T*>(element))
            co_yield typed;
    }
}

template <class T>
T* GetFirstAncestorOfType(QObject* start)
{
    for (T* element : GetAncestorsOfType<T>(start))
        return element;
    return nullptr;
}

template <class T>
T* GetFirstDescendantOfType(QObject* start)
{
    for (T* element : GetDescendantsOfType<T>(start))
        return element;
    return nullptr;
}

// The nearest ancestor of type T; null when the walk reaches the root without one.
template <class T>
T* GetParent(QObject* element)
{
    return GetFirstAncestorOfType<T>(element);
}

// Whether the element belongs to a window that is shown: the nearest widget at or above it
// lies in a visible window. An element hidden inside a shown window is still in the tree.
bool IsInVisualTree(const QObject* element);

// The element's bounds in the coordinates of `relativeTo`, or of its own window when that is
// null.
QRectF GetBoundingRect(const QWidget* element, const QWidget* relativeTo = nullptr);

} // namespace Pellora::VisualTreeHelperExtensions
