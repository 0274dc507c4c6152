// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class AppModel;
class Backdrop;
class GeneralSettings;
class KeepAwakeSettings;
class SettingsHeader;
class TidySettings;

// The content of the settings window: every option of the program in three cards under a
// header, and the way to the About panel. Each control writes straight to the model; there
// is nothing to apply or cancel. 480 wide; as high as what it shows, so the window grows
// and shrinks with it.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int viewWidth = 480;

    explicit SettingsView(AppModel& model, QWidget* parent = nullptr);

    // Re-reads the model (and the login item) now rather than on the next turn of the
    // event loop.
    void refresh();

    QSize sizeHint() const override;

Q_SIGNALS:
    // The About button: the shell shows its about box.
    void aboutRequested();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitHeight();

    Backdrop* m_backdrop;
    SettingsHeader* m_header;
    GeneralSettings* m_general;
    KeepAwakeSettings* m_keepAwake;
    TidySettings* m_tidy;
};
