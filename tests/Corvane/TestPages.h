#pragma once

#include "Page.h"

// Plain pages that stand in for the browsing pages the shell opens.
class DiscoverTestPage : public Platform::Page {
    Q_OBJECT
};

class FollowingTestPage : public Platform::Page {
    Q_OBJECT
};

class BrowserTestPage : public Platform::Page {
    Q_OBJECT
};

class SearchTestPage : public Platform::Page {
    Q_OBJECT
};

class ChannelTestPage : public Platform::Page {
    Q_OBJECT
};

class GameTestPage : public Platform::Page {
    Q_OBJECT
};
