#pragma once

// Draws now: the view values refreshed, the live-mode rules applied, one
// frame composed and shown. From another thread the redraw is posted to
// the user-interface thread.
void RedrawMainWindow();

// Live mode with the live layers off: every weather, wave, current and
// tide layer switched off and its main-toolbar button unchecked.
void SwitchWeatherLayersOff();

// The window's client area changed (size type, client pixels): the render
// target, the DPI factors, the saved window size, the zoom limits and the
// geometry drawn over the map. Nothing happens while a playback runs.
void OnMainSize(int sizeType, int clientWidth, int clientHeight);

// Input locked out while a progress bar covers the time bar: messages of
// input are dropped and the window is disabled for the toolkit, but it
// still paints.
class ProgressLockoutScope {
public:
    ProgressLockoutScope();
    ~ProgressLockoutScope();
    ProgressLockoutScope(const ProgressLockoutScope&) = delete;
    ProgressLockoutScope& operator=(const ProgressLockoutScope&) = delete;

private:
    bool previous_;
    void* disabler_ = nullptr;
};
