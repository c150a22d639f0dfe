#pragma once

namespace Corvane {

// Makes the shell open the browsing pages: the menu's discover and browse entries, the search
// page for a submitted query (a QString) and the category page for a category item or
// suggestion (a std::shared_ptr<GameVM> or a category name as QString). The program calls it
// once at start-up, before the main page is shown.
void RegisterBrowsePages();

} // namespace Corvane
