#pragma once
// A map layer switched on or off together with its main toolbar button.
void SetLayerShown(bool& flag, int button, bool on);
