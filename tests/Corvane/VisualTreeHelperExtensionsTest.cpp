/*
 * Builds one small chain of widgets and checks that the typed searches up and down the tree return
 * the expected ones.
 */
#include "Helpers/VisualTreeHelperExtensions.h"

#include "Page.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

namespace Tree = Corvane::VisualTreeHelperExtensions;

TEST(AppVisualTreeTest, FindsThePageAroundAnItemAndTheBoxInsideAControl)
{
    // The window lives on the stack and owns the others through their Qt parents, so they go with
    // it.
    QWidget window;
    auto* page = new Platform::Page(&window);
    auto* list = new QScrollArea(page);
    auto* item = new QWidget(list);
    auto* button = new QLabel(item);
    auto* box = new QLineEdit(item);
    EXPECT_EQ(Tree::GetParent<Platform::Page>(button), page);
    EXPECT_EQ(Tree::GetFirstAncestorOfType<QScrollArea>(box), list);
    EXPECT_EQ(Tree::GetFirstDescendantOfType<QLineEdit>(page), box);
    EXPECT_EQ(Tree::GetParent<Platform::Page>(page), nullptr) << "never the start element itself";
}

} // namespace
