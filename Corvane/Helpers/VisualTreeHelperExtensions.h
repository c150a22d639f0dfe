#pragma once

// The ad library's header of the same name; angle brackets, so this file does not find itself.
#include <VisualTreeHelperExtensions.h>

// The application walks its widget trees with the ad library's walks, so both follow the same
// tree: a widget's child widgets in child order, breadth first downwards, nearest first
// upwards, never the start element itself.
namespace Corvane::VisualTreeHelperExtensions {

using Pellora::VisualTreeHelperExtensions::GetAncestors;
using Pellora::VisualTreeHelperExtensions::GetAncestorsOfType;
using Pellora::VisualTreeHelperExtensions::GetDescendants;
using Pellora::VisualTreeHelperExtensions::GetDescendantsOfType;
using Pellora::VisualTreeHelperExtensions::GetFirstAncestorOfType;
using Pellora::VisualTreeHelperExtensions::GetFirstDescendantOfType;
using Pellora::VisualTreeHelperExtensions::GetParent;

} // namespace Corvane::VisualTreeHelperExtensions
