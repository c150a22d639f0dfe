#pragma once

#include "App.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Corvane {
class LiveChat;
class MainPage;
class PlayerView;
}

// One journey: the program as its main starts it, in this process, against the shared
// corvane-fake-service, with nobody signed in at the start. Everything is done through the
// program's widgets, as a viewer would, and every wait is on the program's own state, bounded.
class Journey : public ::testing::Test {
public:
    // The texts of a list's rows.
    static QStringList RowTexts(class QListWidget* list);

protected:
    // The longest a journey waits for one step of the program.
    static constexpr int StepMs = 10000;

    void SetUp() override;
    void TearDown() override;

    // Starts the program (a launch with `argument`) and waits for its main page.
    void Launch(const QString& argument = {});
    // Starts the program with the demo account's sign-in stored, as an earlier run left it.
    void LaunchSignedIn(const QString& argument = {});
    // Ends the program as closing its window does, and lets what it leaves behind go.
    void Quit();
    // Starts corvane-fake-service anew: it keeps no state but what its sample data holds.
    void RestartServices();

    // Signs in as the demo account through the account panel: its sign-in button, the user
    // name and the password typed into the dialog, and Enter.
    void SignInThroughPanel();
    // Signs out through the account panel and its confirmation.
    void SignOutThroughPanel();

    Corvane::MainPage* Main() const;
    // The player page once it shows `login` loaded, or null after waiting.
    Corvane::PlayerView* PlayerShowing(const QString& login) const;
    // The widget of that type and object name anywhere in the program's windows, or null;
    // a visible one is preferred.
    template <typename T>
    static T* Find(const QString& name = {})
    {
        T* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            const auto candidates = top->findChildren<T*>(name);
            QList<T*> all(candidates.begin(), candidates.end());
            if (auto* self = qobject_cast<T*>(top); self && (name.isEmpty() || top->objectName() == name))
                all.prepend(self);
            for (T* candidate : all) {
                if (candidate->isVisible())
                    return candidate;
                if (!found)
                    found = candidate;
            }
        }
        return found;
    }

    static bool Until(const std::function<bool()>& done, int timeoutMs = StepMs);
    // A left click in the middle of the widget.
    static void Click(QWidget* widget);
    // Typed as keys, one character at a time.
    static void Type(QWidget* widget, const QString& text);
    static void PressEnter(QWidget* widget);
    // A click on the row's entry.
    static void ClickRow(class QAbstractItemView* view, int row);

    std::unique_ptr<Corvane::App> app;
};
