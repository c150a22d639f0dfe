/*
 * Checks the walks up and down a QObject tree, the test for being in a shown window and the
 * bounding rectangles. Most tests build a fresh Fixture, whose widgets carry object names, and
 * compare the names a walk yields with an expected order. Timers and layouts hang in the same
 * parent chain as the widgets, so the tests also fix which objects count as elements.
 */
#include "VisualTreeHelperExtensions.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace Tree = Pellora::VisualTreeHelperExtensions;

namespace {

// Drains the generator within the call, so a temporary can be passed straight in. The elements
// must outlive the walk, as their names are read while it runs.
template <class T>
QStringList names(QCoro::Generator<T*>&& sequence)
{
    QStringList result;
    for (T* element : sequence)
        result << element->objectName();
    return result;
}

// root ── A (frame) ── C (label) ── E (button)
//      ├─ a timer and a layout (not elements)
//      └─ B (label) ── D (frame)
// Breadth first gives A B C D E; depth first would give A C E B D.
struct Fixture {
    // Qt keeps children in the order they were added, so the order of these members decides that A
    // comes before B. The root is declared first because the others take it, directly or
    // indirectly, as parent; it also deletes them.
    QWidget root;
    QFrame* a = new QFrame(&root);
    QTimer* timer = new QTimer(&root);
    QVBoxLayout* layout = new QVBoxLayout(&root);
    QLabel* b = new QLabel(&root);
    QLabel* c = new QLabel(a);
    QFrame* d = new QFrame(b);
    QPushButton* e = new QPushButton(c);

    Fixture()
    {
        root.setObjectName("root");
        a->setObjectName("A");
        b->setObjectName("B");
        c->setObjectName("C");
        d->setObjectName("D");
        e->setObjectName("E");
        timer->setObjectName("timer");
        layout->setObjectName("layout");
    }
};

TEST(VisualTreeTest, DescendantsComeBreadthFirstWithoutTheStart)
{
    Fixture tree;
    EXPECT_EQ(names(Tree::GetDescendants(&tree.root)), (QStringList {"A", "B", "C", "D", "E"}));
    // QLabel derives from QFrame, so the labels B and C match here too; the button E does not.
    EXPECT_EQ(names(Tree::GetDescendantsOfType<QFrame>(&tree.root)), (QStringList {"A", "B", "C", "D"}));
    EXPECT_EQ(names(Tree::GetDescendantsOfType<QLabel>(&tree.root)), (QStringList {"B", "C"}));
    EXPECT_EQ(Tree::GetFirstDescendantOfType<QLabel>(&tree.root), tree.b) << "the nearer level wins";
    EXPECT_EQ(Tree::GetFirstDescendantOfType<QPushButton>(&tree.root), tree.e);
    EXPECT_EQ(Tree::GetFirstDescendantOfType<QPushButton>(tree.b), nullptr);
    EXPECT_TRUE(names(Tree::GetDescendants(tree.e)).isEmpty());
}

TEST(VisualTreeTest, AncestorsComeNearestFirstUpToTheRoot)
{
    Fixture tree;
    EXPECT_EQ(names(Tree::GetAncestors(tree.e)), (QStringList {"C", "A", "root"}));
    EXPECT_TRUE(names(Tree::GetAncestors(&tree.root)).isEmpty());
    EXPECT_EQ(names(Tree::GetAncestorsOfType<QFrame>(tree.e)), (QStringList {"C", "A"}));
    EXPECT_EQ(Tree::GetParent<QFrame>(tree.e), tree.c) << "the nearest ancestor of the type";
    EXPECT_EQ(Tree::GetParent<QWidget>(tree.c), tree.a);
    EXPECT_EQ(Tree::GetParent<QPushButton>(tree.d), nullptr) << "the root reached without a match";
    EXPECT_EQ(Tree::GetFirstAncestorOfType<QLabel>(tree.d), tree.b);
    EXPECT_EQ(Tree::GetParent(tree.d), tree.b);
    EXPECT_EQ(Tree::GetParent(&tree.root), nullptr);
}

TEST(VisualTreeTest, WalksAreLazyAndSkipWhatWasDeletedMeanwhile)
{
    Fixture tree;
    QStringList seen;
    for (QObject* element : Tree::GetDescendants(&tree.root)) {
        seen << element->objectName();
        // B is already a known sibling of A at this moment but has not been yielded. The walk must
        // notice that it is gone rather than hand out a dangling pointer, and then go on to C and
        // E.
        if (element == tree.a)
            delete tree.b; // takes D with it
    }
    EXPECT_EQ(seen, (QStringList {"A", "C", "E"}));
}

TEST(VisualTreeTest, PlainObjectsHaveAllTheirChildren)
{
    QObject owner;
    auto* first = new QObject(&owner);
    auto* second = new QTimer(&owner);
    auto* inner = new QObject(first);
    QList<QObject*> seen;
    for (QObject* element : Tree::GetDescendants(&owner))
        seen << element;
    // Below an owner that is no widget the timer counts as an element, unlike the one in Fixture.
    // The order is still by level: both children first, then the grandchild.
    EXPECT_EQ(seen, (QList<QObject*> {first, second, inner}));
    EXPECT_EQ(Tree::GetFirstAncestorOfType<QObject>(inner), first);
}

TEST(VisualTreeTest, InTheTreeWhileItsWindowIsShown)
{
    Fixture tree;
    EXPECT_FALSE(Tree::IsInVisualTree(tree.e));
    tree.root.show();
    EXPECT_TRUE(Tree::IsInVisualTree(tree.e));
    tree.e->hide();
    EXPECT_TRUE(Tree::IsInVisualTree(tree.e)) << "a hidden element stays in a shown window";
    EXPECT_TRUE(Tree::IsInVisualTree(tree.timer)) << "a helper object belongs to its widget's window";
    // It has no parent and so no widget above it whose window could be shown.
    QObject loose;
    EXPECT_FALSE(Tree::IsInVisualTree(&loose));
    tree.root.hide();
    EXPECT_FALSE(Tree::IsInVisualTree(tree.e));
}

TEST(VisualTreeTest, BoundingRectIsRelativeToTheGivenElement)
{
    Fixture tree;
    delete tree.layout; // it would place the children itself
    tree.root.setGeometry(100, 100, 300, 300);
    tree.a->setGeometry(10, 20, 100, 80);
    tree.b->setGeometry(50, 60, 40, 40);
    tree.c->setGeometry(5, 6, 30, 10);
    // Without a second argument the result is relative to the root: A's offset (10, 20) plus C's
    // (5, 6) gives (15, 26).
    EXPECT_EQ(Tree::GetBoundingRect(tree.c), QRectF(15, 26, 30, 10));
    EXPECT_EQ(Tree::GetBoundingRect(tree.c, tree.a), QRectF(5, 6, 30, 10));
    // B is not an ancestor of C, so both are compared through the root: (15, 26) minus (50, 60)
    // gives (-35, -34). Negative positions are valid.
    EXPECT_EQ(Tree::GetBoundingRect(tree.c, tree.b), QRectF(-35, -34, 30, 10));
}

} // namespace
