/*
 * Walks the object tree up or down and answers where an element lies and whether its window shows.
 * The walks are generators that hold guarded pointers, because the tree may change while the
 * consumer has control between two elements.
 */
#include "VisualTreeHelperExtensions.h"

#include <QPointer>

#include <deque>

namespace Pellora::VisualTreeHelperExtensions {

QObjectList GetChildren(QObject* element)
{
    if (!element)
        return {};
    if (!element->isWidgetType())
        return element->children();
    QObjectList widgets;
    for (QObject* child : element->children()) {
        if (child->isWidgetType())
            widgets.append(child);
    }
    return widgets;
}

QObject* GetParent(QObject* element)
{
    return element ? element->parent() : nullptr;
}

QCoro::Generator<QObject*> GetAncestors(QObject* start)
{
    // If the consumer deletes the element just yielded, the pointer turns null and the walk ends
    // there.
    QPointer<QObject> current = GetParent(start);
    while (current) {
        QObject* element = current;
        co_yield element;
        current = GetParent(current);
    }
}

// The queue gives breadth-first order: with children B and C, and D below B, the walk yields B, C,
// D. Children are read only after their parent was yielded, so changes made by the consumer
// meanwhile are seen.
QCoro::Generator<QObject*> GetDescendants(QObject* start)
{
    std::deque<QPointer<QObject>> pending;
    for (QObject* child : GetChildren(start))
        pending.emplace_back(child);
    while (!pending.empty()) {
        QPointer<QObject> next = pending.front();
        pending.pop_front();
        if (!next)
            continue;
        QObject* element = next;
        co_yield element;
        if (!next)
            continue;
        for (QObject* child : GetChildren(next))
            pending.emplace_back(child);
    }
}

bool IsInVisualTree(const QObject* element)
{
    for (const QObject* current = element; current; current = current->parent()) {
        if (current->isWidgetType())
            return static_cast<const QWidget*>(current)->window()->isVisible();
    }
    return false;
}

QRectF GetBoundingRect(const QWidget* element, const QWidget* relativeTo)
{
    const QWidget* window = element->window();
    const QWidget* target = relativeTo ? relativeTo : window;
    QPoint topLeft;
    // With a shared window, the point passes through window coordinates: an element at (30, 40)
    // seen from a target at (10, 10) gives (20, 30). Different windows have only screen
    // coordinates in common.
    if (target == window)
        topLeft = element->mapTo(window, QPoint(0, 0));
    else if (target->window() == window)
        topLeft = target->mapFrom(window, element->mapTo(window, QPoint(0, 0)));
    else
        topLeft = target->mapFromGlobal(element->mapToGlobal(QPoint(0, 0)));
    return QRectF(topLeft, element->size());
}

} // namespace Pellora::VisualTreeHelperExtensions
